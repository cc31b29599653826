/*
 * Keeps channels and notifications in two SQLite tables and works out pending or shown by
 * comparing fire_epoch with a clock when asked, since no such state is stored. The constructor
 * prepares the tables and sets ok_ last; the methods that reach the database depend on that flag.
 * SendNotification stores a local time as epoch seconds through ToEpoch, and ReadAll turns it back
 * through ToLocalDateTime. ListNotifications needs no NotificationCenter: it opens its own
 * connection and shares the two read functions.
 */
#include "engine/services/notification_center.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"

namespace engine {
namespace {

// A prepared statement that finalizes itself; parameters are bound by index.
class Statement {
 public:
  // After a failed prepare stmt_ stays null: binding then has no effect and Run and Next return
  // false, so callers handle it like a failed step.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      LOG_ERROR("notifications: cannot prepare '%s': %s", sql, sqlite3_errmsg(db));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalize the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  // Parameter indices start at 1, while the columns read by Text and Int start at 0.
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be passed.
  void Bind(int i, const std::string& s) { sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // One step that must finish the statement.
  bool Run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
  // False means the rows ran out or the step failed; a read loop ends the same way for both.
  bool Next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  std::string Text(int col) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. NULL becomes an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// IF NOT EXISTS lets this run each time a centre is made. AUTOINCREMENT keeps the identifier of a
// deleted notification from being given out again.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notification_channels ("
    " id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, title TEXT NOT NULL,"
    " text TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL,"
    " number INTEGER NOT NULL, fire_local TEXT NOT NULL, fire_epoch INTEGER NOT NULL,"
    " created_epoch INTEGER NOT NULL DEFAULT 0);";

// ReadAll reads these columns by position, so a change of order here must be made there too. The
// id settles the order of equal fire times.
constexpr const char* kSelectAll =
    "SELECT id, channel, title, text, small_icon, large_icon, number, fire_epoch, created_epoch FROM notifications"
    " ORDER BY fire_epoch, id";

std::vector<ScheduledNotification> ReadAll(sqlite3* db) {
  std::vector<ScheduledNotification> all;
  Statement s(db, kSelectAll);
  while (s.Next()) {
    ScheduledNotification n;
    n.id = s.Int(0);
    n.channel = s.Text(1);
    n.notification.title = s.Text(2);
    n.notification.text = s.Text(3);
    n.notification.smallIcon = s.Text(4);
    n.notification.largeIcon = s.Text(5);
    n.notification.number = static_cast<int>(s.Int(6));
    n.fireEpoch = s.Int(7);
    n.createdEpoch = s.Int(8);
    // The local time is rebuilt from the epoch value in the current time zone, so after a zone
    // change it can differ from the stored fire_local text.
    n.notification.fireTime = ToLocalDateTime(n.fireEpoch);
    all.push_back(std::move(n));
  }
  return all;
}

std::vector<NotificationChannel> ReadChannels(sqlite3* db) {
  std::vector<NotificationChannel> channels;
  Statement s(db, "SELECT id, name, description, importance FROM notification_channels ORDER BY id");
  while (s.Next()) {
    channels.push_back(NotificationChannel{s.Text(0), s.Text(1), s.Text(2),
                                           static_cast<NotificationImportance>(s.Int(3))});
  }
  return channels;
}

// "1d 02h 05m" from a count of seconds (0 or more).
std::string Remaining(int64_t seconds) {
  // Each unit is taken from what the larger one leaves, and odd seconds are dropped: 93900 is 1
  // day (86400) with 7500 left, which is 2 hours and 300 seconds, giving "1d 02h 05m". 59 gives
  // "0d 00h 00m".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lldd %02lldh %02lldm", static_cast<long long>(seconds / 86400),
                static_cast<long long>(seconds % 86400 / 3600), static_cast<long long>(seconds % 3600 / 60));
  return buffer;
}

}  // namespace

NotificationCenter::NotificationCenter(sqlite3* db, std::function<int64_t()> clock)
    : db_(db), clock_(std::move(clock)) {
  // Each early return here leaves ok_ false, so the object exists but its methods refuse or return
  // empty lists.
  if (!db_) {
    LOG_ERROR("notifications: no database");
    return;
  }
  char* message = nullptr;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    LOG_ERROR("notifications: cannot create tables: %s", message ? message : sqlite3_errmsg(db_));
    // SQLite allocated the message, so SQLite must free it; null is allowed.
    sqlite3_free(message);
    return;
  }
  // Files written before the scheduling time was kept lack its column.
  bool hasCreated = false;
  {
    // Column 1 of table_info is the column's name. The block finalizes this statement before ALTER
    // TABLE changes the same table.
    Statement columns(db_, "PRAGMA table_info(notifications)");
    while (columns.Next()) hasCreated = hasCreated || columns.Text(1) == "created_epoch";
  }
  // A table just created by kSchema already has the column and skips this. Rows in an older table
  // get 0 as their scheduling time.
  if (!hasCreated &&
      sqlite3_exec(db_, "ALTER TABLE notifications ADD COLUMN created_epoch INTEGER NOT NULL DEFAULT 0", nullptr,
                   nullptr, nullptr) != SQLITE_OK) {
    LOG_ERROR("notifications: cannot update the table: %s", sqlite3_errmsg(db_));
    return;
  }
  ok_ = true;
}

bool NotificationCenter::RegisterChannel(const NotificationChannel& channel) {
  if (!ok_) return false;
  if (channel.id.empty()) {
    LOG_ERROR("notifications: a channel needs an identifier");
    return false;
  }
  // REPLACE acts on the primary key, so registering an id again overwrites its name, description
  // and importance. Notifications hold the channel id as plain text and are not touched.
  Statement s(db_,
              "INSERT OR REPLACE INTO notification_channels (id, name, description, importance) VALUES (?, ?, ?, ?)");
  s.Bind(1, channel.id);
  s.Bind(2, channel.name);
  s.Bind(3, channel.description);
  s.Bind(4, static_cast<int64_t>(channel.importance));
  if (!s.Run()) {
    LOG_ERROR("notifications: cannot register channel '%s': %s", channel.id.c_str(), sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

int64_t NotificationCenter::SendNotification(const Notification& n, const std::string& channelId) {
  if (!ok_) return -1;
  {
    // A query that fails is treated like an unknown channel, so nothing is stored without a
    // confirmed one.
    Statement known(db_, "SELECT 1 FROM notification_channels WHERE id = ?");
    known.Bind(1, channelId);
    if (!known.Next()) {
      LOG_ERROR("notifications: '%s' not scheduled: channel '%s' is not registered", n.title.c_str(),
                channelId.c_str());
      return -1;
    }
  }
  // Times before 1970 are negative and are refused here as well. A past time after that is
  // accepted, and counts as shown straight away.
  const int64_t epoch = ToEpoch(n.fireTime);
  if (epoch < 0) {
    LOG_ERROR("notifications: '%s' not scheduled: %s is not a valid local time", n.title.c_str(),
              FormatLocalDateTime(n.fireTime).c_str());
    return -1;
  }
  Statement s(db_,
              "INSERT INTO notifications (channel, title, text, small_icon, large_icon, number, fire_local, fire_epoch,"
              " created_epoch) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.Bind(1, channelId);
  s.Bind(2, n.title);
  s.Bind(3, n.text);
  s.Bind(4, n.smallIcon);
  s.Bind(5, n.largeIcon);
  s.Bind(6, static_cast<int64_t>(n.number));
  s.Bind(7, FormatLocalDateTime(n.fireTime));
  s.Bind(8, epoch);
  s.Bind(9, n.scheduledAt != 0 ? n.scheduledAt : Now());
  if (!s.Run()) {
    LOG_ERROR("notifications: cannot schedule '%s': %s", n.title.c_str(), sqlite3_errmsg(db_));
    return -1;
  }
  // The id column is the table's rowid, so this is the new notification's identifier. It must be
  // read before another insert on this connection.
  return sqlite3_last_insert_rowid(db_);
}

void NotificationCenter::CancelAllScheduledNotifications() {
  if (!ok_) return;
  // The strict comparison matches Pending: a notification due exactly now already counts as shown
  // and stays.
  Statement s(db_, "DELETE FROM notifications WHERE fire_epoch > ?");
  s.Bind(1, Now());
  if (!s.Run()) LOG_ERROR("notifications: cannot cancel: %s", sqlite3_errmsg(db_));
}

void NotificationCenter::CancelAllNotifications() {
  // Counted before the ok_ check, so calls are counted even when there is no usable database.
  ++cancelAlls_;
  if (!ok_) return;
  Statement s(db_, "DELETE FROM notifications");
  if (!s.Run()) LOG_ERROR("notifications: cannot cancel: %s", sqlite3_errmsg(db_));
}

std::vector<ScheduledNotification> NotificationCenter::All() const {
  return ok_ ? ReadAll(db_) : std::vector<ScheduledNotification>{};
}

std::vector<ScheduledNotification> NotificationCenter::Pending() const {
  std::vector<ScheduledNotification> pending;
  // The clock is read once, so all rows are judged against the same moment.
  const int64_t now = Now();
  for (ScheduledNotification& n : All()) {
    if (n.fireEpoch > now) pending.push_back(std::move(n));
  }
  return pending;
}

std::vector<NotificationChannel> NotificationCenter::Channels() const {
  return ok_ ? ReadChannels(db_) : std::vector<NotificationChannel>{};
}

int64_t NotificationCenter::Now() const { return clock_ ? clock_() : SystemClockNow(); }

int64_t SystemClockNow() { return static_cast<int64_t>(std::time(nullptr)); }

LocalDateTime ToLocalDateTime(int64_t epochSeconds) {
  const std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12. Keeping
  // tm_isdst lets ToEpoch return to the same instant within a repeated hour.
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_isdst};
}

int64_t ToEpoch(const LocalDateTime& local) {
  // Out-of-range fields are refused first, because mktime would carry them over: hour 25 would
  // become 1 o'clock the next day. Day 31 passes for any month here and is settled after mktime.
  if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 || local.hour < 0 ||
      local.hour > 23 || local.minute < 0 || local.minute > 59 || local.second < 0 || local.second > 60) {
    return -1;
  }
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // Known summer time keeps the repeated hour of the autumn change apart.
  tm.tm_isdst = local.isDst < 0 ? -1 : (local.isDst > 0 ? 1 : 0);
  // mktime rewrites tm, which is what makes the comparison below work: 29 February 2026 comes back
  // as 1 March, so tm_mon is 2 instead of 1 and the date is refused. The hour is not compared, so
  // a shift within the same day passes.
  const std::time_t t = std::mktime(&tm);
  // mktime normalises 31 February into March: refuse what it had to move.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != local.day || tm.tm_mon != local.month - 1) return -1;
  return static_cast<int64_t>(t);
}

std::string FormatLocalDateTime(const LocalDateTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buffer;
}

int ListNotifications(const std::string& savePath, std::FILE* out, int64_t now) {
  const std::string& path = savePath;
  std::error_code ec;
  // With an error_code, exists does not throw; a failed check reads as false and is reported as a
  // missing file.
  if (!std::filesystem::exists(path, ec)) {
    std::fprintf(out, "No save file at %s: no notifications pending.\n", path.c_str());
    return 0;
  }
  sqlite3* raw = nullptr;
  // Read-only, so listing neither creates the file nor changes its tables.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Takes the handle before rc is checked, since a failed open can still return one that must be
  // closed. The message below needs it open.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  if (rc != SQLITE_OK) {
    std::fprintf(out, "Cannot read %s: %s\n", path.c_str(), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return 1;
  }
  bool hasTables = false;
  {
    Statement s(db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'notifications'");
    // Opening does not yet read the content, so a file that is not a database can first fail here.
    if (!s) {
      std::fprintf(out, "Cannot read %s: %s\n", path.c_str(), sqlite3_errmsg(db.get()));
      return 1;
    }
    // The block finalizes the statement before db closes; sqlite3_close refuses while one is still
    // open.
    hasTables = s.Next() && s.Int(0) == 1;
  }
  if (!hasTables) {
    std::fprintf(out, "%s: no notifications pending.\n", path.c_str());
    return 0;
  }
  const std::vector<NotificationChannel> channels = ReadChannels(db.get());
  const std::vector<ScheduledNotification> all = ReadAll(db.get());
  size_t pending = 0;
  // Same rule as Pending: with now at 1000, a fire time of 1001 is pending and 1000 is shown.
  for (const ScheduledNotification& n : all) pending += n.fireEpoch > now ? 1 : 0;

  std::fprintf(out, "%s: %zu notification(s) pending, %zu shown, %zu channel(s).\n", path.c_str(), pending,
               all.size() - pending, channels.size());
  for (const NotificationChannel& c : channels) {
    std::fprintf(out, "channel \"%s\": name \"%s\", description \"%s\", importance %d\n", c.id.c_str(),
                 c.name.c_str(), c.description.c_str(), static_cast<int>(c.importance));
  }
  for (const ScheduledNotification& n : all) {
    // True while the fire time still lies ahead, which also keeps the count given to Remaining
    // above zero.
    const bool due = n.fireEpoch > now;
    // The temporary strings behind the c_str() calls live until the end of this statement, so the
    // pointers stay valid while fprintf runs.
    std::fprintf(out, "#%lld %s %s (%s) channel \"%s\" number %d\n  title: %s\n  text: %s\n",
                 static_cast<long long>(n.id), due ? "pending" : "shown",
                 FormatLocalDateTime(n.notification.fireTime).c_str(),
                 due ? ("in " + Remaining(n.fireEpoch - now)).c_str() : "due", n.channel.c_str(),
                 n.notification.number, n.notification.title.c_str(), n.notification.text.c_str());
  }
  return 0;
}

}  // namespace engine
