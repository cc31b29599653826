// The director's enumerations: its states, the slots of the scene-supplied
// canvases and UI elements, and the columns of a stage table.
//
// The UI slots name only some of the 38 elements; the rest are reached by
// offset from a named slot (result counts at TEXT_DISTANCE + 1 + level, the
// stars at IMAGE_SPEED_STAR00 + k and IMAGE_ABILITY_STAR00 + k).
#pragma once

namespace game {

// The director's states. IS_SPLASH is only the value before start-up.
enum class GAME_STATUS : int {
  IS_SPLASH = 0,
  IS_TITLE = 1,
  IS_GAME_READY = 2,
  IS_GAME_MAIN = 3,
  IS_GAME_CLEAR = 4,
  IS_PLAYER_FAIL = 5,
  IS_GAME_OVER = 6,
  IS_SKIN_SELECT = 7,
};

// Slots of GameMain::canvas.
enum class CANVAS_NAME : int {
  IS_SPLASH = 0,
  IS_TITLE = 1,
  IS_GAME_MAIN = 2,
  IS_RESULT = 3,
  IS_STATUS = 4,
  IS_SKIN_SELECT = 5,
};
inline constexpr int kCanvasSlots = 6;

// Slots of GameMain::ui.
enum class UI_NAME : int {
  TEXT_GAME_START = 0,
  TEXT_DISTANCE = 1,
  // 2 to 10: count of evaluation level k at 2 + k
  TEXT_CLAIM = 11,
  TEXT_RESULT = 12,
  IMAGE_HAPTIC_OFF = 13,
  BUTTON_SKIN_OK = 14,
  BUTTON_SKIN_PURCHASE = 15,
  TEXT_SKIN_PRICE = 16,
  TEXT_COIN = 17,
  TEXT_STAGE = 18,
  IMAGE_ABILITY_MASK = 19,
  IMAGE_ABILITY_GAUGE = 20,
  IMAGE_SPEED_STAR00 = 21,    // 21 to 25
  IMAGE_ABILITY_STAR00 = 26,  // 26 to 30
  TEXT_ABILITY_TYPE = 31,
  IMAGE_WINDOW = 32,
  IMAGE_ABILITY_ICON1 = 33,
  IMAGE_ABILITY_ICON2 = 34,
  IMAGE_TITLE_LOGO1 = 35,
  IMAGE_TITLE_LOGO2 = 36,
  IMAGE_NETWORK_CHECK = 37,
};
inline constexpr int kUiSlots = 38;

// Columns of a stage-table row.
enum class STAGE_DATA : int {
  IS_DISTANCE = 0,
  IS_OBJNAME = 1,
  IS_START = 2,
  IS_PARAM1 = 3,
  IS_PARAM2 = 4,
  IS_MIRROR = 5,
};
inline constexpr int kStageColumns = 6;

constexpr int Slot(UI_NAME n) { return static_cast<int>(n); }
constexpr int Slot(CANVAS_NAME n) { return static_cast<int>(n); }

// "IS_TITLE" etc., for logs and the run report.
const char* StatusName(GAME_STATUS s);

}  // namespace game
