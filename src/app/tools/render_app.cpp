/*
 * Opens a window, fills a world and runs it in one of three ways: up to one captured frame,
 * through a benchmark, or paced for a person watching. FillWorld chooses between the game's
 * opening scene and a road preview of one landscape. For the preview, BuildPreview sets up light,
 * camera, road and a flyer, and each frame RoadFlyer moves the flyer along the road and lets the
 * segment manager advance its window. Display, sound and world are created in that order in
 * RunWindowed, and each way of running ends in its own exit code.
 */
#include "app/tools/render_app.h"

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

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/game_world.h"
#include "app/tools/crossing_preview.h"
#include "game_flow/game_state.h"
#include "platform/application.h"
#include "platform/audio/clip_library.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_window.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "presentation/camera_script.h"
#include "presentation/player_car.h"
#include "presentation/post_effect_script.h"
#include "presentation/shader_manager.h"
#include "road/main_segment.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"
#include "road/theme.h"
#include "traffic/car_controller.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace app {

namespace {

using platform::GameObject;
using platform::Scene;

constexpr int32_t kDefaultScreenshotFrames = 60;
constexpr int32_t kWarmUpFrames = 60;
constexpr int32_t kPreviewSegments = 7;
constexpr float kFlySpeed = 14.0f;
constexpr std::string_view kCatalogue = "catalogue/catalogue";
constexpr std::string_view kPreviewCar = "templates/cars/player_1";
constexpr std::string_view kPreviewTraffic = "templates/cars/prefabs/traffic_car";

// Process age from the kernel's start time, so start-up counts loading the libraries too.
double MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or brackets, so fields are
    // counted from the last closing one. An unreadable file leaves the text empty and the result
    // 0.
    const size_t close = text.rfind(')');
    timespec now{};
    if (close == std::string::npos || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return 0.0;
    }
    // Field 22 (start time in clock ticks since boot) is the 20th after the command name.
    size_t position = close + 2;
    // Starts at field 3, just past ") ", and moves one field a pass: 19 passes reach field 22.
    for (int32_t field = 3; field < 22 && position != std::string::npos; ++field) {
        position = text.find(' ', position) + 1;
    }
    const double ticks = std::stod(text.substr(position, text.find(' ', position) - position));
    // At 100 ticks a second, 250000 ticks mean a start 2500 seconds after boot. CLOCK_BOOTTIME
    // counts from boot as well, so the two can be subtracted.
    const double started = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double current =
        static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    return 1000.0 * (current - started);
}

// With an error_code a path that cannot be examined counts as absent instead of throwing.
bool ContentExists(std::string_view relativePath) {
    std::error_code ignored;
    return std::filesystem::exists(
        platform::TemplateLibrary::Instance().loader().PathOf(relativePath), ignored);
}

// Template ids and piece names are built from this form. The lambda takes unsigned char because
// tolower is undefined for negative values.
std::string LowerName(game::Theme theme) {
    std::string name(game::ThemeName(theme));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The landscape's light and fog come from its lighting template; without one the renderer's
// defaults stay.
void AddLighting(Scene& scene, game::Theme theme) {
    const std::string id = "templates/lighting/" + LowerName(theme);
    if (ContentExists(id + ".json")) {
        scene.Instantiate(platform::TemplateLibrary::Instance().Load(id));
    } else {
        platform::Log::Warning("no " + id + ".json; using the default light and fog");
    }
}

// The camera as the game scene has it: behind and above the car, looking a little down, with
// the follower, the shader colours and the post pass.
GameObject& AddCamera(Scene& scene) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 4.4f, -8.5f});
    camera.transform().SetEulerAngles({14.0f, 0.0f, 0.0f});
    platform::Camera& lens = camera.AddComponent<platform::Camera>();
    lens.fieldOfView = 55.0f;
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

