#include "app/render_app.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_app.h"
#include "platform/application.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/gl_screenshot.h"
#include "platform/backends/sdl_window.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_components.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "presentation/camera_script.h"
#include "presentation/player_car.h"
#include "presentation/post_effect_script.h"
#include "presentation/register_presentation_components.h"
#include "presentation/shader_manager.h"
#include "road/main_segment.h"
#include "road/register_road_components.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"
#include "road/theme.h"
#include "traffic/register_traffic_components.h"

namespace app {

namespace {

using platform::GameObject;
using platform::MeshKind;
using platform::MeshRenderer;
using platform::Scene;

// Screenshots and benchmarks advance by this however long a frame takes to draw, so frame 60 is
// always one second into the scene.
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr int32_t kDefaultScreenshotFrames = 60;
// These first frames are left out of the benchmark's frame times when there are more frames than
// this.
constexpr int32_t kWarmUpFrames = 60;
constexpr int32_t kPreviewSegments = 7;
constexpr float kFlySpeed = 14.0f;
constexpr std::string_view kCatalogue = "catalogue/catalogue";
constexpr std::string_view kPreviewCar = "templates/cars/player_1";

// The colours of a landscape for the preview when its content does not bring its own.
struct Look {
    // The first three are the ambient light from above, from the side and from below.
    glm::vec4 sky, equator, ground, fog;
    float fogStart, fogEnd;
    // Used by the test road alone: grass colours the ground and, darkened, the tree crowns.
    glm::vec4 grass, verge, asphalt;
};

// Indexed by the value of game::Theme, so the rows must keep that order. A row too few would still
// compile.
const std::array<Look, game::kThemeCount> kLooks = {{
    // Forest
    {{0.42f, 0.60f, 0.84f, 1},
     {0.70f, 0.79f, 0.85f, 1},
     {0.22f, 0.27f, 0.18f, 1},
     {0.68f, 0.77f, 0.83f, 1},
     45.0f,
     170.0f,
     {0.20f, 0.38f, 0.16f, 1},
     {0.44f, 0.38f, 0.26f, 1},
     {0.26f, 0.27f, 0.29f, 1}},
    // City
    {{0.52f, 0.63f, 0.80f, 1},
     {0.78f, 0.80f, 0.84f, 1},
     {0.30f, 0.30f, 0.30f, 1},
     {0.75f, 0.77f, 0.81f, 1},
     50.0f,
     180.0f,
     {0.33f, 0.45f, 0.28f, 1},
     {0.60f, 0.60f, 0.58f, 1},
     {0.24f, 0.25f, 0.27f, 1}},
    // Valley
    {{0.46f, 0.68f, 0.95f, 1},
     {0.84f, 0.88f, 0.91f, 1},
     {0.30f, 0.32f, 0.20f, 1},
     {0.82f, 0.87f, 0.91f, 1},
     60.0f,
     200.0f,
     {0.42f, 0.58f, 0.22f, 1},
     {0.55f, 0.48f, 0.33f, 1},
     {0.27f, 0.28f, 0.30f, 1}},
    // Village
    {{0.50f, 0.68f, 0.92f, 1},
     {0.86f, 0.85f, 0.80f, 1},
     {0.30f, 0.28f, 0.20f, 1},
     {0.84f, 0.84f, 0.80f, 1},
     50.0f,
     180.0f,
     {0.36f, 0.53f, 0.20f, 1},
     {0.52f, 0.45f, 0.32f, 1},
     {0.28f, 0.28f, 0.30f, 1}},
}};

// Process age from the kernel's start time, so start-up counts loading the libraries too.
double MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in brackets and may itself hold spaces or brackets, so fields can be
    // counted reliably only from the last ')'.
    const size_t close = text.rfind(')');
    timespec now{};
    // Without the file or the clock the age is given as 0. CLOCK_BOOTTIME counts from boot, as the
    // start time does, so the two can be subtracted.
    if (close == std::string::npos || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return 0.0;
    }
    // Field 22 (start time in clock ticks since boot) is the 20th after the command name.
    size_t position = close + 2;
    // The position starts at field 3, and 19 moves past a space bring it to field 22.
    for (int32_t field = 3; field < 22 && position != std::string::npos; ++field) {
        position = text.find(' ', position) + 1;
    }
    const double ticks = std::stod(text.substr(position, text.find(' ', position) - position));
    // At 100 ticks a second, 12345 ticks are 123.45 s after boot.
    const double started = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double current =
        static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    return 1000.0 * (current - started);
}

// Compares without regard to case, so "forest" and "FOREST" both give Forest; none for an unknown
// name.
std::optional<game::Theme> ParseTheme(std::string_view name) {
    for (int32_t i = 0; i < game::kThemeCount; ++i) {
        const std::string_view candidate = game::kThemeNames[static_cast<size_t>(i)];
        // The sizes must match first, because std::equal reads as many characters of name as
        // candidate has.
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values, which a plain char can hold, hence the
                // casts.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return static_cast<game::Theme>(i);
        }
    }
    return std::nullopt;
}

