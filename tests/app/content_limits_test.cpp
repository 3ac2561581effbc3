// Authored numbers out of their bounds, and content paths that try to leave the content folder,
// each refused by the loader that reads them with the file and the JSON pointer of the value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/app_setup.h"
#include "platform/animation/animation_set.h"
#include "platform/content_loader.h"
#include "platform/template_library.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite_library.h"
#include "presentation/resources_manager.h"
#include "road/segment_catalogue.h"
#include "traffic/car_pool.h"

namespace {

namespace fs = std::filesystem;
using platform::ContentError;
using platform::TemplateLibrary;

// One bad input and the error it must cause. The pointer is compared whole, while words is only a
// part of the message. json may be null where the test builds or carries the input itself, as
// ExpectRefused never reads it. The struct owns no text, so strings passed by c_str() have to
// outlive it.
struct Refusal {
    const char* name;
    const char* json;
    const char* pointer;
    const char* words;
};

// Runs load and requires it to throw a ContentError that names this file and pointer. Another kind
// of exception is not caught here and fails the test through GoogleTest, so a row with malformed
// JSON cannot pass as a refusal.
void ExpectRefused(const Refusal& c, const std::string& file, const std::function<void()>& load) {
    SCOPED_TRACE(c.name);
    try {
        load();
        // Reached only when load returned without throwing, that is, when the bad value was let
        // through.
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), file);
        EXPECT_EQ(error.pointer(), c.pointer) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
    }
}

// Gives each test a fresh content folder on disk and points the shared TemplateLibrary at it. The
// library outlives the fixture, so its root is put back afterwards.
class ContentLimits : public testing::Test {
protected:
    // Done once for the whole suite and before any template is added, because the templates below
    // name component types such as BoxCollider.
    static void SetUpTestSuite() { app::RegisterComponentTypes(); }
    void SetUp() override {
        base_ = fs::path(std::getenv("XDG_DATA_HOME")) / "limits";
        // Leftovers of an earlier test or run go first: creating a symbolic link throws if its
        // name is already taken. remove_all deletes links themselves and does not follow them.
        fs::remove_all(base_);
        root_ = base_ / "content";
        fs::create_directories(root_);
        // The outside folder lies beside content, not in it, and its files really exist. A refusal
        // below therefore comes from where the path leads and not from a missing file.
        Write(base_ / "outside" / "x.json", R"({"name": "Outside"})");
        Write(base_ / "outside" / "secret.csv", "key,en\nSWORDFISH,the second line\n");
        Write(root_ / "templates" / "real.json", R"({"name": "Real"})");
        // A relative link target counts from the folder that holds the link, so link_out leads to
        // base_/outside, and link_in to the templates folder inside content.
        fs::create_directory_symlink("../outside", root_ / "link_out");
        fs::create_directory_symlink("templates", root_ / "link_in");
        // The library is cleared with each change of root, here and in TearDown, so that a
        // template taken from one folder is not found while another is in use.
        TemplateLibrary::Instance().Clear();
        TemplateLibrary::Instance().loader().SetRoot(root_);
    }
    // Later tests in the same process read through this same loader, so they must find the default
    // root again and none of the templates added here.
    void TearDown() override {
        TemplateLibrary::Instance().Clear();
        TemplateLibrary::Instance().loader().SetRoot(platform::ContentLoader::DefaultRoot());
    }
    // Creates the parent folders first, since ofstream does not. The stream is a temporary, closed
    // at the end of its statement, so the next line can already read the file. An existing file is
    // overwritten, which lets a loop reuse one name.
    static void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every template goes in under one name, so errors are expected from "test/bounds.json",
    // although no such file is on disk. Tests add several good templates in a row, so adding under
    // a used name has to work.
    static void AddTemplate(const char* json) {
        TemplateLibrary::Instance().Add("test/bounds", nlohmann::json::parse(json));
    }
    fs::path base_;
    fs::path root_;
};

