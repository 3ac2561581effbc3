/*
 * Fixes the numbers by which languages and texts are known, and ties each text to its key name. An
 * identifier's value is also its index in kLocalizedStringNames, and END supplies the length of
 * that array. Adding a text therefore takes three matching changes: a new value just before END,
 * END raised by one, and the name at the same position in the array.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The languages of the string table; the value is the table's column (EN first).
enum class Language : int32_t { NONE = 0, EN = 1, PL = 2, END = 3 };

// Identifiers of the string table's texts.
enum class LocalizedString : int32_t {
    // The values run from 0 without gaps because they serve as array indexes. Inserting one in the
    // middle shifts the ones after it, and the names must shift with them.
    HOW_TO_PLAY = 0,
    ACHIEVEMENTS = 1,
    CARS = 2,
    CAR = 3,
    TAP_BOTH_SIDES = 4,
    TAP_TWICE = 5,
    TIME = 6,
    DISTANCE = 7,
    SCORE = 8,
    MENU = 9,
    RESUME = 10,
    RESTART = 11,
    ARE_YOU_SURE = 12,
    GAME_OVER_OVERTAKING = 13,
    GAME_OVER_CROSSING_STOPPING = 14,
    GAME_OVER_CRASH = 15,
    GAME_OVER_CROSSING_CRASH = 16,
    GAME_OVER_TRAFFIC_LIGHTS = 17,
    TUTORIAL_SWIPE_RIGHT = 18,
    TUTORIAL_SWIPE_LEFT = 19,
    HOLD_TO_SLOW_DOWN = 20,
    HOLD_TO_SPEED_UP = 21,
    INFO = 22,
    EDUCATIONAL_BOARD_1 = 23,
    EDUCATIONAL_BOARD_2 = 24,
    EDUCATIONAL_BOARD_3 = 25,
    EDUCATIONAL_BOARD_4 = 26,
    EDUCATIONAL_BOARD_5 = 27,
    EDUCATIONAL_BOARD_6 = 28,
    EDUCATIONAL_BOARD_7 = 29,
    GAME_OVER_STOP_SIGN = 30,
    EXIT_GAME = 31,
    ACCELERATE = 32,
    BRAKE = 33,
    TURN_LEFT = 34,
    TURN_RIGHT = 35,
    SCORE_INFO = 36,
    GAME_OVER_CROSSED_LINE = 37,
    // The summary's message for stopping where stopping is a fault.
    GAME_OVER_STOPPING_BETWEEN_LINES = 38,
    // Not a text but one past the last, so it equals the number of texts: 0 to 38 makes 39.
    END = 39,
};

// Works out as 3 + 1 = 4, so an array of this size can be indexed by any Language value, NONE and
// END included.
constexpr int32_t kLanguageSlots = static_cast<int32_t>(Language::END) + 1;
// Sizes the name array below. One name too many fails to compile, but one too few compiles and
// leaves an empty name at the end.
constexpr int32_t kLocalizedStringCount = static_cast<int32_t>(LocalizedString::END);

// The names as the string table's key column writes them, indexed by value.
constexpr std::array<std::string_view, kLocalizedStringCount> kLocalizedStringNames{
    "HOW_TO_PLAY",
    "ACHIEVEMENTS",
    "CARS",
    "CAR",
    "TAP_BOTH_SIDES",
    "TAP_TWICE",
    "TIME",
    "DISTANCE",
    "SCORE",
    "MENU",
    "RESUME",
    "RESTART",
    "ARE_YOU_SURE",
    "GAME_OVER_OVERTAKING",
    "GAME_OVER_CROSSING_STOPPING",
    "GAME_OVER_CRASH",
    "GAME_OVER_CROSSING_CRASH",
    "GAME_OVER_TRAFFIC_LIGHTS",
    "TUTORIAL_SWIPE_RIGHT",
    "TUTORIAL_SWIPE_LEFT",
    "HOLD_TO_SLOW_DOWN",
    "HOLD_TO_SPEED_UP",
    "INFO",
    "EDUCATIONAL_BOARD_1",
    "EDUCATIONAL_BOARD_2",
    "EDUCATIONAL_BOARD_3",
    "EDUCATIONAL_BOARD_4",
    "EDUCATIONAL_BOARD_5",
    "EDUCATIONAL_BOARD_6",
    "EDUCATIONAL_BOARD_7",
    "GAME_OVER_STOP_SIGN",
    "EXIT_GAME",
    "ACCELERATE",
    "BRAKE",
    "TURN_LEFT",
    "TURN_RIGHT",
    "SCORE_INFO",
    "GAME_OVER_CROSSED_LINE",
    "GAME_OVER_STOPPING_BETWEEN_LINES",
};

}  // namespace game
