// Store faults: which files are moved aside at open (only damaged ones) and
// which are left untouched while the store plays on in memory; writes that
// fail with corruption (a fresh store with every current value) or
// otherwise (kept, retried, told once).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "tests/support/save_file.h"

namespace {

using engine::Store;
using engine::StoreFault;
using testing_support::Faults;
using testing_support::SaveFilePeer;
using Values = std::map<std::string, int64_t>;

// Each test works in its own folder and opens the store through a SQLite file layer whose failures
// are switched on and off through Faults(). That state is shared by the whole process, so it is
// cleared after each test and between table cases.
class StoreFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = engine::MakeTempFolder("stillstep-faults-");
    ASSERT_FALSE(dir_.empty());
    path_ = dir_ + "/progress.db";
    vfs_ = testing_support::RegisterFaultVfs();
  }
  void TearDown() override {
    Faults() = {};
    engine::RemoveFolder(dir_);
  }
  void Reset() {
    Faults() = {};
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
  }
  // Bare names in a set, so a comparison does not depend on directory order and also catches
  // journals or renamed copies left beside the save file.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  // The waits are cut to milliseconds so that the cases with a locked file end quickly. Uses vfs_,
  // so it is valid only after SetUp.
  engine::StoreSettings Settings() const {
    engine::StoreSettings s;
    s.vfs = vfs_;
    s.openWaitMs = 30;
    s.writeWaitMs = 10;
    return s;
  }
  std::string dir_, path_;
  const char* vfs_ = nullptr;
};

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool WriteWithSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  // SQLite can hand back a handle even when opening fails, so it is closed on both paths; closing
  // a null handle does nothing.
  sqlite3_close(db);
  return ok;
}

// Each case builds a file, remembers its bytes, switches on its fault and opens the store. Damage
// must give a renamed, byte-identical copy and a working new file. Anything else must leave the
// bytes alone through the open, a write, a long tick and the close.
TEST_F(StoreFaultsTest, OnlyADamagedFileIsMovedAsideAtOpenAnyOtherFaultLeavesItUntouched) {
  const auto saved = [](const std::string& p) { return testing_support::WriteSaveFile(p, {{"COIN", 1234}, {"STAGE", 6}}); };
  // valuesRead is looked at only when the file stays in place, because the branch for moved files
  // ends before that check.
  const struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;  // the file before the open
    std::function<void()> fault;                   // injected while the store opens and lives
    bool movedAside;
    StoreFault fault_;
    bool valuesRead;  // the store reads the file's values
  } cases[] = {
      {"a file of garbage", [](const std::string& p) { return WriteText(p, std::string(5000, '\x5a')); }, [] {},
       true, StoreFault::None, false},
      {"a table without its primary key",
       [](const std::string& p) {
         return WriteWithSql(p, "CREATE TABLE kv (key TEXT, value INTEGER); INSERT INTO kv VALUES ('COIN', 5)");
       },
       [] {}, true, StoreFault::None, false},
      {"a table with a column too many",
       [](const std::string& p) {
         // The extra column is NOT NULL without a default, so an insert of just a key and a value
         // would be rejected.
         return WriteWithSql(p, "CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER, note TEXT NOT NULL)");
       },
       [] {}, true, StoreFault::None, false},
      {"kv is a view",
       [](const std::string& p) { return WriteWithSql(p, "CREATE VIEW kv AS SELECT 'COIN' AS key, 5 AS value"); },
       [] {}, true, StoreFault::None, false},
      {"held by another program", saved,
       [] {}, false, StoreFault::Busy, false},
      {"a read-only file", saved,
       [] { Faults().readOnly = true; }, false, StoreFault::ReadOnly, true},
      {"another user's file", saved,
       [] { Faults().noPermission = true; }, false, StoreFault::NoPermission, false},
      {"an I/O error", saved,
       [] { Faults().readError = true; }, false, StoreFault::IoError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left a fault switched on or a renamed file in the folder, and the
    // file listing below must see only this case.
    Reset();
    ASSERT_TRUE(c.make(path_));
    const std::string before = testing_support::ReadBytes(path_);
    SaveFilePeer holder(path_);
    // This fault is not injected: a real exclusive lock from a second connection produces it,
    // which is why its fault function is empty.
    if (c.fault_ == StoreFault::Busy) {
      ASSERT_TRUE(holder.LockExclusive());
    }
    // Switched on only after the file has been made and its bytes read, so the preparation itself
    // cannot fail from it.
    c.fault();
    std::string error;
    auto store = Store::Open(path_, &error, Settings());
    // Opening yields a store even when the file cannot be used; the trouble is reported through
    // Fault() and the error text.
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Fault(), c.fault_);
    if (c.movedAside) {
      ASSERT_FALSE(store->MovedAside().empty());
      EXPECT_EQ(testing_support::ReadBytes(store->MovedAside()), before) << "kept whole under the new name";
      EXPECT_TRUE(store->Saving());
      EXPECT_TRUE(store->SetInt("COIN", 7));
      EXPECT_EQ(*SaveFilePeer(path_).Values(), (Values{{"COIN", 7}})) << "a fresh store works";
      continue;
    }
    EXPECT_TRUE(store->MovedAside().empty());
    EXPECT_FALSE(store->Saving());
    EXPECT_NE(error.find("without saving"), std::string::npos) << error;
    // Only the read-only file can still be read, so it gives 1234. The other cases fall back to
    // the default passed in.
    EXPECT_EQ(store->GetInt("COIN", 83886080), c.valuesRead ? 1234 : 83886080);
    // Play goes on in memory; nothing reaches the file, now or at close.
    EXPECT_FALSE(store->SetInt("COIN", 99));
    EXPECT_EQ(store->GetInt("COIN"), 99);
    // A minute of play gives any retry the chance to run, and even that must not touch the file.
    store->Tick(60.0f);
    const std::string line = store->TakeNotice();
    EXPECT_EQ(line.rfind("Progress cannot be saved: ", 0), 0u) << line;
    EXPECT_EQ(store->TakeNotice(), "") << "told once";
    // The store closes while the lock or fault is still in force, so its closing write is covered
    // too. Releasing first could let the value 99 reach the file.
    store.reset();
    holder.Release();
    Faults() = {};
    EXPECT_EQ(Files(), (std::set<std::string>{"progress.db"})) << "nothing renamed, nothing added";
    EXPECT_EQ(testing_support::ReadBytes(path_), before);
  }
}