// Flies along lane path 0 of the road window as the player's car of the road, so that the
// segment manager drops the oldest segment and moves the world back to the origin once it
// reaches segment number 2.
class RoadFlyer : public platform::Component {
protected:
    // Progress along the road lives in the InteractiveObstacle beside this component, as segment,
    // section and distance covered in that section, and not in RoadFlyer itself.
    void OnFrame() override {
        game::SegmentManager* manager = game::SegmentManager::Instance.Get();
        game::InteractiveObstacle* place = gameObject().GetComponent<game::InteractiveObstacle>();
        if (manager == nullptr || place == nullptr) {
            return;
        }
        place->sectionCovered += kFlySpeed * platform::Time::deltaTime();
        const game::MainSegment* segment = nullptr;
        int32_t path = 0;
        // Each pass goes on to the next segment, goes on to the next section or stops. With 5
        // covered and sections 2 and 4 long, the first pass takes off 2 and the second stops in
        // section 1 with 3 covered. A long frame can therefore cross several sections without
        // losing distance.
        while ((segment = manager->GetSegment(place->segmentNumber)) != nullptr) {
            path = segment->CorrectPath(0);
            // A path of n points has n - 1 sections, so index n - 1 is past its end. The distance
            // left over carries into the next segment, where CorrectPath chooses the path anew.
            if (place->sectionNumber >= segment->PointCount(path) - 1) {
                place->sectionNumber = 0;
                ++place->segmentNumber;
                continue;
            }
            const float length = segment->GetLengthOfSection(path, place->sectionNumber);
            if (place->sectionCovered <= length) {
                break;
            }
            place->sectionCovered -= length;
            ++place->sectionNumber;
        }
        // The flyer has run past the last segment of the window; it keeps its place until there is
        // more road.
        if (segment == nullptr) {
            return;
        }
        const GameObject* object =
            manager->segments()[static_cast<size_t>(place->segmentNumber)].Get();
        if (object == nullptr) {
            return;
        }
        // Points and angles of a path are in the segment's own frame, so both go through the
        // segment object's transform to reach the world.
        transform().SetPositionAndRotation(
            object->transform().TransformPoint(
                segment->GetPointOnSection(path, place->sectionNumber, place->sectionCovered)),
            object->transform().rotation() *
                platform::QuatFromEuler(segment->GetSectionAngle(path, place->sectionNumber)));
        // Comes last because it may drop the oldest segment and shift the world: the segment and
        // object pointers above must not be used after it.
        manager->AdvanceWindow();
    }
};

// Finds a first piece, then builds the road and a flyer on it. A missing "straight" falls back to
// the landscape's first segment in the catalogue, while another missing piece is an error, since
// it was asked for by name. False means a message has been printed and nothing was added to the
// scene here.
bool BuildCatalogueRoad(Scene& scene, game::Theme theme, std::string_view startPiece) {
    const game::SegmentCatalogue& catalogue = game::SegmentCatalogue::Load(kCatalogue);
    // Start on the landscape's plain straight where it has one, the way a player would see it.
    const game::MainSegment* start =
        catalogue.FindSegment(LowerName(theme) + "_" + std::string(startPiece));
    if (start == nullptr && startPiece != "straight") {
        std::fprintf(stderr, "roadwise: the landscape has no piece \"%s_%s\"\n",
                     LowerName(theme).c_str(), std::string(startPiece).c_str());
        return false;
    }
    for (const game::MainSegment* segment : catalogue.segments()) {
        // Once a start is set this test fails for the rest of the list, so the first match stays.
        if (start == nullptr && segment->theme == theme) {
            start = segment;
        }
    }
    if (start == nullptr) {
        std::fprintf(stderr, "roadwise: the catalogue has no road of the landscape %s\n",
                     std::string(game::ThemeName(theme)).c_str());
        return false;
    }
    // Traffic drives as in a run.
    scene.CreateObject("GameState").AddComponent<game::GameState>().isPlaying = true;
    scene.CreateObject("ObstacleManager").AddComponent<game::ObstacleManager>();
    game::SegmentManager& manager =
        scene.CreateObject("SegmentManager").AddComponent<game::SegmentManager>();
    manager.startingSegment = start;
    manager.StartingSegments = kPreviewSegments;
    // Without the traffic template carPrefab stays as it was and the road is still built.
    if (ContentExists(std::string(kPreviewTraffic) + ".json")) {
        manager.carPrefab = &platform::TemplateLibrary::Instance().Load(kPreviewTraffic);
    }
    // The starting segment, the number of segments and the car template have to be set before this
    // call, which lays the road from them.
    manager.Init();
    GameObject& flyer = scene.CreateObject("Flyer");
    flyer.AddComponent<game::InteractiveObstacle>().segmentNumber = 0;
    flyer.AddComponent<RoadFlyer>();
    manager.playerInstance = flyer;
    // Lets BuildPreview reach the flyer through PlayerCar::Find, as no real player's car exists
    // here.
    game::PlayerCar::SetStandIn(&flyer);
    return true;
}