// Takes the path with its extension, unlike the ids given to Load. With the error code passed in,
// a file system error is an answer of false instead of an exception.
bool ContentExists(std::string_view relativePath) {
    std::error_code ignored;
    return std::filesystem::exists(
        platform::TemplateLibrary::Instance().loader().PathOf(relativePath), ignored);
}

std::string LowerName(game::Theme theme) {
    std::string name(game::ThemeName(theme));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Position and scale are local to parent, so moving the parent moves every mesh under it.
MeshRenderer& AddMesh(Scene& scene, platform::Transform* parent, std::string name, MeshKind kind,
                      const glm::vec3& position, const glm::vec3& scale, const glm::vec4& color) {
    GameObject& object = scene.CreateObject(std::move(name), parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(kind);
    renderer.material().SetColor("_Color", color);
    return renderer;
}

// The landscape's light and fog: its own template where the content has one.
void AddLighting(Scene& scene, game::Theme theme) {
    // Forest gives "templates/lighting/forest"; the extension is added only for the test that the
    // file exists.
    const std::string id = "templates/lighting/" + LowerName(theme);
    if (ContentExists(id + ".json")) {
        scene.Instantiate(platform::TemplateLibrary::Instance().Load(id));
        return;
    }
    const Look& look = kLooks[static_cast<size_t>(theme)];
    platform::SceneLighting& lighting =
        scene.CreateObject("Lighting").AddComponent<platform::SceneLighting>();
    lighting.ambientSkyColor = look.sky;
    lighting.ambientEquatorColor = look.equator;
    lighting.ambientGroundColor = look.ground;
    lighting.fogColor = look.fog;
    lighting.fogStart = look.fogStart;
    lighting.fogEnd = look.fogEnd;
    // Applied last, once every field above has its value.
    lighting.Apply();
}

// The camera as the game scene has it: behind and above the car, looking a little down, with
// the follower, the shader colours and the post pass.
GameObject& AddCamera(Scene& scene) {
    GameObject& camera = scene.CreateObject("Main Camera");
    // The tag marks this as the scene's main camera for code that looks it up by tag.
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 4.4f, -8.5f});
    camera.transform().SetEulerAngles({14.0f, 0.0f, 0.0f});
    platform::Camera& lens = camera.AddComponent<platform::Camera>();
    lens.fieldOfView = 55.0f;
    // The test road is laid out with this distance in mind: its far end must stay beyond it.
    lens.farClipPlane = 400.0f;
    game::CameraScript& follow = camera.AddComponent<game::CameraScript>();
    follow.adjustementScale = 4.0f;
    follow.followSpeed = 12.0f;
    camera.AddComponent<game::ShaderManager>();
    game::PostEffectScript& post = camera.AddComponent<game::PostEffectScript>();
    post.mat.SetShader(platform::kPostGradeShaderName);
    post.mat.SetFloat("_Vignette", 0.2f);
    post.mat.SetFloat("_Saturation", 1.08f);
    post.mat.SetFloat("_Contrast", 1.04f);
    return camera;
}

