/*
 * Checks how content is found in two stages: a list of candidate folders is built from the
 * program's folder and name, then the first candidate that is really a folder is taken. The layout
 * cases pass the first stage's list straight into the second, on real folders under a temporary
 * root that is made and removed for each test. The last test asks for the running test program's
 * own folder, which is where that list would start in a real run.
 */
#include "engine/app/content_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/harness.h"

namespace {

namespace fs = std::filesystem;

// A scratch root in which each case lays out a program and its content.
class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = engine::MakeTempFolder("content-folder-"); }
  void TearDown() override { engine::RemoveFolder(root_); }
  void MakeFolders(const std::vector<std::string>& folders) {
    for (const std::string& f : folders) fs::create_directories(root_ + "/" + f);
  }
  std::string root_;
};

// The installed folder sits beside the program's folder: /opt/game/bin loses its last part and
// gains share/game. A trailing slash must not count as a part, or the second call would look in
// /opt/game/bin/share/game.
TEST_F(ContentFolderTest, NextToTheProgramComesFirstThenTheInstalledFolder) {
  EXPECT_EQ(engine::ContentCandidates("/opt/game/bin", "game"),
            (std::vector<std::string>{"/opt/game/bin/resources", "/opt/game/share/game"}));
  EXPECT_EQ(engine::ContentCandidates("/opt/game/bin/", "game"),
            (std::vector<std::string>{"/opt/game/bin/resources", "/opt/game/share/game"}));
  // No name: the program has no installed folder to look in.
  EXPECT_EQ(engine::ContentCandidates("/opt/game", ""), (std::vector<std::string>{"/opt/game/resources"}));
  // An unknown program folder gives nothing to look in, never the working folder.
  EXPECT_TRUE(engine::ContentCandidates("", "game").empty());
}

TEST_F(ContentFolderTest, TheFirstFolderThatExistsWins) {
  struct Case {
    const char* layout;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::string expected;  // relative to the root; empty: none found
  };
  const std::vector<Case> cases = {
      {"unpacked", {"bin/resources/Scene"}, {}, "bin/resources"},
      {"installed", {"usr/bin", "usr/share/game/Scene"}, {}, "usr/share/game"},
      {"both: the unpacked copy wins", {"usr/bin/resources", "usr/share/game"}, {}, "usr/bin/resources"},
      {"a file named resources is not content", {"usr/bin", "usr/share/game"}, {"usr/bin/resources"}, "usr/share/game"},
      {"another game's content is not ours", {"usr/bin", "usr/share/other"}, {}, ""},
      {"nothing there", {"usr/bin"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    fs::remove_all(root_);
    fs::create_directories(root_);
    MakeFolders(c.folders);
    for (const std::string& f : c.files) std::ofstream(root_ + "/" + f) << "x";
    // Layouts with a usr/bin folder run the program from there. The "unpacked" case has none, so
    // its program folder is bin, whose resources folder was made above.
    const std::string program = fs::exists(root_ + "/usr/bin") ? root_ + "/usr/bin" : root_ + "/bin";
    const std::string found = engine::FirstFolder(engine::ContentCandidates(program, "game"));
    EXPECT_EQ(found, c.expected.empty() ? std::string() : root_ + "/" + c.expected);
  }
}

TEST_F(ContentFolderTest, TheProgramFolderHoldsTheRunningProgram) {
  const std::string folder = engine::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // Linux keeps a link to the running executable at /proc/self/exe, so its file name must exist
  // inside the folder returned.
  EXPECT_TRUE(fs::exists(fs::path(folder) / fs::read_symlink("/proc/self/exe").filename()));
  EXPECT_NE(folder.back(), '/');
}

}  // namespace