TEST_F(ContentLimits, ComponentNumbersOutOfTheirKindsRangeAreRefusedAtTheirPointer) {
    // Each row breaks one value, and the pointer goes down to the array element: the middle number
    // of size is /components/0/size/1. Some values fit their type and are still out of range, such
    // as 1e38 for a float or 2147483647 for a 32-bit integer. Others are lost in narrowing: 1e39
    // is above the largest float, and 1e-320 becomes 0. The long ribbon covers 10000 units at 0.02
    // per dash and gap, which makes about 500000 dashes against the 4096 allowed.
    const Refusal cases[] = {
        {"negative obstacle length",
         R"({"components": [{"type": "InteractiveObstacle", "ObstacleLength": -4}]})",
         "/components/0/ObstacleLength", "a length from 0 to 10000"},
        {"collider of 2^31",
         R"({"components": [{"type": "BoxCollider", "size": [1, 2147483648, 1]}]})",
         "/components/0/size/1", "a length from 0 to 10000"},
        {"collider far away", R"({"components": [{"type": "BoxCollider", "center": [0, 0, 1e7]}]})",
         "/components/0/center/2", "a coordinate from -100000 to 100000"},
        {"ribbon point at 1e7",
         R"({"components": [{"type": "MeshRenderer", "mesh": "ribbon", "width": 0.2, "dash": [1.5, 1],
             "points": [[0, 0, 0], [0, 0, 1e7]]}]})",
         "/components/0/points/1/2", "a coordinate"},
        {"ribbon point at 1e30",
         R"({"components": [{"type": "MeshRenderer", "mesh": "ribbon", "width": 0.2,
             "points": [[0, 0, 0], [1e30, 0, 0]]}]})",
         "/components/0/points/1/0", "a coordinate"},
        {"ribbon of a million dashes",
         R"({"components": [{"type": "MeshRenderer", "mesh": "ribbon", "width": 0.2,
             "dash": [0.01, 0.01], "points": [[0, 0, -5000], [0, 0, 5000]]}]})",
         "/components/0/dash", "more than 4096 dashes"},
        {"dash of 1e-320 flushed to 0",
         R"({"components": [{"type": "MeshRenderer", "mesh": "ribbon", "width": 0.2,
             "dash": [1e-320, 1], "points": [[0, 0, 0], [0, 0, 10]]}]})",
         "/components/0/dash/0", "1.2e-38"},
        {"negative ribbon width",
         R"({"components": [{"type": "MeshRenderer", "mesh": "ribbon", "width": -1,
             "points": [[0, 0, 0], [0, 0, 10]]}]})",
         "/components/0/width", "a length"},
        {"colour channel below 0",
         R"({"components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.5, -1, 0.5]}]})",
         "/components/0/color/1", "a colour channel from 0 to 16"},
        {"colour channel of 1e39 in a palette colour",
         R"({"components": [{"type": "ResourcesManager", "StarOnColor": [1, 1e39, 1]}]})",
         "/components/0/StarOnColor/1", "32-bit float"},
        {"material float of 1e38",
         R"({"components": [{"type": "PostEffectScript", "mat": {"floats": {"_Contrast": 1e38}}}]})",
         "/components/0/mat/floats/_Contrast", "a number from -1e+06 to 1e+06"},
        {"speed of 1e7", R"({"components": [{"type": "CarController", "maxSpeed": 1e7}]})",
         "/components/0/maxSpeed", "a number from -1e+06 to 1e+06"},
        {"whole number of 2^31 - 1",
         R"({"components": [{"type": "InteractiveObstacle", "pathNumber": 2147483647}]})",
         "/components/0/pathNumber", "an integer from -1000000 to 1000000"},
        {"scale of 1e5", R"({"scale": [1, 100000, 1]})", "/scale/1", "a scale from -1000 to 1000"},
        {"one number for the scale", R"({"scale": -5000})", "/scale", "a scale"},
        {"rotation of 1e9", R"({"rotation": [0, 1e9, 0]})", "/rotation/1", "an angle from -3600"},
        {"lane point of a bezier far away",
         R"({"components": [{"type": "Bezier", "points": [{"point": [0, 0, 0], "helper1": [0, 0, 0],
             "helper2": [0, 2e5, 0]}]}]})",
         "/components/0/points/0/helper2/1", "a coordinate"},
    };
    for (const Refusal& c : cases) {
        ExpectRefused(c, "test/bounds.json", [&] { AddTemplate(c.json); });
    }
    // At the edges the same fields load.
    EXPECT_NO_THROW(AddTemplate(R"({"scale": 1000, "rotation": [0, -3600, 0], "components": [
        {"type": "BoxCollider", "size": [0, 10000, 1], "center": [-100000, 0, 1e-30]},
        {"type": "InteractiveObstacle", "ObstacleLength": 0, "pathNumber": -1000000},
        {"type": "MeshRenderer", "mesh": "ribbon", "width": 10000, "color": [16, 0, 1],
         "dash": [1, 1], "points": [[0, 0, 0], [0, 0, 8192]]}]})"));
}

