// The real game in a window with sound: a driver that opens a device (SDL's
// dummy output, paced like a sound card) plays and reports its onset
// figures; a driver that cannot open one costs one log line, and the game
// plays on and exits cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/testing/harness.h"
#include "tests/support/run_game.h"

namespace {

int CountLines(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

class SoundDevice : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    had_ = old != nullptr;
    if (old) old_ = old;
    folder_ = engine::MakeTempFolder("stillstep-device-");
  }
  void TearDown() override {
    if (had_) {
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    engine::RemoveFolder(folder_);
  }
  testing_support::GameRun Run(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    return testing_support::RunGame("--frames 240 --autoplay --size 270x480 --network online --data-dir " + folder_);
  }
  bool had_ = false;
  std::string old_, folder_;
};

TEST_F(SoundDevice, NoDeviceIsOneLineAndTheGamePlaysOn) {
  const testing_support::GameRun run = Run("no-such-driver");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(CountLines(run.out, "audio: no sound device"), 1) << run.out;
  EXPECT_EQ(CountLines(run.out, "event to first rendered sample"), 0) << run.out;
}

TEST_F(SoundDevice, AnOpenDeviceTimesItsOnsets) {
  const testing_support::GameRun run = Run("dummy");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(CountLines(run.out, "audio: dummy"), 1) << run.out;
  EXPECT_EQ(CountLines(run.out, "event to first rendered sample"), 1) << run.out;
}

}  // namespace