// The player's car of the game's look, riding on the flyer, with its lamps off as the car
// code leaves them when it drives steadily.
void AddCarModel(Scene& scene, GameObject& flyer) {
    if (!ContentExists(std::string(kPreviewCar) + ".json")) {
        return;
    }
    // Made a child of the flyer, so it follows the flyer's transform without code of its own.
    GameObject& car = scene.Instantiate(platform::TemplateLibrary::Instance().Load(kPreviewCar),
                                        &flyer.transform());
    std::vector<platform::SpriteRenderer*> lamps;
    car.GetComponentsInChildren(lamps);
    // Every sprite renderer below the car is taken for a lamp, so a sprite added to the template
    // for another purpose would be hidden too.
    for (platform::SpriteRenderer* lamp : lamps) {
        lamp->SetEnabled(false);
    }
}

bool BuildPreview(Scene& scene, game::Theme theme, std::string_view startPiece) {
    AddLighting(scene, theme);
    AddCamera(scene);
    if (!BuildCatalogueRoad(scene, theme, startPiece)) {
        return false;
    }
    if (platform::Transform* flyer = game::PlayerCar::Find()) {
        AddCarModel(scene, flyer->gameObject());
        // Only possible now: Init has laid the road the crossing stands on, and the flyer is at
        // its starting place.
        if (startPiece == "rails") {
            StartOnCrossing(scene, flyer->gameObject());
        }
    }
    return true;
}

// Traffic: the cars on the road at the end, and every car made in all.
void PrintCarFigures() {
    // Without an ObstacleManager the line is still printed, with 0, so readers of the output find
    // the same keys.
    const game::ObstacleManager* registry = game::ObstacleManager::Instance.Get();
    std::printf("cars_alive: %zu\n", registry != nullptr ? registry->cars.size() : size_t{0});
    std::printf("cars_created: %lld\n",
                static_cast<long long>(game::CarController::enabledCount()));
}

// Takes the times in the order the frames ran. Sorting happens on a copy, because the early
// maximum at the end still needs that order.
void PrintBenchFigures(std::vector<double>& frameMs, int32_t drawCalls, int64_t triangles,
                       double startupMs) {
    // Warm-up frames are dropped only when more than 60 were run: 200 frames leave 140 to measure,
    // while 60 are all kept.
    const size_t skip = frameMs.size() > static_cast<size_t>(kWarmUpFrames) ? kWarmUpFrames : 0;
    std::vector<double> measured(frameMs.begin() + static_cast<std::ptrdiff_t>(skip),
                                 frameMs.end());
    std::sort(measured.begin(), measured.end());
    // For an even count this is the upper of the two middle values.
    const double median = measured.empty() ? 0.0 : measured[measured.size() / 2];
    // Nearest rank: for 140 frames 0.99 * 140 = 138.6 rounds up to 139, which is index 138. For a
    // single frame the index is 0.
    const double p99 =
        measured.empty()
            ? 0.0
            : measured[std::min(
                  measured.size() - 1,
                  static_cast<size_t>(std::ceil(0.99 * static_cast<double>(measured.size()))) - 1)];
    // Derived from the median and not the mean, so a few long frames hardly move it: a median of
    // 20 ms gives 50.0.
    std::printf("fps: %.1f\n", median > 0.0 ? 1000.0 / median : 0.0);
    std::printf("frame_ms_p99: %.2f\n", p99);
    std::printf("draw_calls: %d\n", drawCalls);
    std::printf("triangles: %lld\n", static_cast<long long>(triangles));
    std::printf("startup_ms: %.0f\n", startupMs);
    // The longest frame after the first of the first 120, while what start-up put off
    // finishes behind them.
    const auto firstEnd = frameMs.begin() + std::min<std::ptrdiff_t>(
                                                static_cast<std::ptrdiff_t>(frameMs.size()), 120);
    // The first frame is left out, so at least two are needed; otherwise the figure is 0.
    std::printf("early_frame_ms_max: %.2f\n",
                frameMs.size() < 2 ? 0.0 : *std::max_element(frameMs.begin() + 1, firstEnd));
}

}  // namespace

