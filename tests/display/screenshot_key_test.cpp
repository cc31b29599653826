// The screenshot key in the real game, in a window on the virtual display:
// the S key writes "image.png" into the data folder at the window's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "tests/support/run_game.h"

namespace {

struct PngSize {
  bool ok = false;
  uint32_t width = 0, height = 0;
};

// Width and height from a PNG's header, if the file is one.
PngSize ReadPngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(24);
  if (!in.read(reinterpret_cast<char*>(head.data()), 24)) return {};
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, head.begin())) return {};
  if (std::string(head.begin() + 12, head.begin() + 16) != "IHDR") return {};
  auto be = [&](int at) {
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) | head[at + 3];
  };
  return PngSize{true, be(16), be(20)};
}

TEST(ScreenshotKey, SKeyWritesImagePngAtTheWindowSize) {
  const std::string folder = engine::MakeTempFolder("stillstep-shot-");
  const std::string script = folder + "/keys.txt";
  // Another key first (nothing), then 's' on frame 20.
  std::ofstream(script) << "10 key 116\n20 key 115\n";
  const auto run = testing_support::RunGame("--frames 40 --size 360x640 --network offline --data-dir " + folder +
                                            " --input " + script);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string image = folder + "/image.png";
  ASSERT_TRUE(std::filesystem::exists(image)) << run.out;
  const PngSize size = ReadPngSize(image);
  EXPECT_TRUE(size.ok);
  EXPECT_EQ(size.width, 360u);
  EXPECT_EQ(size.height, 640u);
  // Nothing else was written beside the save file.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "keys.txt" && name.rfind("progress.db", 0) != 0) ++files;
  }
  EXPECT_EQ(files, 1);
  engine::RemoveFolder(folder);
}

TEST(ScreenshotKey, WithoutTheKeyNoImage) {
  const std::string folder = engine::MakeTempFolder("stillstep-shot-");
  const auto run = testing_support::RunGame("--frames 20 --size 360x640 --network offline --data-dir " + folder);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_FALSE(std::filesystem::exists(folder + "/image.png"));
  engine::RemoveFolder(folder);
}

}  // namespace
