// `stillstep --notifications`: what a start left pending, listed from the
// save file without starting the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/notification_center.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "tests/support/run_game.h"

namespace {

TEST(NotificationsCommand, ListsWhatAStartLeftAndChangesNothing) {
  const std::string folder = engine::MakeTempFolder("stillstep-list-");
  // The autoplayer presses start early on; the game ends with the reminders set.
  auto run = testing_support::RunGame("--headless --autoplay --frames 240 --network online --data-dir " + folder);
  ASSERT_EQ(run.exitCode, 0) << run.out;

  run = testing_support::RunGame("--notifications --data-dir " + folder);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("3 notification(s) pending, 0 shown, 1 channel(s)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("channel \"ID 000\": name \"Quillmarsh\", description \"Local Push\", importance 4"),
            std::string::npos)
      << run.out;
  // One, two and four days from the start, less the moments since (the
  // listing counts whole minutes on the real clock).
  const struct {
    const char* exact;
    const char* justUnder;
  } dues[] = {{"(in 1d 00h 00m)", "(in 0d 23h 59m)"},
              {"(in 2d 00h 00m)", "(in 1d 23h 59m)"},
              {"(in 4d 00h 00m)", "(in 3d 23h 59m)"}};
  for (const auto& due : dues) {
    EXPECT_TRUE(run.out.find(due.exact) != std::string::npos || run.out.find(due.justUnder) != std::string::npos)
        << due.exact << "\n" << run.out;
  }
  for (const char* number : {"number 1", "number 2", "number 3"}) {
    EXPECT_NE(run.out.find(number), std::string::npos) << number;
  }
  EXPECT_NE(run.out.find("title: \xF0\x9F\x98\xA8You have to escape!\xF0\x9F\x98\xA8"), std::string::npos);
  EXPECT_NE(run.out.find("text: \xF0\x9F\x8F\x83\xF0\x9F\x92\xA8\xF0\x9F\x92\xA8\xF0\x9F\x92\xA8The Grim Reaper is "
                         "getting closer!\xF0\x9F\x91\xBB"),
            std::string::npos);

  // Listing is read-only: the reminders are still there.
  auto store = engine::Store::Open(folder + "/progress.db");
  engine::NotificationCenter centre(store->Database());
  EXPECT_EQ(centre.Pending().size(), 3u);
  store.reset();
  engine::RemoveFolder(folder);
}

TEST(NotificationsCommand, AnEmptyDataFolderListsNothing) {
  const std::string folder = engine::MakeTempFolder("stillstep-list-");
  const auto run = testing_support::RunGame("--notifications --data-dir " + folder);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("no notifications pending"), std::string::npos) << run.out;
  engine::RemoveFolder(folder);
}

}  // namespace
