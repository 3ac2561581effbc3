// The model templates: they load with the real components, build, stand where the game code
// expects them to, and are as long as the car and train code are told they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_components.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/transform.h"

namespace {

using platform::GameObject;
using platform::MeshRenderer;
using platform::SpriteRenderer;

// Starts inside out, so the first corner sets both ends. If no corner is ever added it stays that
// way and the size comes out negative, which fails the size checks instead of passing as an empty
// box.
struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    glm::vec3 size() const { return max - min; }
};

// World-space box round every mesh part: each unit mesh fills [-0.5, 0.5] on every axis.
Box MeshBounds(GameObject& root) {
    std::vector<MeshRenderer*> parts;
    // Inactive parts are included, so the box covers the whole model and not just what is switched
    // on.
    root.GetComponentsInChildren(parts, true);
    Box box;
    for (MeshRenderer* part : parts) {
        const glm::mat4& world = part->gameObject().transform().localToWorldMatrix();
        for (int32_t corner = 0; corner < 8; ++corner) {
            // The bits of the corner number pick the sides: bit 0 for x, bit 1 for y, bit 2 for z,
            // so corner 5 is (0.5, -0.5, 0.5). All eight are needed because rotation can make any
            // of them the outermost. The final 1 lets the matrix move the point as well as turn
            // and scale it: a part 4 long centred at z = 1 reaches from -1 to 3.
            const glm::vec4 local((corner & 1) != 0 ? 0.5f : -0.5f,
                                  (corner & 2) != 0 ? 0.5f : -0.5f,
                                  (corner & 4) != 0 ? 0.5f : -0.5f, 1.0f);
            const glm::vec3 p(world * local);
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    return box;
}

// Walks depth first and tests the starting object too. It goes on below a match and ignores
// whether objects are active. Matches are appended and nothing is cleared, so calls with different
// names can fill one list.
void CollectNamed(GameObject& object, const std::string& name, std::vector<GameObject*>& out) {
    if (object.name() == name) {
        out.push_back(&object);
    }
    for (platform::Transform* child : object.transform().children()) {
        CollectNamed(child->gameObject(), name, out);
    }
}

// Reads the ids from the files on disk, so a new model is tested without being listed:
// tree_pine.json in scenery becomes templates/scenery/tree_pine. Subfolders such as cars/prefabs
// are not entered, and a missing folder throws.
std::vector<std::string> TemplateIds(const std::string& folder) {
    std::vector<std::string> ids;
    const auto dir = platform::ContentLoader::DefaultRoot() / "templates" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".json") {
            ids.push_back("templates/" + folder + "/" + entry.path().stem().string());
        }
    }
    // Directory order is unspecified; sorting keeps the order of the checks the same on every
    // machine.
    std::sort(ids.begin(), ids.end());
    return ids;
}

class ModelTemplates : public testing::Test {
protected:
    // Runs once before the first test of the suite, since templates can only be built when the
    // component types they name are registered.
    static void SetUpTestSuite() {
        platform::RegisterPlatformComponents();
        platform::RegisterRenderComponents();
    }

    // The gallery's lighting writes the global render settings.
    void TearDown() override { platform::RenderSettings::Reset(); }

    // Adds a new instance to the fixture's scene, which owns it. The reference is dead once the
    // caller passes the object to DestroyNow.
    GameObject& Build(const std::string& id) {
        return scene.Instantiate(platform::TemplateLibrary::Instance().Load(id));
    }

    platform::Scene scene;
};

