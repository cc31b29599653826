// Local notifications in the save file: channels, scheduling, cancelling,
// text passed through unchanged, and the listing.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/notification_center.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"

namespace {

using engine::LocalDateTime;
using engine::NotificationCenter;

// Midnight UTC, since it is an exact multiple of 86400, so day offsets added to it stay whole
// days.
constexpr int64_t kNow = 1767225600;  // a fixed "now"

// Each test gets its own save file with one registered channel, "ID 000", and a centre whose clock
// is the now_ member. A test moves time by changing now_. Nothing has to be rebuilt, because the
// clock lambda reads the member on every call.
class NotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = engine::MakeTempFolder("stillstep-notify-");
    store_ = engine::Store::Open(folder_ + "/progress.db");
    ASSERT_TRUE(store_);
    centre_ = std::make_unique<NotificationCenter>(store_->Database(), [this] { return now_; });
    ASSERT_TRUE(centre_->Ok());
    ASSERT_TRUE(centre_->RegisterChannel({"ID 000", "Quillmarsh", "Local Push", engine::NotificationImportance::High}));
  }
  void TearDown() override {
    // The centre works on the store's database connection, so it goes before the store, and the
    // folder goes last, once nothing has the file open.
    centre_.reset();
    store_.reset();
    engine::RemoveFolder(folder_);
  }
  // The delay counts from now_ at the moment of the call and is turned into local clock fields at
  // once, so a later change of now_ does not move a notification already built. scheduledAt is
  // left as it is by default.
  engine::Notification In(int64_t seconds, std::string title = "t", int number = 1) {
    engine::Notification n;
    n.title = std::move(title);
    n.text = "x";
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_large";
    n.number = number;
    n.fireTime = engine::ToLocalDateTime(now_ + seconds);
    return n;
  }
  // Lists by path while the fixture's own store is still open, so it shows what has actually
  // reached the file. It uses now_, so the listing and the centre split pending from shown at the
  // same moment.
  std::string List() {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    EXPECT_EQ(engine::ListNotifications(folder_ + "/progress.db", out, now_), 0);
    // A memory stream guarantees its buffer and size only after a flush or close, so the text is
    // copied after this. The buffer is malloc memory that the caller must free.
    std::fclose(out);
    std::string text(buffer, size);
    free(buffer);
    return text;
  }

  std::string folder_;
  std::unique_ptr<engine::Store> store_;
  std::unique_ptr<NotificationCenter> centre_;
  int64_t now_ = kNow;
};

TEST_F(NotificationCenterTest, TextComesBackUnchanged) {
  const char* texts[] = {
      "\xF0\x9F\x98\xA8You have to escape!\xF0\x9F\x98\xA8",  // emoji outside the basic plane
      "it's \"quoted\"; DROP TABLE kv; --",                   // never spliced into SQL
      "",
      "line one\nline two",
  };
  for (const char* t : texts) {
    // Empties the table left by the previous text, because the checks below expect exactly one
    // pending entry.
    centre_->CancelAllNotifications();
    engine::Notification n = In(60, t);
    n.text = t;
    ASSERT_GT(centre_->SendNotification(n, "ID 000"), 0) << t;
    const auto pending = centre_->Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.title, t);
    EXPECT_EQ(pending[0].notification.text, t);
    EXPECT_EQ(pending[0].notification.smallIcon, "icon_small");
    EXPECT_EQ(pending[0].notification.largeIcon, "icon_large");
  }
  // The progress table of the same file is untouched.
  EXPECT_TRUE(store_->SetInt("STAGE", 4));
  EXPECT_EQ(store_->GetInt("STAGE"), 4);
}

TEST_F(NotificationCenterTest, FireTimeIsLocalNowPlusTheDelay) {
  // One, two and four days. Dividing by 86400 gives the numbers 1, 2 and 4, so the last entry can
  // be recognised by its number as well as by its time.
  for (int64_t delay : {86400, 172800, 345600}) {
    ASSERT_GT(centre_->SendNotification(In(delay, "t", static_cast<int>(delay / 86400)), "ID 000"), 0);
  }
  const auto pending = centre_->Pending();
  ASSERT_EQ(pending.size(), 3u);
  // The sends already run in rising fire time, so these positions fit both sending order and
  // firing order.
  EXPECT_EQ(pending[0].fireEpoch, kNow + 86400);
  EXPECT_EQ(pending[1].fireEpoch, kNow + 172800);
  EXPECT_EQ(pending[2].fireEpoch, kNow + 345600);
  EXPECT_EQ(pending[2].notification.number, 4);
  EXPECT_EQ(pending[0].notification.fireTime, engine::ToLocalDateTime(kNow + 86400));
  // In() gives no scheduling time, so the centre stamps each entry from its clock, which stands
  // still at kNow here.
  for (const auto& n : pending) EXPECT_EQ(n.createdEpoch, kNow);
}