namespace {

// Renders the frames of --bench-frames as fast as it can and prints the figures.
void Bench(int32_t count, GameWorld& world, const platform::GlRenderer& renderer) {
    // A count of zero or less still runs one frame.
    const int32_t frames = std::max(count, 1);
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    int32_t drawCalls = 0;
    int64_t triangles = 0;
    double startupMs = 0.0;
    FrameLoop loop(Pace::Fixed, [&](float step) {
        // The clock covers the engine's frame alone, without the loop around it or the bookkeeping
        // below.
        const auto begin = std::chrono::steady_clock::now();
        world.engine().Frame(step);
        const auto end = std::chrono::steady_clock::now();
        // Taken once, when the first frame has been completed, so start-up includes drawing it.
        if (frameMs.empty()) {
            startupMs = MillisecondsSinceProcessStart();
        }
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        // Both maxima run over all frames, warm-up included, and may come from different frames.
        drawCalls = std::max(drawCalls, renderer.stats().drawCalls);
        triangles = std::max(triangles, renderer.stats().triangles);
        return true;
    });
    loop.Run(frames);
    PrintBenchFigures(frameMs, drawCalls, triangles, startupMs);
    if (const game::SegmentManager* road = game::SegmentManager::Instance.Get()) {
        std::printf("warm_frame_ms_max: %.2f\n", road->longestWarmFrameMs());
    }
    std::printf("sound_wait_ms: %.1f\n", platform::ClipLibrary::Instance().waitedMs());
    PrintCarFigures();
}

// Without a landscape the figures are those of the game as it opens: the starting screen
// over the drive behind it. Gives false when the landscape's road cannot be built.
bool FillWorld(const CommandLine& options, std::optional<game::Theme>& theme, GameWorld& world,
               Display& display) {
    // Both conditions count: with no landscape named but no game scene in the content either, the
    // run falls through to the Forest preview.
    if (!theme && ContentExists("scenes/game.json")) {
        // The fonts and icons are loaded before the scene is opened, so its screens find them.
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        world.SetRenderer(&display.Interface());
        game::SegmentManager::warmOverFrames = true;
        world.Open(kGameScene, GameWorld::Behind::AttractDrive);
        return true;
    }
    // Written back through the reference on purpose: afterwards a filled theme tells RunWindowed
    // that a preview is running, and an empty one that the game scene is open.
    theme = theme.value_or(game::Theme::Forest);
    return BuildPreview(world.scene(), *theme, options.start.value_or("straight"));
}

}  // namespace

int RunWindowed(const CommandLine& options) {
    SetUpCommon(options);
    const bool screenshot = options.screenshot.has_value();
    std::optional<game::Theme> theme;
    if (!ReadLandscape(options, theme)) {
        return kRefusedExitCode;
    }
    std::optional<Display> display =
        OpenDisplay(options, !(screenshot || options.benchFrames.has_value()), screenshot);
    if (!display) {
        return kNoDisplayExitCode;
    }
    // After the window: a run that cannot draw says so alone, without the sound device's lines.
    SoundOutput sound;
    platform::GlRenderer& renderer = *display->renderer;
    // Declared after the display and the sound, so it is destroyed before them, while the renderer
    // it points to still exists.
    GameWorld world(display->window->events(), &renderer);
    if (!FillWorld(options, theme, world, *display)) {
        return 2;
    }
    // Tested before the benchmark, so when both are asked for the screenshot is what runs.
    if (screenshot) {
        // Frames are counted from 0: the default of 60 captures frame 59, and the loop below then
        // runs 59 + 1 = 60 frames. A request below 1 captures frame 0.
        FrameCapture shot(renderer,
                          std::max(options.frames.value_or(kDefaultScreenshotFrames), 1) - 1);
        FrameLoop loop(Pace::Fixed, [&](float step) { return world.Frame(step); });
        loop.SetFrameWatcher([&](int32_t frame) { shot.Watch(frame); });
        loop.Run(shot.frame() + 1);
        // A picture that could not be written gives exit code 1.
        return shot.Write(*options.screenshot) ? 0 : 1;
    }
    if (options.benchFrames) {
        Bench(*options.benchFrames, world, renderer);
        return 0;
    }
    FrameLoop loop(Pace::Paced, [&](float step) {
        // Unlike in the screenshot loop, the result of the frame is not passed on; the step itself
        // always answers true.
        world.Frame(step);
        // Until the menus bring the back action, Escape leaves the road preview.
        if (theme && platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
            platform::Application::Quit();
        }
        return true;
    });
    // Only this paced loop feeds the sound output; screenshots and benchmarks run without a feed.
    loop.SetSoundFeed([&](float step) { sound.Update(step); });
    loop.Run(options.frames);
    return 0;
}

}  // namespace app
