/*
 * Checks pointer and key edges within and across frames, the replay of a text script into Input,
 * and the errors for bad lines and unusable paths. Within a frame BeginFrame runs first and drops
 * the last frame's edges, then changes arrive by SetPointer, PressKey or InputScript::Apply, and
 * only then are the edges read. Parse and LoadFile return false on failure and fill an
 * engine::Error, whose place, path and message the last two tests compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/testing/harness.h"

namespace {

TEST(InputTest, EdgesPerFrameAndAnySourceHolds) {
  engine::Input in;
  in.BeginFrame();
  in.SetPointer(engine::PointerSource::Mouse, true);
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  // A second source joining or leaving while the first holds changes nothing.
  in.SetPointer(engine::PointerSource::SpaceBar, true);
  in.SetPointer(engine::PointerSource::Mouse, false);
  EXPECT_FALSE(in.GetPointerDown());
  EXPECT_FALSE(in.GetPointerUp());
  EXPECT_TRUE(in.GetPointer());
  in.BeginFrame();
  // The last source holding the pointer lets go here, so this release gives the up edge that the
  // mouse's release did not.
  in.SetPointer(engine::PointerSource::SpaceBar, false);
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_FALSE(in.GetPointer());
  // A tap inside one frame shows both edges.
  in.BeginFrame();
  in.SetPointer(engine::PointerSource::Touch, true);
  in.SetPointer(engine::PointerSource::Touch, false);
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_FALSE(in.GetPointer());
  // A key press lasts only for its frame: the next BeginFrame drops it although no release was
  // sent.
  in.PressKey(115);
  EXPECT_TRUE(in.GetKeyDown(115));
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(115));
}

TEST(InputScriptTest, ReplaysEventsAtTheirFrames) {
  engine::InputScript script;
  engine::Error error;
  // Blank lines and text after # are skipped, and one frame may carry several events, as frame 5
  // does.
  ASSERT_TRUE(script.Parse("# warm up\n2 down\n\n4 up   # release\n5 tap\n5 key 115\n6 move 10.5 20\n", "t", &error))
      << error.Message();
  engine::Input in;
  std::vector<std::string> seen;
  for (long long f = 1; f <= 6; ++f) {
    in.BeginFrame();
    script.Apply(f, in);
    // D is the down edge, H held, U the up edge and K key 115. The tap in frame 5 is over before
    // the read, so it gives D and U without H.
    std::string s = std::to_string(f) + ":" + (in.GetPointerDown() ? "D" : "") + (in.GetPointer() ? "H" : "") +
                    (in.GetPointerUp() ? "U" : "") + (in.GetKeyDown(115) ? "K" : "");
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1:", "2:DH", "3:H", "4:U", "5:DUK", "6:"}));
  EXPECT_EQ(in.PointerPosition(), glm::vec2(10.5f, 20.0f));
  EXPECT_TRUE(script.Finished());
}

TEST(InputScriptTest, MalformedLinesNameTheLine) {
  // In order: an unknown word, a frame number going backwards, a frame below 1, a key without its
  // code, a move with one coordinate, no frame number, and a word left over.
  const char* cases[][2] = {
      {"1 down\n2 jump\n", "line 2"}, {"5 down\n3 up\n", "line 2"}, {"0 down\n", "line 1"},
      {"1 key\n", "line 1"},         {"1 move 3\n", "line 1"},     {"down\n", "line 1"},
      {"1 down extra\n", "line 1"},
  };
  for (const auto& c : cases) {
    engine::InputScript script;
    engine::Error error;
    EXPECT_FALSE(script.Parse(c[0], "script.txt", &error)) << c[0];
    EXPECT_EQ(error.where, c[1]) << c[0];
    EXPECT_EQ(error.path, "script.txt");
  }
}

// Files that are no script: a clear error each, no hang, no exhausted memory.
TEST(InputScriptTest, LoadFileRefusesFoldersEndlessDevicesAndMissingFiles) {
  const std::string folder = engine::MakeTempFolder("stillstep-script-");
  ASSERT_FALSE(folder.empty());
  const std::string good = folder + "/good.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile opens it.
  std::ofstream(good) << "3 down\n9 up\n";
  const struct {
    std::string path;
    const char* expect;
  } cases[] = {
      {folder, "is a folder"},
      {"/dev/zero", "larger than"},
      {folder + "/missing.txt", "No such file"},
  };
  for (const auto& c : cases) {
    engine::InputScript script;
    engine::Error error;
    EXPECT_FALSE(script.LoadFile(c.path, &error)) << c.path;
    EXPECT_EQ(error.path, c.path);
    EXPECT_NE(error.Message().find(c.expect), std::string::npos) << error.Message();
  }
  engine::InputScript script;
  EXPECT_TRUE(script.LoadFile(good, nullptr));
  engine::RemoveFolder(folder);
}

}  // namespace