// Nesting multiplies what a template builds: the objects and the weight of nested templates
// count where they are placed.
TEST_F(ContentLimits, WhatOneTemplateBuildsIsBoundedNestedTemplatesIncluded) {
    // Joins count copies with commas between them and none at the end, which JSON would not
    // accept. A count of 0 gives an empty string, and so an empty list.
    const auto copies = [](const std::string& item, int32_t count) {
        std::string list;
        for (int32_t i = 0; i < count; ++i) {
            list += (i > 0 ? "," : "") + item;
        }
        return list;
    };
    // 4096 dashes of a metre, each weighing four: about 16,400 a copy.
    Write(root_ / "templates" / "dashes.json",
          R"({"components": [{"type": "MeshRenderer", "mesh": "ribbon", "width": 0.1,
              "dash": [1, 1], "points": [[0, 0, 0], [0, 0, 8190]]}]})");
    // 99 empty children and the root make 100 objects in each copy.
    Write(root_ / "templates" / "hundred.json", R"({"children": [)" + copies("{}", 99) + "]}");
    // Fifteen copies weigh about 246,000, under the limit of 262,144. In sixteen, the dashes alone
    // come to 16 x 4096 x 4 = 262,144, exactly the limit, and what else a copy weighs takes the
    // total past it.
    const std::string dashes15 =
        R"({"children": [)" + copies(R"({"template": "templates/dashes"})", 15) + "]}";
    const std::string dashes16 =
        R"({"children": [)" + copies(R"({"template": "templates/dashes"})", 16) + "]}";
    // Forty copies and the outer root are 4001 objects, within 4096.
    const std::string hundreds40 =
        R"({"children": [)" + copies(R"({"template": "templates/hundred"})", 40) + "]}";
    // With the 41st copy the total is 4101, so the error points at the child with index 40, the
    // one that passes the limit.
    const std::string hundreds41 =
        R"({"children": [)" + copies(R"({"template": "templates/hundred"})", 41) + "]}";
    // The root counts too. With children 0 to 4094 the template has 4096 objects, so the child at
    // index 4095 is the first one too many.
    const std::string flat = R"({"children": [)" + copies("{}", 4096) + "]}";
    // The accepted neighbours show that a single further copy causes the refusals below, not the
    // nested templates themselves.
    EXPECT_NO_THROW(AddTemplate(dashes15.c_str()));
    EXPECT_NO_THROW(AddTemplate(hundreds40.c_str()));
    const Refusal cases[] = {
        {"nested dashes past the weight", dashes16.c_str(), "/children/15/template",
         "weighs more than 262144"},
        {"nested objects past the count", hundreds41.c_str(), "/children/40/template",
         "more than 4096 objects"},
        {"one object past the count", flat.c_str(), "/children/4095", "at most 4096 objects"},
    };
    for (const Refusal& c : cases) {
        ExpectRefused(c, "test/bounds.json", [&] { AddTemplate(c.json); });
    }
}