// The ids the road catalogue and the car and train code name.
TEST_F(ModelTemplates, EveryNamedModelExists) {
    // Written without the leading templates/, which is added at the lookup. Only missing ids fail;
    // further models in the folders are welcome.
    const char* const required[] = {"scenery/tree_pine",
                                    "scenery/tree_leafy",
                                    "scenery/bush",
                                    "scenery/rock",
                                    "scenery/house_small",
                                    "scenery/house_large",
                                    "scenery/farm_barn",
                                    "scenery/block_of_flats",
                                    "scenery/office",
                                    "scenery/shop",
                                    "scenery/fence",
                                    "scenery/pole",
                                    "scenery/street_lamp",
                                    "scenery/field_wheat",
                                    "scenery/field_green",
                                    "scenery/field_rapeseed",
                                    "scenery/hay_bale",
                                    "scenery/hill",
                                    "signs/school",
                                    "signs/pedestrian_crossing",
                                    "signs/stop",
                                    "signs/level_crossing",
                                    "signs/no_overtaking",
                                    "signs/village",
                                    "signs/speed_limit",
                                    "trains/locomotive",
                                    "trains/wagon_passenger",
                                    "trains/wagon_cargo"};
    std::set<std::string> present;
    for (const char* folder : {"scenery", "signs", "cars", "trains"}) {
        for (const std::string& id : TemplateIds(folder)) {
            present.insert(id);
        }
    }
    for (const char* id : required) {
        EXPECT_TRUE(present.count(std::string("templates/") + id)) << id;
    }
    for (int32_t i = 1; i <= 7; ++i) {
        EXPECT_TRUE(present.count("templates/cars/player_" + std::to_string(i))) << i;
    }
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_TRUE(present.count("templates/cars/traffic_" + std::to_string(i))) << i;
    }
}

// Everything loads with the real component registry, builds, stands on the ground at its
// origin and keeps to a modest number of parts.
TEST_F(ModelTemplates, EveryModelBuildsOnTheGround) {
    // The part limit is inclusive and differs by folder, as a vehicle needs more pieces than a
    // bush.
    struct Folder {
        const char* name;
        int32_t maxParts;
    };
    for (const Folder folder :
         {Folder{"scenery", 14}, Folder{"signs", 16}, Folder{"cars", 30}, Folder{"trains", 24}}) {
        const std::vector<std::string> ids = TemplateIds(folder.name);
        // An empty folder would otherwise pass with nothing checked.
        ASSERT_FALSE(ids.empty()) << folder.name;
        for (const std::string& id : ids) {
            SCOPED_TRACE(id);
            GameObject* model = nullptr;
            // The address is taken because a reference could not be declared ahead of the macro.
            // If building throws, the test ends here and the null pointer is never used.
            ASSERT_NO_THROW(model = &Build(id));
            std::vector<MeshRenderer*> parts;
            model->GetComponentsInChildren(parts, true);
            EXPECT_GE(parts.size(), 2u);
            EXPECT_LE(static_cast<int32_t>(parts.size()), folder.maxParts);
            for (MeshRenderer* part : parts) {
                // The search above also returned inactive parts, so one left switched off is
                // caught here, and a fully transparent one on the next line.
                EXPECT_TRUE(part->gameObject().activeInHierarchy()) << part->gameObject().name();
                EXPECT_GT(part->material().mainColor().a, 0.0f) << part->gameObject().name();
            }
            const Box box = MeshBounds(*model);
            EXPECT_GT(box.max.y, 0.2f);
            // Nothing floats. Bushes and rocks sink a little into the ground, hills are domes
            // half sunk into it.
            EXPECT_LE(box.min.y, 0.01f);
            // A bush may reach down to -0.3, while -0.6 fails; only ids containing hill may go as
            // deep as -10.
            EXPECT_GE(box.min.y, id.find("hill") == std::string::npos ? -0.5f : -10.0f);
            // Centred on the origin across x (and, for vehicles, along z).
            EXPECT_LT(box.min.x, 0.0f);
            // Straddling x = 0 is enough here, so a box from -1 to 3 passes. The checks along z
            // are in the car and train tests.
            EXPECT_GT(box.max.x, 0.0f);
            // Removed at once, so the scene holds one model at a time.
            scene.DestroyNow(*model);
        }
    }
}

// One expected car: the full template id, and the length its mesh box must have along z.
struct CarCase {
    const char* id;
    float length;  // as the README gives it
};

// The lamp test and the length test both run over this table, not over the folder, so a new car
// needs a row here to be covered by them.
constexpr std::array kCars = {
    CarCase{"templates/cars/player_1", 4.10f},  CarCase{"templates/cars/player_2", 4.60f},
    CarCase{"templates/cars/player_3", 4.70f},  CarCase{"templates/cars/player_4", 3.40f},
    CarCase{"templates/cars/player_5", 4.76f},  CarCase{"templates/cars/player_6", 4.40f},
    CarCase{"templates/cars/player_7", 5.10f},  CarCase{"templates/cars/traffic_1", 4.60f},
    CarCase{"templates/cars/traffic_2", 4.10f}, CarCase{"templates/cars/traffic_3", 4.60f},
    CarCase{"templates/cars/traffic_4", 5.00f}, CarCase{"templates/cars/traffic_5", 7.55f},
    CarCase{"templates/cars/traffic_6", 9.96f},
};

