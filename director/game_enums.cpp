/*
 * Maps each director state to its enumerator's own spelling as a fixed string, so logs and the run
 * report need no number lookup.
 */
#include "director/game_enums.h"

namespace game {

const char* StatusName(GAME_STATUS s) {
  switch (s) {
    case GAME_STATUS::IS_SPLASH: return "IS_SPLASH";
    case GAME_STATUS::IS_TITLE: return "IS_TITLE";
    case GAME_STATUS::IS_GAME_READY: return "IS_GAME_READY";
    case GAME_STATUS::IS_GAME_MAIN: return "IS_GAME_MAIN";
    case GAME_STATUS::IS_GAME_CLEAR: return "IS_GAME_CLEAR";
    case GAME_STATUS::IS_PLAYER_FAIL: return "IS_PLAYER_FAIL";
    case GAME_STATUS::IS_GAME_OVER: return "IS_GAME_OVER";
    case GAME_STATUS::IS_SKIN_SELECT: return "IS_SKIN_SELECT";
  }
  // Reached only by a value outside the enumeration, such as 8 cast to GAME_STATUS.
  return "?";
}

}  // namespace game
