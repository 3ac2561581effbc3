#include "traffic/fault_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_flow/game_state.h"
#include "localization/localization_manager.h"
#include "support/world.h"
#include "traffic/interactive_obstacle.h"

namespace {

using game::DangerType;
using game::FaultKind;
using game::Language;
using game::LocalizationManager;

// A road object in a lane: its lane, its place across the lanes and its direction.
struct Placed {
    int32_t path;
    float turningTimer;
    bool rideForward;
};

struct CollisionCase {
    const char* name;
    Placed driver;
    Placed other;
    FaultKind kind;
    // Every message shown for the kind holds the first word and never the second (empty: no
    // such word), in English and in Polish.
    const char* english;
    const char* notEnglish;
    const char* polish;
    const char* notPolish;
};

// Every text the summary can show for the fault, gathered over many draws.
std::set<std::string> Shown(DangerType fault, FaultKind kind) {
    std::set<std::string> texts;
    for (int32_t i = 0; i < 100; ++i) {
        texts.insert(game::GameState::LoseMessage(fault, kind));
    }
    return texts;
}

class FaultMessages : public testing::Test {
protected:
    FaultMessages()
        : strings(world.scene.CreateObject("Strings").AddComponent<LocalizationManager>()) {}
    ~FaultMessages() override { LocalizationManager::selectedLanguage = Language::PL; }

    platform_test::World world;
    LocalizationManager& strings;
};

TEST_F(FaultMessages, EachKindOfCollisionIsToldApartAndGetsTheAdviceWrittenForIt) {
    const CollisionCase cases[] = {
        // Into the back of a car ahead, both settled in the right-hand lane.
        {"rear-end", {0, 0.0f, true}, {0, 0.0f, true}, FaultKind::RearEnd, "", "lane", "", "pas"},
        // Into a car ahead while following it in the passing lane.
        {"rear-end in the left lane",
         {1, 1.0f, true},
         {1, 1.0f, true},
         FaultKind::RearEnd,
         "",
         "lane",
         "",
         "pas"},
        // Halfway into the left lane, where a car drives the same way.
        {"lane change",
         {1, 0.4f, true},
         {1, 1.0f, true},
         FaultKind::LaneChange,
         "lane",
         "Head-on",
         "pas",
         "czołow"},
        // Settled, but a car beside that was being cut in on.
        {"cut in",
         {0, 0.0f, true},
         {1, 0.7f, true},
         FaultKind::LaneChange,
         "lane",
         "Head-on",
         "pas",
         "czołow"},
        // Out in the oncoming lane to pass, and meeting a car coming the other way.
        {"head-on while passing",
         {1, 1.0f, true},
         {1, 1.0f, false},
         FaultKind::Oncoming,
         "Head-on",
         "",
         "czołow",
         ""},
        {"head-on while pulling out",
         {1, 0.5f, true},
         {1, 1.0f, false},
         FaultKind::Oncoming,
         "Head-on",
         "",
         "czołow",
         ""},
    };
    const auto has = [](const std::string& text, const char* word) {
        return text.find(word) != std::string::npos;
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& driver = world.scene.CreateObject("Driver").AddComponent<game::InteractiveObstacle>();
        auto& other = world.scene.CreateObject("Other").AddComponent<game::InteractiveObstacle>();
        driver.pathNumber = c.driver.path;
        driver.turningTimer = c.driver.turningTimer;
        driver.rideForward = c.driver.rideForward;
        other.pathNumber = c.other.path;
        other.turningTimer = c.other.turningTimer;
        other.rideForward = c.other.rideForward;
        EXPECT_EQ(game::ClassifyCollision(driver, other), c.kind);

        struct Words {
            Language language;
            const char* have;
            const char* never;
        };
        for (const Words& words : {Words{Language::EN, c.english, c.notEnglish},
                                   Words{Language::PL, c.polish, c.notPolish}}) {
            const Language language = words.language;
            LocalizationManager::ChangeLanguage(language);
            const std::set<std::string> shown = Shown(DangerType::CollisionWithCar, c.kind);
            EXPECT_GE(shown.size(), 2u) << "one of several fitting texts is drawn";
            for (const std::string& text : shown) {
                EXPECT_TRUE(has(text, words.have)) << text;
                EXPECT_TRUE(*words.never == '\0' || !has(text, words.never)) << text;
            }
            // The advice for the other kinds never shows for this one.
            for (const FaultKind otherKind :
                 {FaultKind::RearEnd, FaultKind::LaneChange, FaultKind::Oncoming}) {
                if (otherKind == c.kind) {
                    continue;
                }
                for (const std::string& text : Shown(DangerType::CollisionWithCar, otherKind)) {
                    EXPECT_EQ(shown.count(text), 0u) << text;
                }
            }
        }
    }
}

// The zone where stopping is a fault is the zebra between the stop lines of a traffic light:
// its message speaks of that, never of a junction. A fault without kinds keeps all its texts.
TEST_F(FaultMessages, OtherFaultsGetTextsThatFitWhereTheyHappen) {
    struct Case {
        DangerType fault;
        const char* mustHave;
        const char* mustNotHave;
        size_t texts;
    };
    const Case cases[] = {
        {DangerType::StoppingBetweenLines, "stop line", "junction", 2},
        {DangerType::CrossingLineDuringDanger, "crossing", "junction", 2},
        {DangerType::CollisionWithCar, "", "junction", 6},
    };
    LocalizationManager::ChangeLanguage(Language::EN);
    for (const Case& c : cases) {
        SCOPED_TRACE(game::kDangerTypeNames[static_cast<size_t>(c.fault)]);
        const std::set<std::string> shown = Shown(c.fault, FaultKind::Unspecified);
        EXPECT_EQ(shown.size(), c.texts);
        for (const std::string& text : shown) {
            EXPECT_NE(text.find(c.mustHave), std::string::npos) << text;
            EXPECT_EQ(text.find(c.mustNotHave), std::string::npos) << text;
        }
    }
}

}  // namespace
