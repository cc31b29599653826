// --audio-capture on the real executable: the WAV holds exactly the frames'
// time of sound, headless; a capture that cannot be written stops the start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/testing/harness.h"
#include "support/run_game.h"

namespace {

TEST(AudioCaptureCommand, WritesEveryFramesShareOfTheMix) {
  const std::string folder = engine::MakeTempFolder("stillstep-capture-");
  const std::string wav = folder + "/stage.wav";
  const auto run = testing_support::RunGame("--headless --frames 150 --autoplay --network online --data-dir " + folder +
                                            " --audio-capture " + wav);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  ASSERT_TRUE(std::filesystem::exists(wav));
  // 58 header bytes, then 800 stereo float frames per 1/60 s frame.
  EXPECT_EQ(std::filesystem::file_size(wav), 58u + 150u * 800u * 8u);

  const auto bad = testing_support::RunGame("--headless --frames 10 --data-dir " + folder +
                                            " --audio-capture " + folder + "/missing/dir/x.wav");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.out.find("x.wav"), std::string::npos) << bad.out;
  engine::RemoveFolder(folder);
}

}  // namespace