TEST_F(StoreFaultsTest, AFullDiskAtFirstLaunchLeavesNoFileBehind) {
  // Set before the first open, when no file exists yet, so it is the creation of the store that
  // fails.
  Faults().diskFull = true;
  auto store = Store::Open(path_, nullptr, Settings());
  EXPECT_EQ(store->Fault(), StoreFault::DiskFull);
  EXPECT_FALSE(store->Saving());
  EXPECT_EQ(store->TakeNotice(), "Progress cannot be saved: the disk is full");
  EXPECT_EQ(store->GetInt("STAGE", 1), 1);
  // The result is not checked here; the next line shows that the value is held in memory all the
  // same.
  store->SetInt("STAGE", 2);
  EXPECT_EQ(store->GetInt("STAGE", 1), 2);
  store.reset();
  EXPECT_TRUE(Files().empty()) << "no empty store, no damaged file";
}

// The disk fills during the session: values stay, the player is told once,
// and they are written when space comes back.
TEST_F(StoreFaultsTest, AWriteOnAFullDiskIsKeptToldOnceAndWrittenLater) {
  ASSERT_TRUE(testing_support::WriteSaveFile(path_, {{"COIN", 1234}, {"STAGE", 6}}));
  engine::StoreSettings s = Settings();
  s.retrySeconds = 2.0f;
  int commits = 0;
  s.onCommit = [&] { ++commits; };
  auto store = Store::Open(path_, nullptr, s);
  ASSERT_TRUE(store->Saving());
  EXPECT_EQ(store->TakeNotice(), "");
  Faults().diskFull = true;
  EXPECT_FALSE(store->SetInt("STAGE", 7));
  // A second failed write, for which no second notice may follow: one TakeNotice below returns the
  // text and the next one returns nothing.
  EXPECT_FALSE(store->SetInt("COIN", 1000));
  EXPECT_EQ(store->Fault(), StoreFault::DiskFull);
  EXPECT_EQ(store->TakeNotice(), "Progress cannot be saved: the disk is full");
  // Longer than the 2 seconds between retries, so one is due; the disk is still full and it fails.
  store->Tick(2.5f);
  EXPECT_EQ(store->TakeNotice(), "") << "a failed retry does not tell again";
  EXPECT_EQ(store->GetInt("STAGE"), 7);
  Faults().diskFull = false;
  // The next retry finds space and writes both kept values in one transaction, so the commit
  // callback runs once and not once per value.
  store->Tick(2.5f);
  EXPECT_FALSE(store->Pending());
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(store->Fault(), StoreFault::None);
  EXPECT_EQ(*SaveFilePeer(path_).Values(), (Values{{"COIN", 1000}, {"STAGE", 7}}));
  EXPECT_EQ(Files(), (std::set<std::string>{"progress.db"}));
}

