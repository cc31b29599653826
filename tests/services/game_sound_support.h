// What the game sound tests share: the frames of sound in a game frame, and
// the director's GameSound.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "services/game_sound.h"
#include "support/game_fixture.h"

namespace game {

inline constexpr int64_t kBlock = 800;  // frames of sound in one 1/60 s game frame

inline GameSound& Sound(GameFixture& g) {
  GameSound* s = g.Director().GetObject().GetComponent<GameSound>();
  EXPECT_NE(s, nullptr);
  return *s;
}

}  // namespace game