// Flies along lane path 0 of the road window and, like the player's car, drops the oldest
// segment and moves the world back to the origin once it reaches segment number 2.
class RoadFlyer : public platform::Component {
protected:
    // Adds the distance flown this frame, walks forward over sections and segments until that
    // distance falls inside one, then places the flyer there. The place is kept as segment,
    // section and metres into the section, not as a world position, so moving the world doesn't
    // disturb it.
    void OnFrame() override {
        game::SegmentManager* manager = game::SegmentManager::Instance.Get();
        if (manager == nullptr) {
            return;
        }
        // At 14 m/s a step of 1/60 s adds about 0.23 m.
        covered_ += kFlySpeed * platform::Time::deltaTime();
        const game::MainSegment* segment = nullptr;
        int32_t path = 0;
        while ((segment = manager->GetSegment(segment_)) != nullptr) {
            // Asked anew for each segment, since the number of path 0 is for the segment to
            // settle.
            path = segment->CorrectPath(0);
            // A path of N points has N - 1 sections, so this is the end of the segment. The metres
            // left over stay in covered_ and count towards the next segment.
            if (section_ >= segment->PointCount(path) - 1) {
                section_ = 0;
                ++segment_;
                continue;
            }
            const float length = segment->GetLengthOfSection(path, section_);
            // With 5.2 m covered and sections of 3 m and 4 m, the first is used up, leaving 2.2 m,
            // and the loop stops in the second.
            if (covered_ <= length) {
                break;
            }
            covered_ -= length;
            ++section_;
        }
        // The road ended before the distance was used up, so the flyer stays where it was this
        // frame.
        if (segment == nullptr) {
            return;
        }
        const GameObject* object = manager->segments[static_cast<size_t>(segment_)].Get();
        if (object == nullptr) {
            return;
        }
        // The point and angle are in the segment's own space; its object's transform takes them
        // into the world.
        transform().SetPositionAndRotation(
            object->transform().TransformPoint(
                segment->GetPointOnSection(path, section_, covered_)),
            object->transform().rotation() *
                platform::QuatFromEuler(segment->GetSectionAngle(path, section_)));
        // Index 0 is despawned while it is still in the lists, then erased from both, because
        // segments and mainSegments are read by the same index. Every later segment moves down
        // one, so segment_ goes from 2 to 1 and still means the same piece of road. AddSegment
        // then makes up for the one dropped.
        if (segment_ >= 2) {
            manager->DespawnSegment(0);
            manager->segments.erase(manager->segments.begin());
            manager->mainSegments.erase(manager->mainSegments.begin());
            --segment_;
            manager->AddSegment();
            // The flyer's position negated, so (3, 0, 180) gives (-3, 0, -180). It is taken before
            // anything moves and used for both the world and the flyer. Staying near the origin
            // keeps float coordinates precise on an endless flight.
            const glm::vec3 delta = -transform().position();
            manager->RepositionEverything(delta);
            transform().Translate(delta);
        }
    }

private:
    // An index into the manager's current segments, not a count of those flown over.
    int32_t segment_ = 0;
    int32_t section_ = 0;
    // Metres flown since the start of the current section.
    float covered_ = 0.0f;
};

// Returns false without a catalogue or without a segment of this landscape. Both tests come before
// any object is created, so the caller can build the test road in the same scene.
bool BuildCatalogueRoad(Scene& scene, game::Theme theme) {
    if (!ContentExists(std::string(kCatalogue) + ".json")) {
        return false;
    }
    const game::SegmentCatalogue& catalogue = game::SegmentCatalogue::Load(kCatalogue);
    const game::MainSegment* start = nullptr;
    for (const game::MainSegment* segment : catalogue.segments()) {
        if (segment->theme == theme) {
            // The first segment of the landscape in catalogue order starts the road.
            start = segment;
            break;
        }
    }
    if (start == nullptr) {
        return false;
    }
    game::SegmentManager& manager =
        scene.CreateObject("SegmentManager").AddComponent<game::SegmentManager>();
    // Both settings must be in place before Init, which is called straight after them.
    manager.startingSegment = start;
    manager.StartingSegments = kPreviewSegments;
    manager.Init();
    GameObject& flyer = scene.CreateObject("Flyer");
    flyer.AddComponent<RoadFlyer>();
    // Registers the flyer where the player's car would be, so PlayerCar::Find gives BuildPreview
    // this object.
    game::PlayerCar::SetStandIn(&flyer);
    return true;
}