TEST_F(ContentLimits, CarPoolLengthsAreCheckedAfterNarrowingToAFloat) {
    // A length is a double in the JSON and a float in the pool. 1e-320 is above 0 as a double but
    // 0 as a float, so a check made before the conversion would let a car of length 0 through.
    // 1e39 is past the largest float, about 3.4e38.
    const Refusal cases[] = {
        {"beyond the float range", R"({"Cars": [{"car": "templates/real", "length": 1e39}]})",
         "/Cars/0/length", "32-bit float"},
        {"flushed to zero", R"({"Cars": [{"car": "templates/real", "length": 1e-320}]})",
         "/Cars/0/length", "1.2e-38"},
        {"zero", R"({"Cars": [{"car": "templates/real", "length": 0}]})", "/Cars/0/length",
         "above 0"},
        {"negative", R"({"Cars": [{"car": "templates/real", "length": -3}]})", "/Cars/0/length",
         "a length"},
        {"longer than any road", R"({"Cars": [{"car": "templates/real", "length": 20000}]})",
         "/Cars/0/length", "a length from 0 to 10000"},
    };
    for (const Refusal& c : cases) {
        // The JSON is parsed here and handed over, so "pool.json" serves only as the name that
        // errors carry.
        ExpectRefused(c, "pool.json",
                      [&] { game::CarPool::Parse(nlohmann::json::parse(c.json), "pool.json"); });
    }
    const game::CarPool pool = game::CarPool::Parse(
        nlohmann::json::parse(R"({"Cars": [{"car": "templates/real", "length": 4.5}]})"),
        "pool.json");
    // 4.5 has an exact float form, so plain equality is enough. at() throws on an empty pool
    // instead of reading past its end.
    EXPECT_EQ(pool.Cars.at(0).length, 4.5f);
}

TEST_F(ContentLimits, IconsAndAnimationsKeepTheirCountsAndValuesInBounds) {
    const Refusal icons[] = {
        {"star of 2^31 - 1 points",
         R"({"shapes": [{"star": [64, 64, 60, 30], "points": 2147483647, "fill": "#ffffff"}]})",
         "/shapes/0/points", "an integer from 3 to 2048"},
        {"star of 2 points",
         R"({"shapes": [{"star": [64, 64, 60, 30], "points": 2, "fill": "#ffffff"}]})",
         "/shapes/0/points", "an integer from 3 to 2048"},
    };
    for (const Refusal& c : icons) {
        // Kept in a variable outside the lambda so that it outlives the reader and the painter
        // made from it.
        const nlohmann::json recipe = nlohmann::json::parse(c.json);
        ExpectRefused(c, "icon.json", [&] {
            platform::IconPainter(platform::JsonReader("icon.json", recipe), 128);
        });
    }
    // Keys are checked number by number, so the pointer ends in the index within value. The
    // rotation of 3.6e8 degrees is a million turns of 360.
    const Refusal animations[] = {
        {"position far away",
         R"({"states": [{"name": "Open", "length": 1, "tracks": [{"property": "localPosition",
             "keys": [{"time": 0, "value": [0, 3e5, 0]}]}]}]})",
         "/states/0/tracks/0/keys/0/value/1", "a coordinate"},
        {"rotation of a million turns",
         R"({"states": [{"name": "Open", "length": 1, "tracks": [{"property": "localRotation",
             "keys": [{"time": 0, "value": [0, 0, 3.6e8]}]}]}]})",
         "/states/0/tracks/0/keys/0/value/2", "an angle"},
        {"length beyond any number",
         R"({"states": [{"name": "Open", "length": 1e30, "tracks": []}]})", "/states/0/length",
         "a number from"},
    };
    for (const Refusal& c : animations) {
        // AnimationSet::Parse reads through the loader, so each row has to be on disk. All rows
        // share one file name and expect different pointers, so the file must be read anew each
        // time. Names are given without ".json", while errors show it.
        Write(root_ / "animations" / "bad.json", c.json);
        ExpectRefused(c, "animations/bad.json", [&] {
            platform::AnimationSet::Parse("animations/bad", TemplateLibrary::Instance().loader());
        });
    }
}

