// NotificationCenter: the device's local notifications, kept in the save file.
//
// Stands in for a phone's notification service: channels (identifier, name,
// description, importance) and notifications scheduled on a channel for a
// local date and time, in two tables of their own in the same SQLite file as
// the saved progress (the file is the store's; see Store::Database). Every
// value is bound as a statement parameter, never spliced into SQL, so any
// text (emoji included) goes in and comes out unchanged. A notification whose
// time has come counts as shown (the desktop has no tray); "cancel all
// scheduled" removes those still to come, "cancel all" removes every one.
// The --notifications option lists what the file holds (ListNotifications).
//
// Each centre reads its own clock (whole seconds; the system's unless one is
// given), so a test can move time for one engine only. Main thread only.
//
// Not here: showing anything on screen, repeating notifications, channel
// deletion, per-notification cancelling by identifier.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// The importance levels of a notification channel (Android's numbering).
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;         // shown to the user
  std::string description;  // shown to the user
  NotificationImportance importance = NotificationImportance::Default;
};

// A calendar date and time of day in the device's local time zone.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  int isDst = -1;  // summer time: 1 yes, 0 no, -1 unknown (the zone decides)
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;  // icon resource names of the app's build
  std::string largeIcon;
  int number = 0;         // badge count
  LocalDateTime fireTime;
  int64_t scheduledAt = 0;  // when it was scheduled, seconds since the epoch; 0: now
};

struct ScheduledNotification {
  int64_t id = 0;
  std::string channel;
  Notification notification;
  int64_t fireEpoch = 0;     // the fire time in seconds since the epoch
  int64_t createdEpoch = 0;  // when it was scheduled, same clock
};

class NotificationCenter {
 public:
  // Works on `db` (not owned; must outlive this), creating its tables if
  // missing; `clock` gives seconds since the epoch (null: the system's).
  // Ok() is false (and logged) when the tables cannot be made.
  explicit NotificationCenter(sqlite3* db, std::function<int64_t()> clock = nullptr);
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;
  bool Ok() const { return ok_; }

  // Registers a channel, replacing one with the same identifier. False when
  // the identifier is empty or the write failed (logged).
  bool RegisterChannel(const NotificationChannel& channel);
  // Schedules `n` on a registered channel; its identifier, or -1 (logged)
  // when the channel is unknown, the time is not a valid local time or the
  // write failed.
  int64_t SendNotification(const Notification& n, const std::string& channelId);
  // Removes the notifications whose time has not come yet.
  void CancelAllScheduledNotifications();
  // Removes every notification, shown or scheduled. Channels stay.
  void CancelAllNotifications();
  // How often CancelAllNotifications ran on this centre (tests, reports).
  int CancelAllCount() const { return cancelAlls_; }

  // Every notification held, by fire time then identifier.
  std::vector<ScheduledNotification> All() const;
  // Those whose time has not come yet.
  std::vector<ScheduledNotification> Pending() const;
  std::vector<NotificationChannel> Channels() const;
  // Now by this centre's clock, seconds since the epoch.
  int64_t Now() const;

 private:
  sqlite3* db_;
  std::function<int64_t()> clock_;
  bool ok_ = false;
  int cancelAlls_ = 0;
};

// The system's clock: seconds since the epoch.
int64_t SystemClockNow();
// Epoch seconds as a local date and time, and back (-1: not a valid time).
LocalDateTime ToLocalDateTime(int64_t epochSeconds);
int64_t ToEpoch(const LocalDateTime& local);
// "2026-12-24 18:30:05".
std::string FormatLocalDateTime(const LocalDateTime& local);

// Writes the channels and notifications of the save file at `savePath` (the
// store's file) to `out`, read-only, pending or shown as of `now` (seconds
// since the epoch); a missing or unreadable file lists as empty, with a note.
// Returns a process exit code: 0, or 1 when the file is unreadable.
int ListNotifications(const std::string& savePath, std::FILE* out, int64_t now);

}  // namespace engine
