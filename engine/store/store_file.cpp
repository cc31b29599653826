/*
 * Opens a key/value SQLite file in stages, each run only while the result code is still SQLITE_OK:
 * open, check, read the rows, test whether it can be written, and create the table if it is
 * absent. The helpers pass SQLite's codes up unchanged, and OpenFile alone turns the last one into
 * either the damaged flag or a StoreFault. Moving a damaged file is a separate call left to the
 * caller, which can make it at once because OpenFile has closed the connection by then.
 */
#include "engine/store/store_file.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"

namespace engine::store_file {
namespace {

// A prepared statement that finalizes itself.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts. Check PrepareCode before
  // stepping, since only SQLITE_OK promises a usable statement.
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  int PrepareCode() const { return rc_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// SQLite's pointer lasts only until the next step or finalize, so the text is copied out. SQL NULL
// comes back as a null pointer and becomes an empty string.
std::string Text(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// The lengths must agree first, so "KEY" matches "key" but "keys" does not. Case is ignored
// because SQLite ignores it in column names.
bool SameWord(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// Reads the schema (which is what fails on a file that is not a database),
// runs the quick check and checks kv's shape. SQLITE_OK with `exists`
// telling whether kv is there; SQLITE_CORRUPT for a failed check or a
// wrong shape (with `why`); or the failing step's code.
int CheckFile(sqlite3* db, bool& exists, std::string& why) {
  exists = false;
  {
    Statement s(db, "SELECT type FROM sqlite_master WHERE name = 'kv'");
    if (s.PrepareCode() != SQLITE_OK) return s.PrepareCode();
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
      // sqlite_master lists views and indexes too, so the name alone does not prove that rows can
      // be stored in kv.
      if (Text(s.get(), 0) != "table") {
        why = "kv is a " + Text(s.get(), 0) + ", not a table";
        return SQLITE_CORRUPT;
      }
      exists = true;
    } else if (rc != SQLITE_DONE) {
      return rc;
    }
  }
  {
    Statement s(db, "PRAGMA quick_check");
    if (s.PrepareCode() != SQLITE_OK) return s.PrepareCode();
    const int rc = sqlite3_step(s.get());
    // The check gives at least one row, so finishing without one counts as damage.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    // A sound file gives the single row "ok"; otherwise the first row is the first problem found,
    // which is enough for the log.
    if (Text(s.get(), 0) != "ok") {
      why = "quick check: " + Text(s.get(), 0);
      return SQLITE_CORRUPT;
    }
  }
  if (!exists) return SQLITE_OK;
  // The shape the store writes with: exactly key (the primary key) and value.
  Statement s(db, "PRAGMA table_info(kv)");
  if (s.PrepareCode() != SQLITE_OK) return s.PrepareCode();
  int columns = 0;
  bool key = false, value = false;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    ++columns;
    const std::string name = Text(s.get(), 1);
    // Column 5 is 0 outside the primary key, else the column's place in it counted from 1. Wanting
    // 1 for key and 0 for value rules out a key made of both columns.
    const int pk = sqlite3_column_int(s.get(), 5);
    if (SameWord(name, "key") && pk == 1) key = true;
    if (SameWord(name, "value") && pk == 0) value = true;
  }
  if (rc != SQLITE_DONE) return rc;
  if (columns != 2 || !key || !value) {
    why = "table kv has the wrong shape (it needs exactly key, the primary key, and value)";
    return SQLITE_CORRUPT;
  }
  return SQLITE_OK;
}

// Reads every row into `values`; values outside 32 bits are held at the
// nearest end, values that are not numbers are left out (both logged).
int ReadValues(sqlite3* db, const std::string& path, std::map<std::string, int32_t>& values) {
  Statement s(db, "SELECT key, value FROM kv");
  if (s.PrepareCode() != SQLITE_OK) return s.PrepareCode();
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const std::string key = Text(s.get(), 0);
    // Taken before the value is converted to text for the log, because SQLite leaves the type
    // undefined after a conversion.
    const int type = sqlite3_column_type(s.get(), 1);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
      LOG_WARN("store %s: %s holds no number; read as absent", path.c_str(), key.c_str());
      continue;
    }
    int64_t v = 0;
    if (type == SQLITE_INTEGER) {
      v = sqlite3_column_int64(s.get(), 1);
    } else {
      const double d = sqlite3_column_double(s.get(), 1);
      // Casting a double beyond int64 is undefined, so it is first held within 4e18 either way,
      // inside int64's range yet far outside 32 bits. 2.5 rounds to 3; 1e30 becomes 4e18 and then
      // 2147483647 below.
      v = std::isnan(d) ? 0 : static_cast<int64_t>(std::round(std::fmin(std::fmax(d, -4e18), 4e18)));
    }
    const int64_t held = std::min(std::max(v, lo), hi);
    // A float is logged even when whole: 7.0 is read as 7 with a warning, while the integer 7
    // passes silently.
    if (type == SQLITE_FLOAT || held != v) {
      LOG_WARN("store %s: %s = %s is not a 32-bit integer; read as %lld", path.c_str(), key.c_str(),
               Text(s.get(), 1).c_str(), static_cast<long long>(held));
    }
    values[key] = static_cast<int32_t>(held);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Two files set aside within the same second would share a stamp, so a taken name gets "-2", then
// "-3" and so on.
std::string AsideName(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string candidate = path + ".damaged-" + stamp;
  for (int n = 2; std::filesystem::exists(candidate); ++n) {
    candidate = path + ".damaged-" + stamp + "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

// Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT.
bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

StoreFault Classify(int rc, int sysErrno) {
  switch (rc & 0xff) {
    case SQLITE_OK: return StoreFault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreFault::Busy;
    case SQLITE_READONLY: return StoreFault::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH: return StoreFault::NoPermission;
    case SQLITE_FULL: return StoreFault::DiskFull;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      // These two codes say only that a system call failed, so errno picks the fault. With ENOSPC
      // both give DiskFull; with an errno not listed here, IOERR gives IoError and CANTOPEN gives
      // Other.
      if (sysErrno == EACCES || sysErrno == EPERM) return StoreFault::NoPermission;
      if (sysErrno == EROFS) return StoreFault::ReadOnly;
      if (sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG) return StoreFault::DiskFull;
      return (rc & 0xff) == SQLITE_IOERR ? StoreFault::IoError : StoreFault::Other;
    default: return StoreFault::Other;
  }
}

Opened OpenFile(const std::string& path, const StoreSettings& settings) {
  Opened out;
  std::error_code ec;
  // Asked before the open, which may itself create the file. The answer decides whether the
  // cleanup below may delete it.
  const bool existed = std::filesystem::exists(path, ec) || ec;  // unknown: treat as the player's
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           settings.vfs.empty() ? nullptr : settings.vfs.c_str());
  // A failed open usually still yields a connection, which carries the error text and has to be
  // closed.
  if (db) sqlite3_extended_result_codes(db, 1);
  bool exists = false;
  if (rc == SQLITE_OK) {
    // Set before the first read so that the checks, too, wait for another connection's lock. Zero
    // or a negative setting means 2000 ms.
    sqlite3_busy_timeout(db, settings.openWaitMs > 0 ? settings.openWaitMs : 2000);
    rc = CheckFile(db, exists, out.why);
  }
  if (rc == SQLITE_OK && exists) rc = ReadValues(db, path, out.values);
  if (rc == SQLITE_OK) {
    // SQLite falls back to read-only access when the file is write-protected and still reports
    // success, so this has to be asked separately.
    out.writable = sqlite3_db_readonly(db, "main") == 0;
    if (!out.writable) {
      out.fault = StoreFault::ReadOnly;
      out.why = "the file is read-only";
    } else if (!exists) {
      char* message = nullptr;
      rc = sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)", nullptr,
                        nullptr, &message);
      if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        out.why = message ? message : sqlite3_errstr(rc);
        out.writable = false;
      }
      sqlite3_free(message);
    }
    if (out.writable) sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK && IsDamage(rc)) {
    out.damaged = true;
    if (out.why.empty()) out.why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  } else if (rc != SQLITE_OK) {
    // Used only when there is no connection or SQLite recorded no system error of its own.
    const int sysErrno = errno;
    out.fault = Classify(rc, db && sqlite3_system_errno(db) ? sqlite3_system_errno(db) : sysErrno);
    if (out.fault == StoreFault::None) out.fault = StoreFault::Other;
    // sqlite3_errmsg's text belongs to the connection, so it must be copied before the close
    // below.
    if (out.why.empty()) out.why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
  // The test on rc separates a file that opened read-only and was read in full from one where a
  // step failed with SQLITE_READONLY; the latter is closed.
  if (out.writable || (out.fault == StoreFault::ReadOnly && rc == SQLITE_OK)) {
    out.db = db;  // a read-only file stays open for reading
    return out;
  }
  sqlite3_close(db);
  if (!existed && !out.damaged) {
    // The empty file this open created (say on a full disk) is no one's save.
    std::error_code sizeError;
    if (std::filesystem::file_size(path, sizeError) == 0 && !sizeError) {
      std::filesystem::remove(path, sizeError);
      std::filesystem::remove(path + "-journal", sizeError);
    }
  }
  out.values.clear();  // a busy or unreadable file's values are not known
  return out;
}

std::string MoveAside(const std::string& path, std::string* error) {
  const std::string aside = AsideName(path);
  std::error_code ec;
  // The main file goes first: if this rename fails, its journals have not been touched and still
  // sit beside it.
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    if (error) *error = ec.message();
    return {};
  }
  // A journal belongs to its file: left here it would be played into the fresh one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    // The suffix follows the new name, so SQLite still finds the journals with the moved file.
    // Errors are ignored, as these files are often absent.
    std::filesystem::rename(path + suffix, aside + suffix, ec);
  }
  return aside;
}

}  // namespace engine::store_file