// A stand-in road for when the catalogue has no segments of the landscape: a gently winding
// two-lane road with verges and trees, repeating every kTestPeriod metres.
constexpr float kTestPeriod = 240.0f;

float TestRoadX(float z) {
    // Swings 6 m to each side: 0 at z = 0, 6 at 60, 0 at 120 and -6 at 180. The value is the same
    // one period later, which lets the flyer jump back by a period and meet the same bend.
    return 6.0f * std::sin(2.0f * 3.14159265f * z / kTestPeriod);
}

class TestRoadFlyer : public platform::Component {
public:
    platform::Ref<GameObject> camera;

protected:
    void OnFrame() override {
        z_ += kFlySpeed * platform::Time::deltaTime();
        float shift = 0.0f;
        // At z = 240.1 the flyer goes back to 0.1 with a shift of -240. Taking off one period is
        // enough, since the longest step, 0.25 s, covers only 3.5 m.
        if (z_ > kTestPeriod) {
            z_ -= kTestPeriod;
            shift = -kTestPeriod;
        }
        // The two samples are 1 m apart, so their difference is already the slope. At z = 0 it is
        // about 0.157, a heading of about 8.9 degrees.
        const float slope = (TestRoadX(z_ + 0.5f) - TestRoadX(z_ - 0.5f));
        // The road is 7.2 m wide, so 1.8 m right of the centre is the middle of the right lane.
        transform().SetPositionAndRotation(
            {TestRoadX(z_) + 1.8f, 0.0f, z_},
            platform::QuatFromEuler({0.0f, std::atan(slope) * 57.29578f, 0.0f}));
        // The camera follows the flyer at a limited speed; left behind at the jump, it would be a
        // whole period ahead and have to chase back.
        if (GameObject* eye = camera.Get(); eye != nullptr && shift != 0.0f) {
            eye->transform().Translate({0.0f, 0.0f, shift});
        }
    }

private:
    float z_ = 0.0f;
};