TEST_F(ModelTemplates, CarsHaveATintableBodyAndTheirLamps) {
    for (const CarCase& car : kCars) {
        SCOPED_TRACE(car.id);
        GameObject& model = Build(car.id);

        platform::Transform* body = model.transform().Find("Body");
        ASSERT_NE(body, nullptr);
        auto* paint = body->gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(paint, nullptr);
        // This shader is what the test takes as proof that the body can be tinted.
        EXPECT_EQ(paint->material().shaderName(), platform::kMaskShaderName);

        // The car code looks for lamps among the model's active descendants, by name.
        std::vector<SpriteRenderer*> sprites;
        // Inactive objects are left out this time, so a lamp that is switched off in the template
        // counts as missing.
        model.GetComponentsInChildren(sprites, false);
        int32_t left = 0;
        int32_t right = 0;
        int32_t brake = 0;
        for (SpriteRenderer* sprite : sprites) {
            const std::string& name = sprite->gameObject().name();
            const glm::vec3 at = sprite->gameObject().transform().position();
            // Applies to every sprite found, not just the named lamps, so a sprite at the front of
            // a car would fail. The car is built at the origin, so world positions can be read as
            // positions on the car.
            EXPECT_LT(at.z, 0.0f) << name << " is not at the rear";
            if (name == "TurnLeftLight") {
                ++left;
                EXPECT_LT(at.x, 0.0f) << "left is -x";
            } else if (name == "TurnRightLight") {
                ++right;
                EXPECT_GT(at.x, 0.0f) << "right is +x";
            } else if (name == "BrakeLight") {
                ++brake;
                // Red enough to read as a brake light: red 0.9 with green 0.1 passes, an orange
                // with green 0.5 does not.
                EXPECT_GT(sprite->color().r, 0.8f);
                EXPECT_LT(sprite->color().g, 0.3f);
            }
        }
        EXPECT_EQ(left, 1);
        EXPECT_EQ(right, 1);
        // Turn lamps must be exactly one a side, but brake lights may be more than a pair.
        EXPECT_GE(brake, 2);
        scene.DestroyNow(model);
    }
}

TEST_F(ModelTemplates, CarsAreAsLongAsDocumentedAndCentredOnTheirOrigin) {
    for (const CarCase& car : kCars) {
        SCOPED_TRACE(car.id);
        GameObject& model = Build(car.id);
        const Box box = MeshBounds(model);
        // A car listed as 4.10 may measure from 4.08 to 4.12.
        EXPECT_NEAR(box.size().z, car.length, 0.02f);
        // The sum of the two ends is twice the offset of the centre, so the limit of 0.2 lets the
        // centre lie 0.1 off. Ends at -2.0 and 2.1 add up to 0.1, a centre at 0.05, and pass.
        EXPECT_NEAR(box.min.z + box.max.z, 0.0f, 0.2f);
        EXPECT_NEAR(box.min.y, 0.0f, 1e-4f) << "the tyres stand on the ground";

        // The body panel itself: player cars are family-car sized, wider vehicles are traffic.
        GameObject& body = model.transform().Find("Body")->gameObject();
        // The unit mesh makes the scale equal to the panel's size, so a scale of 1.8 in x is a
        // body 1.8 wide. Wheels and other parts that stick out do not count.
        const glm::vec3 bodySize = body.transform().lossyScale();
        if (std::string(car.id).find("player_") != std::string::npos) {
            EXPECT_GE(bodySize.x, 1.6f);
            EXPECT_LE(bodySize.x, 1.95f);
            // Tests the number in the table rather than the model; the length check above ties the
            // two together.
            EXPECT_GE(car.length, 3.3f);
            EXPECT_LE(car.length, 5.2f);
        } else {
            // Traffic has only an upper limit on width and none on length, as it includes vehicles
            // close to 10 long.
            EXPECT_LE(bodySize.x, 2.55f);
        }
        scene.DestroyNow(model);
    }
}

