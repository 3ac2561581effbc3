/*
 * Builds pairs of game states a player must tell apart and measures how far their colours lie from
 * one another under the listed colour visions. The colours come from three sources: a traffic
 * light instantiated and switched in a test world, colours written in JSON templates and layouts,
 * and icon texels averaged from the sprite texture. Signals() gathers them into a list, together
 * with a flag computed from the same data that says whether a second cue exists. The test then
 * prints one table row per pair and checks it. The fixture's constructor registers component types
 * and loads the UI assets first, because the templates and sprite lookups come after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "hazards/traffic_light_controller.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/template_library.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_color.h"
#include "support/colour_science.h"
#include "support/world.h"

namespace {

using colour::Rgb;
using colour::Vision;

// Two states a player must tell apart are told apart by colour alone when their colours differ
// by at least this CIEDE2000 under a vision; below it, in any vision, the pair needs a second
// cue that does not depend on colour.
constexpr double kDistinctDelta = 10.0;

Rgb FromVec(const glm::vec4& c) {
    return {c.r, c.g, c.b};
}

// A failed parse is recorded without stopping the test, which then carries on with whatever c
// holds; it starts as opaque white. Alpha is dropped by FromVec.
Rgb FromHex(std::string_view hex) {
    glm::vec4 c(1.0f);
    EXPECT_TRUE(platform::ParseHexColor(hex, c)) << hex;
    return FromVec(c);
}

// The colour a tinted icon shows over what it is drawn on: its texels weighted by their ink.
Rgb IconColour(std::string_view sprite, Rgb tint, Rgb behind) {
    const platform::Sprite* found = platform::SpriteLibrary::Instance().Find(sprite);
    EXPECT_NE(found, nullptr) << sprite;
    // EXPECT_NE does not end the function, so this return is what keeps a null sprite from being
    // dereferenced below.
    if (found == nullptr) {
        return behind;
    }
    const platform::UiTexture& texture = *found->texture;
    // uv holds fractions of the texture, so 0.25 of a 512-texel width is column 128. Rounding
    // rather than truncating keeps a float product such as 127.9999 from starting one texel early.
    const int32_t x0 = static_cast<int32_t>(std::lround(found->uv.x * texture.width));
    const int32_t y0 = static_cast<int32_t>(std::lround(found->uv.y * texture.height));
    double r = 0.0, g = 0.0, b = 0.0, weight = 0.0;
    for (int32_t y = 0; y < static_cast<int32_t>(found->size.y); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(found->size.x); ++x) {
            // Texels lie row by row, four bytes apiece with alpha last; the row step is the whole
            // texture's width, not the icon's.
            const uint8_t* t =
                &texture.pixels[(static_cast<size_t>(y0 + y) * texture.width + x0 + x) * 4];
            const double a = t[3] / 255.0;
            // Weighting by alpha stops the colour stored in transparent texels from shifting the
            // mean.
            r += a * t[0] / 255.0 * tint.r;
            g += a * t[1] / 255.0 * tint.g;
            b += a * t[2] / 255.0 * tint.b;
            weight += a;
        }
    }
    // The mean alpha of the cell: two opaque texels in an otherwise clear 2 x 2 cell give weight 2
    // and cover 0.5, so the result is half ink, half backdrop.
    const double cover = weight / (found->size.x * found->size.y);
    // Must come before the divisions by weight. It also catches a cell of zero size, whose cover
    // is not a number.
    if (weight <= 0.0) {
        return behind;
    }
    // The icon's mean ink, laid over its backdrop in the share of the cell it covers.
    return {cover * r / weight + (1.0 - cover) * behind.r,
            cover * g / weight + (1.0 - cover) * behind.g,
            cover * b / weight + (1.0 - cover) * behind.b};
}

// Alpha of the texel at an icon's centre: an outlined shape is empty there, a filled one not.
double CentreInk(std::string_view sprite) {
    const platform::Sprite* found = platform::SpriteLibrary::Instance().Find(sprite);
    // No expectation is needed here, since Signals() also passes both star sprites to IconColour,
    // which records a missing one.
    if (found == nullptr) {
        return -1.0;
    }
    const platform::UiTexture& texture = *found->texture;
    const int32_t x = static_cast<int32_t>(std::lround(found->uv.x * texture.width)) +
                      static_cast<int32_t>(found->size.x / 2.0f);
    // The stars are drawn about a centre a little below the cell's middle.
    const int32_t y = static_cast<int32_t>(std::lround(found->uv.y * texture.height)) +
                      static_cast<int32_t>(found->size.y * 68.0f / 128.0f);
    return texture.pixels[(static_cast<size_t>(y) * texture.width + x) * 4 + 3] / 255.0;
}

// A node of a screen layout by its path of names, or null.
const nlohmann::json* Node(const nlohmann::json& root,
                           std::initializer_list<std::string_view> path) {
    // The root's own name is not part of the path, and an empty path gives the root itself. The
    // result points into root, so the document must outlive it.
    const nlohmann::json* at = &root;
    for (const std::string_view name : path) {
        const nlohmann::json* next = nullptr;
        if (!at->contains("children")) {
            return nullptr;
        }
        for (const nlohmann::json& child : at->at("children")) {
            // There is no break, so among children sharing a name the last one wins. A child
            // without a name compares as an empty string.
            if (child.value("name", "") == name) {
                next = &child;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
    }
    return at;
}

// Accepts null so that a Node() lookup can be passed straight in; a missing node and a missing
// component both come out as null. With several components of one type, the first is returned.
const nlohmann::json* ComponentOf(const nlohmann::json* node, std::string_view type) {
    if (node == nullptr || !node->contains("components")) {
        return nullptr;
    }
    for (const nlohmann::json& component : node->at("components")) {
        if (component.value("type", "") == type) {
            return &component;
        }
    }
    return nullptr;
}

struct Signal {
    std::string pair;
    Rgb first, second;
    std::string cue;  // the second cue, as the player meets it
    bool cueShown;    // the game really gives it
};

class SignalColours : public testing::Test {
protected:
    SignalColours() {
        app::RegisterComponentTypes();
        platform::UiAssets::Instance().Load(platform::ContentLoader());
    }

    // The lamp lit by a phase, its colour, and the names of the marks it shows.
    struct Lit {
        Rgb colour;
        std::vector<std::string> marks;
        float height = 0.0f;
    };
    // The phase and the lamp are passed as member pointers, so one routine serves red, amber and
    // green. Each call instantiates its own traffic light, so no phase is left over from an
    // earlier call.
    Lit LitLamp(void (game::TrafficLightController::*phase)(),
                platform::Ref<platform::Light> game::TrafficLightController::*lamp) {
        platform::GameObject& object = world.scene.Instantiate(
            platform::TemplateLibrary::Instance().Load("templates/hazards/traffic_light"));
        auto* controller = object.GetComponent<game::TrafficLightController>();
        (controller->*phase)();
        const platform::Light& light = *(controller->*lamp).Get();
        // The height is local to the lamp's parent, so comparing two heights relies on the lamps
        // having parents placed alike.
        Lit lit{FromVec(light.color), {}, light.transform().localPosition().y};
        for (const platform::Transform* mark : light.transform().children()) {
            if (mark->gameObject().activeSelf()) {
                lit.marks.push_back(mark->gameObject().name());
            }
        }
        return lit;
    }

    std::vector<Signal> Signals() {
        using game::TrafficLightController;
        std::vector<Signal> signals;
        const Lit red =
            LitLamp(&TrafficLightController::TurnOnRedLight, &TrafficLightController::RedLight);
        const Lit amber = LitLamp(&TrafficLightController::RedToGreenTranition,
                                  &TrafficLightController::YellowLight);
        const Lit green =
            LitLamp(&TrafficLightController::TurnOnGreenLight, &TrafficLightController::GreenLight);
        signals.push_back({"red vs green lamp", red.colour, green.colour,
                           "place (top, bottom) and shape (bar, arrow)",
                           red.height > green.height && !red.marks.empty() &&
                               !green.marks.empty() && red.marks != green.marks});
        // Amber may show no mark at all: a list with one name already differs from an empty list.
        signals.push_back({"red vs amber lamp", red.colour, amber.colour,
                           "place (top, middle) and shape (bar, none)",
                           red.height > amber.height && red.marks != amber.marks});

        const platform::ContentLoader loader;
        const nlohmann::json crossing = loader.LoadJson("templates/hazards/crossing_light.json");
        const nlohmann::json* lens =
            ComponentOf(Node(crossing, {"LampLeft", "Lens"}), "MeshRenderer");
        const nlohmann::json* hood = ComponentOf(Node(crossing, {"HoodLeft"}), "MeshRenderer");
        const auto rgb = [](const nlohmann::json* renderer) {
            const auto c = renderer->at("color");
            return Rgb{c[0].get<double>(), c[1].get<double>(), c[2].get<double>()};
        };
        // Both pointers are checked before rgb dereferences them. Returning here leaves out the
        // later pairs, but the test has already failed.
        if (lens == nullptr || hood == nullptr) {
            ADD_FAILURE() << "the crossing light has no LampLeft/Lens or HoodLeft";
            return signals;
        }
        const nlohmann::json* flasher = ComponentOf(&crossing, "RailwayLightController");
        // A missing interval reads as 0.0 and so counts as not flashing. This checks the
        // template's settings; no flashing is run.
        const bool flashes = flasher != nullptr && flasher->value("leftLight", "") == "LampLeft" &&
                             flasher->value("rightLight", "") == "LampRight" &&
                             flasher->value("timeBetweenFlashes", 0.0) > 0.0;
        signals.push_back({"crossing lamp on vs off", rgb(lens), rgb(hood),
                           "flashing, the two lamps in turn", flashes});

        const nlohmann::json tile = loader.LoadJson("ui/achievement_tile.json");
        const Rgb locked = FromHex("#3a4656");
        const Rgb starTint = FromHex(
            ComponentOf(Node(tile, {"Star"}), "Image")->value("color", std::string("#ffffff")));
        // Both stars get the same tint and backdrop, so the measured difference comes from their
        // texels alone.
        signals.push_back({"star earned vs not", IconColour("icons/star_on", starTint, locked),
                           IconColour("icons/star_off", starTint, locked), "filled star vs outline",
                           CentreInk("icons/star_on") > 0.9 && CentreInk("icons/star_off") < 0.1});

        const nlohmann::json hud = loader.LoadJson("ui/in_game_ui.json");
        const nlohmann::json* pedal = ComponentOf(Node(hud, {"RightPedal"}), "Button");
        const Rgb road = FromHex("#3a3d42");  // the asphalt's grey under the pedals
        const Rgb white = FromHex("#ffffff");
        // Set here rather than read from the layout: a full white texel becomes 0.78 in each
        // channel.
        const Rgb pressedTint{0.78, 0.78, 0.78};
        // The same sprite is measured twice, differing in tint. A missing pressedScale reads as
        // 1.0, which is no shrinking and fails the 0.95 limit, while 0.9 would pass.
        signals.push_back({"pedal pressed vs not", IconColour("icons/pedal_gas", white, road),
                           IconColour("icons/pedal_gas", pressedTint, road), "held pedal shrinks",
                           pedal != nullptr && pedal->value("pressedScale", 1.0) < 0.95});

        const nlohmann::json summary = loader.LoadJson("ui/summary_menu.json");
        const nlohmann::json* fault = ComponentOf(Node(summary, {"Card", "Message"}), "Text");
        const nlohmann::json* success =
            ComponentOf(Node(summary, {"Card", "NewCar", "Label"}), "Text");
        const nlohmann::json* faultIcon =
            ComponentOf(Node(summary, {"Card", "FaultIcon"}), "Image");
        const nlohmann::json* successIcon =
            ComponentOf(Node(summary, {"Card", "NewCar", "Icon"}), "Image");
        // A missing image yields an empty name, which the non-empty checks below turn into a
        // missing cue instead of a null dereference.
        const auto sprite = [](const nlohmann::json* image) {
            return image != nullptr ? image->value("sprite", std::string()) : std::string();
        };
        signals.push_back({"fault vs success message", FromHex(fault->value("color", "#ffffff")),
                           FromHex(success->value("color", "#ffffff")), "warning sign vs star",
                           !sprite(faultIcon).empty() && !sprite(successIcon).empty() &&
                               sprite(faultIcon) != sprite(successIcon)});
        return signals;
    }

    // Being a member, the world is built before the constructor's body runs, and a fresh one
    // exists for each test.
    platform_test::World world;
};

// Every pair of states is told apart by colour in every vision, or by a second cue the game
// really gives. The table printed is the colour difference of each pair in each vision.
TEST_F(SignalColours, EveryPairIsToldApartByColourOrBySomethingElse) {
    std::printf("%-26s %8s %8s %8s %8s  %s\n", "signal pair (CIEDE2000)", "normal", "prot", "deut",
                "trit", "second cue");
    for (const Signal& signal : Signals()) {
        double least = 1e9;
        std::printf("%-26s", signal.pair.c_str());
        for (const Vision vision : colour::kVisions) {
            const double delta = colour::DeltaE2000(signal.first, signal.second, vision);
            // Keeps the worst vision: differences of 40, 6, 5 and 38 leave 5, below kDistinctDelta
            // even though normal sight is far above it.
            least = std::min(least, delta);
            std::printf(" %8.1f", delta);
        }
        std::printf("  %s%s\n", signal.cue.c_str(), signal.cueShown ? "" : " (MISSING)");
        // Non-fatal, so the remaining rows are still measured and printed after a failure.
        EXPECT_TRUE(signal.cueShown) << signal.pair << ": " << signal.cue;
        EXPECT_TRUE(least >= kDistinctDelta || signal.cueShown) << signal.pair;
    }
}

}  // namespace