// Builds the whole road once, as ribbons and trees under one root; afterwards only the flyer and
// the camera move. The camera must exist already, because the flyer keeps a reference to it.
void BuildTestRoad(Scene& scene, game::Theme theme, GameObject& camera) {
    const Look& look = kLooks[static_cast<size_t>(theme)];
    GameObject& root = scene.CreateObject("TestRoad");
    platform::Transform* parent = &root.transform();
    AddMesh(scene, parent, "Ground", MeshKind::Plane, {0.0f, 0.0f, 200.0f}, {800.0f, 1.0f, 900.0f},
            look.grass);

    std::vector<glm::vec3> center, left, right, leftEdge, rightEdge;
    // Points every 4 m from -40 to 680. The flyer turns back at 240, so at least 440 m of road lie
    // ahead of it, more than the camera's far plane of 400. The stretch below 0 is for the camera,
    // which starts behind the origin.
    for (float z = -40.0f; z <= 2.0f * kTestPeriod + 200.0f; z += 4.0f) {
        const float x = TestRoadX(z);
        center.push_back({x, 0.0f, z});
        // The asphalt reaches 3.6 m from the centre and a verge is 3.6 m wide, so centred at 5.4 m
        // it begins exactly where the asphalt ends.
        left.push_back({x - 5.4f, 0.0f, z});
        right.push_back({x + 5.4f, 0.0f, z});
        // Set 0.3 m inside the edge of the asphalt.
        leftEdge.push_back({x - 3.3f, 0.0f, z});
        rightEdge.push_back({x + 3.3f, 0.0f, z});
    }
    // The ribbons lie on one another, so each layer has its own lift: verges 0.01, asphalt 0.02,
    // paint 0.03. At equal heights the surfaces would flicker through each other.
    auto ribbon = [&](const char* name, const std::vector<glm::vec3>& points, float width,
                      glm::vec2 dash, float lift, const glm::vec4& color) {
        GameObject& object = scene.CreateObject(name, parent);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetRibbon(points, width, dash, lift);
        renderer.material().SetColor("_Color", color);
    };
    ribbon("VergeLeft", left, 3.6f, {}, 0.01f, look.verge);
    ribbon("VergeRight", right, 3.6f, {}, 0.01f, look.verge);
    ribbon("Road", center, 7.2f, {}, 0.02f, look.asphalt);
    const glm::vec4 paint(0.92f, 0.92f, 0.88f, 1.0f);
    ribbon("EdgeLeft", leftEdge, 0.15f, {}, 0.03f, paint);
    ribbon("EdgeRight", rightEdge, 0.15f, {}, 0.03f, paint);
    ribbon("CentreLine", center, 0.14f, {3.0f, 4.5f}, 0.03f, paint);

    const glm::vec4 trunk(0.36f, 0.25f, 0.16f, 1.0f);
    // Multiplied channel by channel, with green reduced least: Forest's grass of 0.20, 0.38, 0.16
    // becomes about 0.16, 0.36, 0.13.
    const glm::vec4 crown = look.grass * glm::vec4(0.8f, 0.95f, 0.8f, 1.0f);
    // Rows 9 m apart from z = -20 to 601, with a tree on each side, 140 in all.
    for (int32_t i = 0; i < 70; ++i) {
        const float z = static_cast<float>(i) * 9.0f - 20.0f;
        for (const float side : {-1.0f, 1.0f}) {
            // A fixed scatter, so that every run of the stand-in road looks the same.
            const float jitter = std::fmod(static_cast<float>(i * 37 + (side > 0 ? 11 : 0)), 13.0f);
            // The jitter is a whole number from 0 to 12, so trees stand 9.5 to 21.5 m from the
            // centre, clear of the verge that ends at 7.2 m. For i = 1 on the right, 48 mod 13 is
            // 9, which gives 18.5 m.
            const float x = TestRoadX(z) + side * (9.5f + jitter);
            // Between 4 and 7 m, taken from the same jitter: 9 gives 15.3 mod 3, so a height of
            // 4.3 m.
            const float height = 4.0f + std::fmod(jitter * 1.7f, 3.0f);
            AddMesh(scene, parent, "Trunk", MeshKind::Cylinder, {x, 0.8f, z}, {0.35f, 1.6f, 0.35f},
                    trunk);
            // Half the height is added to the crown's position, so a taller crown sits higher: at
            // 4.3 m it is placed at 3.55.
            AddMesh(scene, parent, "Crown", MeshKind::Cone, {x, 1.4f + 0.5f * height, z},
                    {2.6f, height, 2.6f}, crown);
        }
    }
    GameObject& flyer = scene.CreateObject("Flyer");
    TestRoadFlyer& fly = flyer.AddComponent<TestRoadFlyer>();
    fly.camera = camera;
    game::PlayerCar::SetStandIn(&flyer);
}

// The player's car of the game's look, riding on the flyer, with its lamps off as the car
// code leaves them when it drives steadily.
void AddCarModel(Scene& scene, GameObject& flyer) {
    // Without the template the preview goes on with a bare flyer, which the camera can still
    // follow.
    if (!ContentExists(std::string(kPreviewCar) + ".json")) {
        return;
    }
    GameObject& car = scene.Instantiate(platform::TemplateLibrary::Instance().Load(kPreviewCar),
                                        &flyer.transform());
    std::vector<platform::SpriteRenderer*> lamps;
    // Collects the sprite renderers under the car, all of which are treated as lamps.
    car.GetComponentsInChildren(lamps);
    for (platform::SpriteRenderer* lamp : lamps) {
        lamp->SetEnabled(false);
    }
}