TEST_F(ContentLimits, NamesFromContentThatLeaveTheFolderAreRefusedWhereTheyAreWritten) {
    // An absolute path is known only at run time, so its row below has a null json and the loop
    // builds the text. The extension is left off, as in other template names.
    const std::string outside = (base_ / "outside" / "x").string();
    // Each refusal points at the field that holds the path, also when a component's field names
    // the file. "templates/../../outside/x" begins in a folder that exists inside content and then
    // climbs two levels, so looking at its start alone would not catch it.
    const Refusal templates[] = {
        {"parent folder", R"({"template": "../outside/x"})", "/template", "leads outside"},
        {"absolute", nullptr, "/template", "an absolute path"},
        {"through a link", R"({"template": "link_out/x"})", "/template", "a symbolic link"},
        {"a field naming a template",
         R"({"components": [{"type": "SegmentManager", "carPrefab": "templates/../../outside/x"}]})",
         "/components/0/carPrefab", "leads outside"},
        {"the string table",
         R"({"components": [{"type": "LocalizationManager", "CSVFile": "/etc/shadow"}]})",
         "/components/0/CSVFile", "an absolute path"},
        {"the string table through a link",
         R"({"components": [{"type": "LocalizationManager", "CSVFile": "link_out/secret.csv"}]})",
         "/components/0/CSVFile", "a symbolic link"},
    };
    for (const Refusal& c : templates) {
        // Used only by the row with a null json. It is declared in the loop body so that its
        // c_str() stays valid while ExpectRefused runs the lambda.
        const std::string absolute = R"({"template": ")" + outside + R"("})";
        ExpectRefused(c, "test/bounds.json",
                      [&] { AddTemplate(c.json != nullptr ? c.json : absolute.c_str()); });
    }
    // A link that stays inside the folder is followed.
    AddTemplate(R"({"template": "link_in/real"})");
    // The added template gives no name of its own, so "Real" can only have come from
    // templates/real.json, reached through the link.
    EXPECT_EQ(TemplateLibrary::Instance().Find("test/bounds")->root().name, "Real");

    // json is null because the lambda carries the pool's text itself. The same goes for the
    // catalogue and the car picture below.
    const Refusal pool{"a pool's car", nullptr, "/Cars/0/car", "leads outside"};
    ExpectRefused(pool, "pool.json", [] {
        game::CarPool::Parse(
            nlohmann::json::parse(R"({"Cars": [{"car": "../outside/x", "length": 4}]})"),
            "pool.json");
    });

    // Catalogue entries are counted from the content folder and written with their extension. This
    // one climbs out through the catalogue folder.
    Write(root_ / "catalogue" / "index.json", R"({"files": ["catalogue/../../outside/x.json"]})");
    const Refusal catalogue{"a catalogue file", nullptr, "/files/0", "leads outside"};
    ExpectRefused(catalogue, "catalogue/index.json", [] {
        game::SegmentCatalogue::LoadFrom(TemplateLibrary::Instance().loader(), "catalogue/index");
    });

    // Car picture names count from icons/cars, so it takes three steps up to leave content: to
    // icons, to content, and to the folder above it.
    Write(root_ / "icons" / "cars" / "cars.json",
          R"({"designSize": 16, "pixelsPerUnit": 1, "icons": ["../../../outside/x"]})");
    const Refusal icon{"a car picture", nullptr, "/icons/0", "leads outside"};
    ExpectRefused(icon, "icons/cars/cars.json", [] {
        game::ResourcesManager::LoadCarPictures(TemplateLibrary::Instance().loader());
    });
}

// Car pictures load once per content folder; a second, different folder's pictures replace the
// first's, and a picture handed out before stays valid.
TEST_F(ContentLimits, CarPicturesComeFromTheContentFolderInUse) {
    // Makes a content folder whose picture has the same name each time but a width of the caller's
    // choice, so the width tells which folder a sprite came from. The loader it returns has its
    // own root, and the TemplateLibrary's root stays as it is.
    const auto folderWithPicture = [&](const std::string& name, int32_t width) {
        const fs::path folder = base_ / name;
        Write(folder / "icons" / "cars" / "cars.json",
              R"({"designSize": 16, "pixelsPerUnit": 1, "icons": ["test_car"]})");
        Write(folder / "icons" / "cars" / "test_car.json",
              R"({"size": [)" + std::to_string(width) +
                  R"(, 8], "shapes": [{"rect": [0, 0, 4, 4], "fill": "#ffffff"}]})");
        return platform::ContentLoader(folder);
    };
    const platform::ContentLoader first = folderWithPicture("first", 10);
    const platform::ContentLoader second = folderWithPicture("second", 20);
    game::ResourcesManager::LoadCarPictures(first);
    // The pointer is kept across the second load on purpose, to be read again at the end.
    const platform::Sprite* before = platform::SpriteLibrary::Instance().Find("cars/test_car");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->size.x, 10.0f);
    game::ResourcesManager::LoadCarPictures(second);
    // Looked up again because the earlier pointer goes on leading to the first folder's picture.
    const platform::Sprite* after = platform::SpriteLibrary::Instance().Find("cars/test_car");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->size.x, 20.0f);
    EXPECT_EQ(before->size.x, 10.0f);  // still the old picture, not freed
}

}  // namespace