// Corruption the quick check cannot see, found by a purchase's write: the
// file goes aside and a fresh one gets every value the session holds.
TEST_F(StoreFaultsTest, AWriteThatFindsCorruptionMovesTheFileAsideAndCarriesOnWithEveryValue) {
  // The file opens without complaint and its values can be read. The corruption shows only when
  // LOCK01 is written, which the batch below does.
  ASSERT_TRUE(testing_support::WriteSaveFileWithPhantomKey(path_, {{"COIN", 1234}, {"STAGE", 6}, {"SKIN", 2}},
                                                            "LOCK01"));
  const std::string before = testing_support::ReadBytes(path_);
  int reopened = 0;
  engine::StoreSettings s = Settings();
  // Moving the file aside means a new database connection, and this callback tells its users so.
  // It must run once for the one replacement.
  s.onReopen = [&] { ++reopened; };
  auto store = Store::Open(path_, nullptr, s);
  ASSERT_TRUE(store->Saving());
  ASSERT_TRUE(store->MovedAside().empty()) << "the quick check passes";
  EXPECT_EQ(store->GetInt("COIN"), 1234);
  bool committed = false;
  {
    const Store::Batch purchase(*store);
    store->SetInt("COIN", 1000);
    store->SetInt("LOCK01", 0);
  }
  // A batch commits when it goes out of scope and has no result to return, so success is read from
  // nothing being left pending.
  committed = !store->Pending();
  EXPECT_TRUE(committed);
  EXPECT_EQ(reopened, 1);
  ASSERT_FALSE(store->MovedAside().empty());
  // The failed write must not have changed the damaged file: the copy equals the bytes from before
  // the open.
  EXPECT_EQ(testing_support::ReadBytes(store->MovedAside()), before);
  // SKIN and STAGE were not part of the batch, and SKIN was not even asked for, yet both arrive in
  // the new file. The store therefore carries over everything it holds, not just the values being
  // written.
  EXPECT_EQ(*SaveFilePeer(path_).Values(), (Values{{"COIN", 1000}, {"LOCK01", 0}, {"SKIN", 2}, {"STAGE", 6}}));
  EXPECT_EQ(SaveFilePeer(path_).IntegrityCheck(), "ok");
  EXPECT_TRUE(store->SetInt("STAGE", 7));
  EXPECT_EQ(store->Fault(), StoreFault::None);
  EXPECT_EQ(store->TakeNotice(), "") << "nothing was lost: nothing to tell";
}

// An INTEGER column in SQLite still stores 2.6 as a real and 'abc' as text, so such rows can exist
// in a well-formed table and do not make the file damaged.
TEST_F(StoreFaultsTest, ValuesThatAreNotThirtyTwoBitIntegersReadAsTheNearestOne) {
  ASSERT_TRUE(WriteWithSql(path_,
                           "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                           "INSERT INTO kv VALUES ('BIG', 5000000000), ('SMALL', -5000000000), ('REAL', 2.6),"
                           "('TEXT', 'abc'), ('OK', 12)"));
  auto store = Store::Open(path_, nullptr, Settings());
  ASSERT_TRUE(store->MovedAside().empty());
  // 5000000000 is above the 32-bit maximum of 2147483647 and is held at that limit instead of
  // wrapping round; the negative value is held at the minimum in the same way.
  EXPECT_EQ(store->GetInt("BIG"), INT32_MAX);
  EXPECT_EQ(store->GetInt("SMALL"), INT32_MIN);
  // Rounded to the nearest integer: 2.6 gives 3, where cutting off the fraction would give 2.
  EXPECT_EQ(store->GetInt("REAL"), 3);
  // Text has no nearest integer, so the key counts as absent and the other rows are still read.
  EXPECT_FALSE(store->HasKey("TEXT"));
  EXPECT_EQ(store->GetInt("OK"), 12);
}

}  // namespace
