// A UI slot the scene does not give is logged once per director: a second
// game (another fixture, a restarted app) reports it again.
#include <gtest/gtest.h>

#include "director/game_main.h"
#include "tests/support/game_fixture.h"
#include "tests/support/log_capture.h"

namespace game {
namespace {

TEST(MissingSlots, EachDirectorLogsAMissingSlotOnce) {
  constexpr int kNoSuchSlot = 9999;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    GameFixture game;
    ASSERT_TRUE(game.Ok());
    game.Step();
    const test_support::LogCapture log;
    EXPECT_EQ(game.Director().Ui(kNoSuchSlot), nullptr);
    EXPECT_EQ(game.Director().Ui(kNoSuchSlot), nullptr);
    EXPECT_EQ(log.Count("no UI element for slot 9999", engine::LogLevel::Error), 1) << log.Text();
  }
}

}  // namespace
}  // namespace game