// The camera is made before the road because the test road's flyer needs it. The car comes last,
// since it is hung on the flyer that either kind of road has registered.
void BuildPreview(Scene& scene, game::Theme theme) {
    AddLighting(scene, theme);
    GameObject& camera = AddCamera(scene);
    if (!BuildCatalogueRoad(scene, theme)) {
        platform::Log::Info("no catalogue segments of this landscape yet; showing a test road");
        BuildTestRoad(scene, theme, camera);
    }
    if (platform::Transform* flyer = game::PlayerCar::Find()) {
        AddCarModel(scene, flyer->gameObject());
    }
}

// Takes the frame times in the order they were measured, because the warm-up is cut from the
// front; only a copy is sorted.
void PrintBenchFigures(std::vector<double>& frameMs, int32_t drawCalls, int64_t triangles,
                       double startupMs) {
    // Of 300 frames the last 240 are measured. A run of 60 or fewer keeps them all, so that there
    // is something to report.
    const size_t skip = frameMs.size() > static_cast<size_t>(kWarmUpFrames) ? kWarmUpFrames : 0;
    std::vector<double> measured(frameMs.begin() + static_cast<std::ptrdiff_t>(skip),
                                 frameMs.end());
    std::sort(measured.begin(), measured.end());
    // With an even number of frames this is the upper of the two middle ones: index 2 of 4.
    const double median = measured.empty() ? 0.0 : measured[measured.size() / 2];
    const double p99 =
        measured.empty()
            ? 0.0
            : measured[std::min(
                  measured.size() - 1,
                  static_cast<size_t>(std::ceil(0.99 * static_cast<double>(measured.size()))) - 1)];
    // Worked out from the median, so a few slow frames don't pull it down; they show in the p99,
    // the smallest time that at least 99% of the frames stay within. With 50 frames, 49.5 rounds
    // up to 50, which is index 49, the slowest.
    std::printf("fps: %.1f\n", median > 0.0 ? 1000.0 / median : 0.0);
    std::printf("frame_ms_p99: %.2f\n", p99);
    std::printf("draw_calls: %d\n", drawCalls);
    std::printf("triangles: %lld\n", static_cast<long long>(triangles));
    std::printf("startup_ms: %.0f\n", startupMs);
}

}  // namespace

