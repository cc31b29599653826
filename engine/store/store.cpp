#include "engine/store/store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    LOG_ERROR("store: '%s' failed: %s", sql, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Opens the file and checks it is a usable store; closes it on failure.
sqlite3* OpenChecked(const std::string& path, std::string& why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema is what fails on a file that is not a database.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    Statement check(db, "PRAGMA quick_check");
    rc = check ? sqlite3_step(check.get()) : sqlite3_errcode(db);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check.get(), 0);
      rc = (text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0) ? SQLITE_OK : SQLITE_CORRUPT;
    }
  }
  if (rc == SQLITE_OK &&
      !(Exec(db, "PRAGMA synchronous=FULL") &&
        Exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"))) {
    rc = SQLITE_ERROR;
  }
  if (rc != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc == SQLITE_CORRUPT) why = "database disk image is malformed";
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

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

std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  std::unique_ptr<Store> store(new Store());
  store->path_ = path;
  std::string why;
  store->db_ = OpenChecked(path, why);
  if (!store->db_) {
    // Keep the damaged file for the player (or support) and start afresh.
    const std::string aside = AsideName(path);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      if (error) *error = "store " + path + " cannot be opened (" + why + ") nor moved aside: " + ec.message();
      LOG_ERROR("store %s cannot be opened (%s) nor moved aside: %s", path.c_str(), why.c_str(),
                ec.message().c_str());
      return nullptr;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      std::filesystem::rename(path + suffix, aside + suffix, ec);
    }
    store->movedAside_ = aside;
    LOG_WARN("store %s was damaged (%s); moved it to %s and started a fresh store", path.c_str(), why.c_str(),
             aside.c_str());
    store->db_ = OpenChecked(path, why);
    if (!store->db_) {
      if (error) *error = "store " + path + " cannot be created: " + why;
      LOG_ERROR("store %s cannot be created: %s", path.c_str(), why.c_str());
      return nullptr;
    }
  }
  return store;
}

Store::~Store() { sqlite3_close(db_); }

int32_t Store::GetInt(const std::string& key, int32_t fallback) const {
  Statement s(db_, "SELECT value FROM kv WHERE key = ?1");
  if (!s) return fallback;
  sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return fallback;
  return static_cast<int32_t>(sqlite3_column_int64(s.get(), 0));
}

bool Store::HasKey(const std::string& key) const {
  Statement s(db_, "SELECT 1 FROM kv WHERE key = ?1");
  if (!s) return false;
  sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return sqlite3_step(s.get()) == SQLITE_ROW;
}

bool Store::SetInt(const std::string& key, int32_t value) {
  // Autocommit: the statement is its own transaction, synced before return.
  Statement s(db_, "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  int rc = s ? SQLITE_OK : sqlite3_errcode(db_);
  if (s) {
    sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.get(), 2, value);
    rc = sqlite3_step(s.get());
  }
  if (rc != SQLITE_DONE) {
    LOG_ERROR("store: cannot save %s = %d: %s", key.c_str(), value, sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool Store::DeleteKey(const std::string& key) {
  Statement s(db_, "DELETE FROM kv WHERE key = ?1");
  if (!s) return false;
  sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return sqlite3_step(s.get()) == SQLITE_DONE;
}

std::string DataFolder(const std::string& override, const std::string& appName) {
  std::string folder = override;
  if (folder.empty()) {
    char* pref = SDL_GetPrefPath("", appName.c_str());
    if (pref) {
      folder = pref;
      SDL_free(pref);
    }
  }
  if (folder.empty()) return folder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    LOG_ERROR("cannot create data folder %s: %s", folder.c_str(), ec.message().c_str());
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace engine