TEST_F(NotificationCenterTest, RefusesWhatAPhoneWouldNotSchedule) {
  // Each bad notification starts from a valid one and spoils a single field, so a refusal can only
  // come from that field. Plain C time conversion would accept both: 31 February 2026 would roll
  // over to 3 March, and hour 24 to midnight of the next day.
  engine::Notification badDate = In(60);
  badDate.fireTime = LocalDateTime{2026, 2, 31, 10, 0, 0};
  engine::Notification badHour = In(60);
  badHour.fireTime.hour = 24;
  EXPECT_EQ(centre_->SendNotification(In(60), "ID 001"), -1) << "unknown channel";
  EXPECT_EQ(centre_->SendNotification(badDate, "ID 000"), -1);
  EXPECT_EQ(centre_->SendNotification(badHour, "ID 000"), -1);
  EXPECT_FALSE(centre_->RegisterChannel({"", "nameless", "", engine::NotificationImportance::Low}));
  // A refusal must leave no row behind, shown or pending.
  EXPECT_TRUE(centre_->All().empty());
}

TEST_F(NotificationCenterTest, CancellingScheduledKeepsShownOnes) {
  ASSERT_GT(centre_->SendNotification(In(30, "soon"), "ID 000"), 0);
  ASSERT_GT(centre_->SendNotification(In(3600, "later"), "ID 000"), 0);
  // The clock is now at kNow + 60: "soon" was due at kNow + 30 and counts as shown, while "later"
  // at kNow + 3600 is still pending. No call is needed for this, as the state follows from
  // comparing the fire time with the clock.
  now_ += 60;  // "soon" has been shown by now
  EXPECT_EQ(centre_->Pending().size(), 1u);
  centre_->CancelAllScheduledNotifications();
  ASSERT_EQ(centre_->All().size(), 1u);
  EXPECT_EQ(centre_->All()[0].notification.title, "soon");
  centre_->CancelAllNotifications();
  EXPECT_TRUE(centre_->All().empty());
  EXPECT_EQ(centre_->Channels().size(), 1u) << "channels stay";
}

TEST_F(NotificationCenterTest, ChannelsReplaceByIdentifier) {
  // SetUp already registered "ID 000", so this second registration must overwrite the name and
  // importance and not add a row.
  ASSERT_TRUE(centre_->RegisterChannel({"ID 000", "Renamed", "Again", engine::NotificationImportance::Low}));
  const auto channels = centre_->Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].name, "Renamed");
  EXPECT_EQ(channels[0].importance, engine::NotificationImportance::Low);
}

TEST_F(NotificationCenterTest, SurvivesReopeningTheFile) {
  ASSERT_GT(centre_->SendNotification(In(86400, "kept"), "ID 000"), 0);
  // Same order as in TearDown: the connection has to outlive the centre that uses it. The channel
  // is not registered again afterwards, so what is checked comes from the file alone.
  centre_.reset();
  store_.reset();
  store_ = engine::Store::Open(folder_ + "/progress.db");
  centre_ = std::make_unique<NotificationCenter>(store_->Database(), [this] { return now_; });
  ASSERT_EQ(centre_->Pending().size(), 1u);
  EXPECT_EQ(centre_->Pending()[0].notification.title, "kept");
}