// Returns 0 when done, 1 when the screenshot can't be written, 2 for an unknown landscape and 3
// when no window or renderer can be had. The component types are registered first, before any
// scene or template is loaded.
int RunWindowed(const CommandLine& options) {
    SetUpCommon(options);
    platform::RegisterRenderComponents();
    game::RegisterPresentationComponents();
    game::RegisterRoadComponents();
    game::RegisterTrafficComponents();
    platform::Application::SetBuildKind(options.touchUi ? platform::BuildKind::Phone
                                                        : platform::BuildKind::Desktop);

    const bool screenshot = options.screenshot.has_value();
    const bool bench = options.benchFrames.has_value();
    const bool measuring = screenshot || bench;
    // Holds a value exactly when a road preview is shown, which the live loop uses to decide about
    // Escape.
    std::optional<game::Theme> theme;
    if (options.preview) {
        theme = ParseTheme(*options.preview);
        if (!theme) {
            std::fprintf(stderr,
                         "roadwise: unknown landscape \"%s\" (Forest, City, Valley, Village)\n",
                         options.preview->c_str());
            return 2;
        }
    }

    platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen && !options.windowed;
    // Pacing is turned off for screenshots and benchmarks.
    settings.paced = !measuring;
    std::string error;
    // The window, renderer, scene and engine are locals destroyed in reverse order, so the engine
    // goes before the renderer it has a plain pointer to, and the renderer before the window it
    // draws in. Keep the declarations in this order.
    std::unique_ptr<platform::SdlWindow> window = platform::SdlWindow::Create(settings, error);
    if (window == nullptr) {
        std::fprintf(stderr, "roadwise: %s\n", error.c_str());
        return 3;
    }
    std::unique_ptr<platform::GlRenderer> renderer =
        platform::GlRenderer::Create(*window, window->gles(), error);
    if (renderer == nullptr) {
        std::fprintf(stderr, "roadwise: cannot draw with %s: %s\n", window->rendererName().c_str(),
                     error.c_str());
        return 3;
    }
    renderer->SetFrameSync(screenshot ? platform::GlRenderer::FrameSync::Finish
                                      : platform::GlRenderer::FrameSync::OneFrameInFlight);

    platform::Scene scene;
    // Made current before anything is built in it.
    platform::Scene::SetCurrent(&scene);
    platform::Engine engine(scene, window->events());
    engine.SetRenderer(renderer.get());
    platform::Time::Reset();
    if (theme) {
        BuildPreview(scene, *theme);
    } else if (ContentExists("scenes/game.json")) {
        // theme stays empty here, so Escape is left to the game scene.
        platform::LoadSceneFile(scene, "scenes/game");
    } else {
        // With neither a landscape asked for nor a game scene, the Forest preview is shown, and
        // setting theme makes Escape close it as well.
        theme = game::Theme::Forest;
        BuildPreview(scene, *theme);
    }

    if (screenshot) {
        // At least one frame is drawn, even with --frames 0, since the picture is taken from a
        // frame.
        const int32_t frames = std::max(options.frames.value_or(kDefaultScreenshotFrames), 1);
        std::vector<uint8_t> pixels;
        int32_t width = 0, height = 0;
        for (int32_t i = 0; i < frames && !platform::Application::quitRequested(); ++i) {
            // Asked for just before the last frame, so only that one is captured: by default the
            // 60th, one second into the scene.
            if (i == frames - 1) {
                renderer->CaptureNextFrame(&pixels, &width, &height);
            }
            engine.Frame(kFixedStep);
        }
        if (!platform::WritePng(*options.screenshot, pixels, width, height, error)) {
            std::fprintf(stderr, "roadwise: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    if (bench) {
        const int32_t frames = std::max(*options.benchFrames, 1);
        std::vector<double> frameMs;
        frameMs.reserve(static_cast<size_t>(frames));
        int32_t drawCalls = 0;
        int64_t triangles = 0;
        double startupMs = 0.0;
        for (int32_t i = 0; i < frames && !platform::Application::quitRequested(); ++i) {
            // Only the call to Frame is timed; the bookkeeping below stays outside the measured
            // span.
            const auto begin = std::chrono::steady_clock::now();
            engine.Frame(kFixedStep);
            const auto end = std::chrono::steady_clock::now();
            if (i == 0) {
                // Read after the first frame, so start-up includes loading the scene and drawing
                // it once.
                startupMs = MillisecondsSinceProcessStart();
            }
            frameMs.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            // The highest counts of any frame, warm-up included, unlike the frame times.
            drawCalls = std::max(drawCalls, renderer->stats().drawCalls);
            triangles = std::max(triangles, renderer->stats().triangles);
        }
        PrintBenchFigures(frameMs, drawCalls, triangles, startupMs);
        return 0;
    }

    // A negative limit means none, and the loop then runs until the application is asked to quit.
    const int32_t frameLimit = options.frames.value_or(-1);
    auto last = std::chrono::steady_clock::now();
    for (int32_t frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
        if (platform::Application::quitRequested()) {
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        const float step = std::chrono::duration<float>(now - last).count();
        last = now;
        // After a stall of 2 s the scene moves on by 0.25 s only, so a hitch doesn't become one
        // huge jump.
        engine.Frame(std::clamp(step, 0.0f, 0.25f));
        // Until the menus bring the back action, Escape leaves the road preview.
        if (theme && platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
            platform::Application::Quit();
        }
    }
    return 0;
}

}  // namespace app
