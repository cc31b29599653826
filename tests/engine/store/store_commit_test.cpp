// Store commits: values set in a batch reach the file together or not at
// all; the commit callback marks each completed commit; a value that could
// not be written stays the store's value (never an older one from the file,
// never a default) and is written once the file can be written again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "tests/support/save_file.h"

namespace {

using engine::Store;
using engine::StoreFault;
using testing_support::SaveFilePeer;
using Values = std::map<std::string, int64_t>;

class StoreCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = engine::MakeTempFolder("stillstep-commit-");
    ASSERT_FALSE(dir_.empty());
    path_ = dir_ + "/progress.db";
  }
  void TearDown() override { engine::RemoveFolder(dir_); }
  // A store whose commit callback records what the file holds at each commit.
  std::unique_ptr<Store> OpenRecording(engine::StoreSettings s = {}) {
    s.onCommit = [this] { seen_.push_back(*SaveFilePeer(path_).Values()); };
    return Store::Open(path_, nullptr, s);
  }
  std::string dir_, path_;
  std::vector<Values> seen_;
};

TEST_F(StoreCommitTest, ABatchCommitsOnceWithEverythingSetInsideItNestedOnesIncluded) {
  auto store = OpenRecording();
  ASSERT_TRUE(store->Saving());
  store->SetInt("COIN", 100);
  ASSERT_EQ(seen_.size(), 1u);
  {
    const Store::Batch outer(*store);
    store->SetInt("COIN", 40);
    {
      const Store::Batch inner(*store);  // a report called back inside the outer one
      store->SetInt("LOCK03", 0);
    }
    EXPECT_EQ(seen_.size(), 1u) << "nothing commits before the outermost batch ends";
    EXPECT_EQ(*SaveFilePeer(path_).Values(), (Values{{"COIN", 100}})) << "nor reaches the file";
    EXPECT_EQ(store->GetInt("COIN"), 40) << "but the store reads its own values";
    store->DeleteKey("STAGE");
  }
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1], (Values{{"COIN", 40}, {"LOCK03", 0}}));
  store->SetInt("SKIN", 3);
  EXPECT_EQ(seen_.size(), 3u) << "outside a batch each value is its own commit";
}

// A second program holding the file while values are set: every failed
// write keeps the store's own value, and the file gets them all together
// once it is free, at the next commit or the next retry.
TEST_F(StoreCommitTest, AWriteThatFailsKeepsTheValueAndIsRetried) {
  const struct {
    const char* name;
    bool retryByTick;  // else by the next commit
  } cases[] = {{"retried by the clock", true}, {"retried with the next commit", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    ASSERT_TRUE(testing_support::WriteSaveFile(path_, {{"COIN", 1234}, {"STAGE", 7}}));
    engine::StoreSettings s;
    s.writeWaitMs = 20;
    s.retrySeconds = 1.0f;
    seen_.clear();
    auto store = OpenRecording(s);
    ASSERT_EQ(store->GetInt("COIN", 83886080), 1234);
    SaveFilePeer other(path_);
    ASSERT_TRUE(other.LockExclusive());
    {
      const Store::Batch purchase(*store);
      store->SetInt("COIN", 234);
      store->SetInt("LOCK02", 0);
    }
    EXPECT_TRUE(store->Pending());
    EXPECT_EQ(store->Fault(), StoreFault::Busy);
    EXPECT_EQ(store->GetInt("COIN", 83886080), 234) << "the failed write's value, not the file's nor a default";
    EXPECT_EQ(store->GetInt("LOCK02", 1), 0);
    store->Tick(2.0f);  // still held: the retry fails too
    EXPECT_TRUE(store->Pending());
    other.Release();
    if (c.retryByTick) {
      store->Tick(0.5f);
      EXPECT_TRUE(store->Pending()) << "not due yet";
      store->Tick(0.6f);
    } else {
      store->SetInt("STAGE", 8);
    }
    EXPECT_FALSE(store->Pending());
    EXPECT_EQ(store->Fault(), StoreFault::None);
    Values expected{{"COIN", 234}, {"LOCK02", 0}, {"STAGE", c.retryByTick ? 7 : 8}};
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0], expected);
  }
}

TEST_F(StoreCommitTest, PendingValuesAreWrittenAtClose) {
  ASSERT_TRUE(testing_support::WriteSaveFile(path_, {{"COIN", 1234}}));
  engine::StoreSettings s;
  s.writeWaitMs = 20;
  auto store = Store::Open(path_, nullptr, s);
  {
    SaveFilePeer other(path_);
    ASSERT_TRUE(other.LockExclusive());
    EXPECT_FALSE(store->SetInt("COIN", 5));
  }
  store.reset();
  EXPECT_EQ(*SaveFilePeer(path_).Values(), (Values{{"COIN", 5}}));
}

}  // namespace