TEST_F(NotificationCenterTest, ListingShowsPendingAndShown) {
  ASSERT_GT(centre_->SendNotification(In(30, "soon"), "ID 000"), 0);
  // The delay is 93900 seconds. After the clock moves on by 60, 93840 remain: one day (86400) and
  // 7440 seconds, which is 2 hours and 4 minutes, hence "1d 02h 04m" below.
  ASSERT_GT(centre_->SendNotification(In(86400 + 3600 * 2 + 60 * 5, "later", 2), "ID 000"), 0);
  now_ += 60;
  const std::string text = List();
  EXPECT_NE(text.find("1 notification(s) pending, 1 shown, 1 channel(s)"), std::string::npos) << text;
  EXPECT_NE(text.find("channel \"ID 000\": name \"Quillmarsh\", description \"Local Push\", importance 4"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("pending " + engine::FormatLocalDateTime(engine::ToLocalDateTime(kNow + 86400 + 7500)) +
                      " (in 1d 02h 04m) channel \"ID 000\" number 2"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("title: later"), std::string::npos);
  EXPECT_NE(text.find("shown"), std::string::npos);
}

// Both listings write to the same stream, so the text holds the two answers one after the other.
// Neither a path without a file nor a file without notifications counts as an error: both return
// 0.
TEST(NotificationListing, MissingOrForeignFilesListAsEmpty) {
  const std::string folder = engine::MakeTempFolder("stillstep-notify-");
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  EXPECT_EQ(engine::ListNotifications(folder + "/progress.db", out, kNow), 0);
  // A save file from before notifications existed: progress only.
  engine::Store::Open(folder + "/progress.db")->SetInt("COIN", 5);
  // The store in the statement above was a temporary, so it has already closed the file when this
  // listing opens it.
  EXPECT_EQ(engine::ListNotifications(folder + "/progress.db", out, kNow), 0);
  std::fclose(out);
  const std::string text(buffer, size);
  free(buffer);
  EXPECT_NE(text.find("No save file"), std::string::npos) << text;
  EXPECT_NE(text.find("no notifications pending"), std::string::npos) << text;
  engine::RemoveFolder(folder);
}

TEST(LocalTime, RoundTripsAndRefusesImpossibleDates) {
  // The second value lies about half a year later and one second short of a full hour, which
  // reaches the other side of a summer time change where the zone has one. Zero checks that the
  // epoch itself is not taken for the failure value -1.
  for (int64_t t : {kNow, kNow + 86400 * 180 + 3599, int64_t{0}}) {
    EXPECT_EQ(engine::ToEpoch(engine::ToLocalDateTime(t)), t);
  }
  // 2025 has no 29 February but 2028 does, so the day limit has to depend on the year as well as
  // the month.
  EXPECT_EQ(engine::ToEpoch({2025, 2, 29, 12, 0, 0}), -1);
  EXPECT_EQ(engine::ToEpoch({2026, 13, 1, 12, 0, 0}), -1);
  EXPECT_NE(engine::ToEpoch({2028, 2, 29, 12, 0, 0}), -1);
  EXPECT_EQ(engine::FormatLocalDateTime({2026, 3, 7, 9, 5, 1}), "2026-03-07 09:05:01");
}

}  // namespace

namespace {

TEST(NotificationTables, AnOlderTableGainsTheSchedulingTime) {
  const std::string folder = engine::MakeTempFolder("stillstep-notify-");
  {
    auto store = engine::Store::Open(folder + "/progress.db");
    // The table is made on the store's connection before the centre exists, so the centre's
    // constructor meets a table without a scheduling time and has to add it while keeping the
    // table usable.
    ASSERT_EQ(sqlite3_exec(store->Database(),
                           "CREATE TABLE notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL,"
                           " title TEXT NOT NULL, text TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT"
                           " NOT NULL, number INTEGER NOT NULL, fire_local TEXT NOT NULL, fire_epoch INTEGER NOT NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    NotificationCenter centre(store->Database());
    ASSERT_TRUE(centre.Ok());
    ASSERT_TRUE(centre.RegisterChannel({"c", "n", "d", engine::NotificationImportance::High}));
    engine::Notification n;
    // This centre is built without a clock argument, so the fire time is taken from the system
    // clock. Ten minutes ahead keeps it pending for the whole test.
    n.fireTime = engine::ToLocalDateTime(engine::SystemClockNow() + 600);
    ASSERT_GT(centre.SendNotification(n, "c"), 0);
    ASSERT_EQ(centre.Pending().size(), 1u);
    EXPECT_GT(centre.Pending()[0].createdEpoch, 0);
  }
  engine::RemoveFolder(folder);
}

}  // namespace

namespace {

// In the repeated autumn hour, two instants 3600 seconds apart have the same year, month, day,
// hour, minute and second. The round trip therefore holds only if the local time also carries
// which of the two was meant.
TEST(LocalTime, SummerTimeChangesRoundTrip) {
  // Every half hour through a year with two clock changes, including the
  // repeated hour of the autumn change.
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no time zone data";
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer returned by getenv.
  const std::string before = saved ? saved : "";
  setenv("TZ", "Europe/Berlin", 1);
  // Makes the C library take up the changed TZ; local time conversions are not all required to
  // reread it by themselves.
  tzset();
  // Counting gives one failure message for the 17568 half hours instead of one for each mismatch.
  int mismatches = 0;
  for (int64_t t = 1767225600; t < 1767225600 + 366 * 86400; t += 1800) {
    mismatches += engine::ToEpoch(engine::ToLocalDateTime(t)) != t ? 1 : 0;
  }
  if (saved) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(mismatches, 0);
}

TEST(NotificationTables, KeepsTheGivenSchedulingTime) {
  const std::string folder = engine::MakeTempFolder("stillstep-notify-");
  {
    auto store = engine::Store::Open(folder + "/progress.db");
    NotificationCenter centre(store->Database());
    ASSERT_TRUE(centre.RegisterChannel({"c", "n", "d", engine::NotificationImportance::High}));
    engine::Notification n;
    // Five seconds back, so it differs from the clock. If the centre stamped its own time instead,
    // the difference checked below would come out near 86395, not 86400.
    n.scheduledAt = engine::SystemClockNow() - 5;
    n.fireTime = engine::ToLocalDateTime(n.scheduledAt + 86400);
    ASSERT_GT(centre.SendNotification(n, "c"), 0);
    const auto pending = centre.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].fireEpoch - pending[0].createdEpoch, 86400);
  }
  engine::RemoveFolder(folder);
}

}  // namespace