TEST_F(ModelTemplates, PlayerCarsDifferInShape) {
    // Seven cars with seven silhouettes: no two share length, height and roof line.
    std::vector<glm::vec3> shapes;
    for (int32_t i = 1; i <= 7; ++i) {
        GameObject& model = Build("templates/cars/player_" + std::to_string(i));
        const Box box = MeshBounds(model);
        const platform::Transform* roof = model.transform().Find("Roof");
        ASSERT_NE(roof, nullptr) << i;
        // Three measures make one point: overall length, overall height, and the length of the
        // roof panel.
        shapes.push_back({box.size().z, box.size().y, roof->lossyScale().z});
        scene.DestroyNow(model);
    }
    for (size_t a = 0; a < shapes.size(); ++a) {
        // Starts after a, so no car is compared with itself and each pair is met once, 21 pairs
        // for seven cars.
        for (size_t b = a + 1; b < shapes.size(); ++b) {
            // The distance joins all three measures, so small differences add up: 0.06 in each
            // gives about 0.104 and passes, while 0.06 in just one does not. Adding 1 turns the
            // index back into the car's number.
            EXPECT_GT(glm::length(shapes[a] - shapes[b]), 0.1f) << a + 1 << " and " << b + 1;
        }
    }
}

// Every vehicle of a train is one pitch long over its couplers, so wagons chained at that
// pitch touch; the wheels sit on the rails.
TEST_F(ModelTemplates, TrainVehiclesShareOnePitchAndStandOnTheRails) {
    constexpr float kPitch = 18.0f;
    for (const std::string& id : TemplateIds("trains")) {
        SCOPED_TRACE(id);
        GameObject& model = Build(id);
        const Box box = MeshBounds(model);
        EXPECT_NEAR(box.size().z, kPitch, 0.01f);
        // With the length checked above, this fixes both ends, at -9 and 9. The next vehicle, set
        // 18 further on, then runs from 9 to 27 and meets this one with neither gap nor overlap.
        EXPECT_NEAR(box.min.z, -kPitch / 2, 0.01f);
        EXPECT_NEAR(box.min.y, 0.0f, 1e-4f) << "the wheels stand on the rails";
        EXPECT_LE(box.size().x, 3.1f);
        EXPECT_GE(box.size().x, 2.6f);

        std::vector<GameObject*> axles;
        for (const char* name : {"AxleFront0", "AxleFront1", "AxleRear0", "AxleRear1"}) {
            // Each call adds to the same list, so the four names together must give four axles.
            CollectNamed(model, name, axles);
        }
        ASSERT_EQ(axles.size(), 4u);
        for (GameObject* axle : axles) {
            // An axle spans both rails of standard gauge (rail centres 0.7175 either side).
            const glm::vec3 size = axle->transform().lossyScale();
            // The axle's length lies along its own y, so half of it is the reach to each side: 1.6
            // long reaches 0.8 and passes. That holds for both rails only if the axle is centred,
            // which the next line checks.
            EXPECT_GT(size.y / 2, 0.7175f);
            EXPECT_NEAR(axle->transform().position().x, 0.0f, 1e-4f);
        }
        scene.DestroyNow(model);
    }
}

// The gallery scene lines up every model; a model missing from it means the generator was not
// run after a model was added.
TEST_F(ModelTemplates, GallerySceneShowsEveryModel) {
    ASSERT_NO_THROW(platform::LoadSceneFile(scene, "scenes/model_gallery"));
    GameObject* gallery = scene.Find("Gallery");
    ASSERT_NE(gallery, nullptr);
    size_t models = 0;
    for (const char* folder : {"scenery", "signs", "cars", "trains"}) {
        models += TemplateIds(folder).size();
    }
    // Counts direct children, so the gallery object must hold one child per model file and nothing
    // else. The total comes from the folders, so adding a template without rebuilding the gallery
    // fails here.
    EXPECT_EQ(gallery->transform().childCount(), static_cast<int32_t>(models));
    EXPECT_NE(scene.Find("GalleryCamera"), nullptr);
}

}  // namespace
