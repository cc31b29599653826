/*
 * Checks the key-value store against real files on disk, each test working in a temporary folder
 * that is removed afterwards. Values are written through one Store and read back through another
 * opened later on the same path, so what is checked is what reached the file. The harsher tests
 * kill a writing process outright or plant damaged bytes at the path before opening. Open is
 * expected to recover from such damage and to report through MovedAside where the old file went.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Store;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = engine::MakeTempFolder("stillstep-store-");
    ASSERT_FALSE(dir_.empty());
    path_ = dir_ + "/progress.db";
  }
  void TearDown() override { engine::RemoveFolder(dir_); }
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_, path_;
};

TEST_F(StoreTest, GetSetHasAcrossReopen) {
  {
    // The inner block destroys this store before the path is opened again, so the checks further
    // down read from the file, not from memory.
    auto store = Store::Open(path_);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("COIN"));
    // The second argument is what comes back for a key that was never set.
    EXPECT_EQ(store->GetInt("COIN", 83886080), 83886080);
    EXPECT_TRUE(store->SetInt("COIN", 999999));
    EXPECT_TRUE(store->SetInt("STAGE", 1));
    EXPECT_TRUE(store->SetInt("STAGE", 2));  // overwrite
    EXPECT_TRUE(store->SetInt("LOCK04", INT32_MIN));
    EXPECT_TRUE(store->SetInt("HAPTIC", INT32_MAX));
  }
  auto store = Store::Open(path_);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->HasKey("COIN"));
  EXPECT_EQ(store->GetInt("COIN"), 999999);
  EXPECT_EQ(store->GetInt("STAGE"), 2);
  EXPECT_EQ(store->GetInt("LOCK04"), INT32_MIN);
  EXPECT_EQ(store->GetInt("HAPTIC"), INT32_MAX);
  EXPECT_TRUE(store->DeleteKey("COIN"));
  EXPECT_FALSE(store->HasKey("COIN"));
}

TEST_F(StoreTest, KeysAreDataNotSql) {
  auto store = Store::Open(path_);
  ASSERT_TRUE(store);
  // Pasted into a quoted SQL literal, this key would end the literal after x and run the DROP. The
  // later SKIN write shows the table is still there, and the missing key x shows the name was not
  // cut at the quote.
  const std::string nasty = "x'); DROP TABLE kv; --";
  EXPECT_TRUE(store->SetInt(nasty, 5));
  EXPECT_TRUE(store->SetInt("SKIN", 3));
  EXPECT_EQ(store->GetInt(nasty), 5);
  EXPECT_EQ(store->GetInt("SKIN"), 3);
  EXPECT_FALSE(store->HasKey("x"));
}

// The child sets keys one by one and tells the parent after each returns;
// the parent kills it with SIGKILL mid-stream. Every key reported must be there.
TEST_F(StoreTest, ValuesSurviveSigkillRightAfterSet) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto store = Store::Open(path_);
    // The child leaves through _exit so that it never runs the test runner's exit handlers, which
    // fork copied along with everything else.
    if (!store) _exit(3);
    for (int i = 0;; ++i) {
      store->SetInt("K" + std::to_string(i), i * 7);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      // The loop has no other normal end, so this also bounds it should the parent's signal come
      // late.
      if (i == 40) raise(SIGKILL);  // also die on our own right after a set
    }
  }
  // While the parent held its own write end open, read would block after the child's death instead
  // of reporting the end of the pipe.
  close(fds[1]);
  int last = -1, value;
  while (read(fds[0], &value, sizeof value) == sizeof value) {
    last = value;
    // Reading goes on after the kill to drain reports already in the pipe, so last can end
    // anywhere from 25 to 40.
    if (last == 25) kill(child, SIGKILL);  // kill while it is writing the next ones
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child should have been killed";
  ASSERT_GE(last, 25);
  auto store = Store::Open(path_);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->MovedAside().empty());
  // K0 holds 0, so the default of -1 tells a lost key from a stored zero.
  for (int i = 0; i <= last; ++i) EXPECT_EQ(store->GetInt("K" + std::to_string(i), -1), i * 7) << i;
}

TEST_F(StoreTest, DamagedFileIsMovedAsideNeverDeleted) {
  struct Case {
    const char* name;
    std::string content;
  };
  std::string realDb;
  {
    auto store = Store::Open(path_);
    ASSERT_TRUE(store);
    for (int i = 0; i < 200; ++i) store->SetInt("KEY" + std::to_string(i), i);
  }
  {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    realDb = b.str();
  }
  std::filesystem::remove(path_);
  // A database whose pages after the first are overwritten.
  std::string scrambled = realDb;
  for (size_t i = 4096; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(i * 31);
  const Case cases[] = {
      {"not a database", "this is not a database, just text\n"},
      {"garbage header", std::string(8192, '\x5a')},
      {"scrambled pages", scrambled},
  };
  for (const Case& c : cases) {
    // Also clears the file moved aside by the previous case.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
    std::ofstream(path_, std::ios::binary) << c.content;
    std::unique_ptr<Store> store;
    std::string logged;
    {
      const test_support::LogCapture log;
      store = Store::Open(path_);
      logged = log.Text();
    }
    ASSERT_TRUE(store) << c.name;
    ASSERT_FALSE(store->MovedAside().empty()) << c.name;
    EXPECT_NE(logged.find(store->MovedAside()), std::string::npos) << "the log names where it went: " << logged;
    // The old bytes are kept whole under the new name.
    std::ifstream aside(store->MovedAside(), std::ios::binary);
    std::ostringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), c.content) << c.name;
    // And a fresh store works.
    EXPECT_FALSE(store->HasKey("KEY1"));
    EXPECT_TRUE(store->SetInt("COIN", 5));
    EXPECT_EQ(store->GetInt("COIN"), 5);
  }
}

TEST_F(StoreTest, CreatesItsFolder) {
  auto store = Store::Open(dir_ + "/a/b/progress.db");
  ASSERT_TRUE(store);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/a/b/progress.db"));
}

}  // namespace
