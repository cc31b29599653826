/*
 * Keeps integer values in memory and mirrors changes to an SQLite file. SetInt and DeleteKey
 * change values_ and list the key in dirty_; Commit then writes the listed keys in one
 * transaction, at once or when the outermost Batch ends. A failed commit leaves dirty_ intact for
 * Tick, Flush or the destructor to try again. If a write finds the file damaged, Recover moves it
 * aside and writes all of values_ into a fresh one.
 */
#include "engine/store/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

const char* FaultName(StoreFault fault) {
  switch (fault) {
    case StoreFault::None: return "no fault";
    case StoreFault::Busy: return "in use by another program";
    case StoreFault::ReadOnly: return "read-only";
    case StoreFault::NoPermission: return "no permission";
    case StoreFault::DiskFull: return "disk full";
    case StoreFault::IoError: return "I/O error";
    case StoreFault::Other: return "cannot be written";
  }
  return "?";
}

// Runs one statement of the commit; its result code.
int Run(sqlite3* db, const char* sql, const std::string* key = nullptr, const int32_t* value = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    if (key) sqlite3_bind_text(stmt, 1, key->c_str(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_int64(stmt, 2, *value);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) rc = SQLITE_DONE;
  }
  // Finalizing null is harmless, so a failed prepare needs no separate path.
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
}

}  // namespace

std::string StoreFaultText(StoreFault fault) {
  switch (fault) {
    case StoreFault::None: return {};
    case StoreFault::Busy: return "Progress cannot be saved: another program is using the save file";
    case StoreFault::ReadOnly: return "Progress cannot be saved: the save file is read-only";
    case StoreFault::NoPermission: return "Progress cannot be saved: no permission to write the save file";
    case StoreFault::DiskFull: return "Progress cannot be saved: the disk is full";
    case StoreFault::IoError: return "Progress cannot be saved: the disk reported an error";
    case StoreFault::Other: return "Progress cannot be saved: the save file cannot be written";
  }
  return {};
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error, StoreSettings settings) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error code is not examined; it keeps a failure from throwing, and the result of OpenFile
  // decides what happens.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  std::unique_ptr<Store> store(new Store());
  store->settings_ = std::move(settings);
  store->path_ = path;
  store_file::Opened f = store_file::OpenFile(path, store->settings_);
  if (f.damaged) {
    // Keep the damaged file for the player (or support) and start afresh.
    std::string why;
    const std::string aside = store_file::MoveAside(path, &why);
    if (aside.empty()) {
      LOG_ERROR("store %s is damaged (%s) and cannot be moved aside (%s); playing on without saving",
                path.c_str(), f.why.c_str(), why.c_str());
      f = store_file::Opened{};
      f.fault = StoreFault::Other;
      f.why = "damaged and cannot be moved aside: " + why;
    } else {
      LOG_WARN("store %s was damaged (%s); moved it to %s and started a fresh store", path.c_str(), f.why.c_str(),
               aside.c_str());
      store->movedAside_ = aside;
      f = store_file::OpenFile(path, store->settings_);
      // One fresh attempt only: a second damaged result ends in memory-only mode instead of
      // another move.
      if (f.damaged) {
        f = store_file::Opened{};
        f.fault = StoreFault::Other;
        f.why = "a fresh store reads as damaged";
      }
    }
  }
  store->db_ = f.db;
  store->saving_ = f.writable;
  store->values_ = std::move(f.values);
  store->fault_ = f.fault;
  if (!store->saving_) {
    const std::string why = "store " + path + " cannot be used (" + FaultName(f.fault) + ": " + f.why +
                            "); playing on without saving, the file is left as it is";
    LOG_ERROR("%s", why.c_str());
    if (error) *error = why;
  } else if (error) {
    error->clear();
  }
  return store;
}

// Ignores batchDepth_ and can still call onCommit or onReopen, so whatever those callbacks capture
// must outlive the store.
Store::~Store() {
  if (Pending() && saving_) Commit();
  Close();
}

void Store::Close() {
  // Closing null does nothing. Users of Database() must have finalized their statements by now, or
  // SQLite refuses to close the connection.
  sqlite3_close(db_);
  db_ = nullptr;
}

int32_t Store::GetInt(const std::string& key, int32_t fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Store::HasKey(const std::string& key) const { return values_.count(key) != 0; }

bool Store::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  // A key is listed once, at its first position: setting a, b, a leaves a, b, and the commit
  // writes the latest value of a.
  if (std::find(dirty_.begin(), dirty_.end(), key) == dirty_.end()) dirty_.push_back(key);
  // Inside a Batch this is true before anything reaches the disk; Pending() after the batch tells
  // the outcome.
  return batchDepth_ > 0 || Commit();
}

bool Store::DeleteKey(const std::string& key) {
  // The key stays listed in dirty_ though its value is gone; that absence is what makes CommitOnce
  // issue a DELETE.
  values_.erase(key);
  if (std::find(dirty_.begin(), dirty_.end(), key) == dirty_.end()) dirty_.push_back(key);
  return batchDepth_ > 0 || Commit();
}

Store::Batch::Batch(Store& store) : store_(store) { ++store_.batchDepth_; }

Store::Batch::~Batch() {
  // Only the outermost batch brings the depth to 0 and commits. A destructor returns nothing, so
  // failure shows in Fault() and Pending().
  if (--store_.batchDepth_ == 0) store_.Commit();
}

bool Store::Flush() { return batchDepth_ > 0 ? !Pending() : Commit(); }

void Store::Tick(float dt) {
  // The clock stands still while nothing is pending, saving is off or a batch is open.
  if (!Pending() || !saving_ || batchDepth_ > 0) return;
  sinceRetry_ += dt;
  if (sinceRetry_ < (settings_.retrySeconds > 0.0f ? settings_.retrySeconds : 5.0f)) return;
  // Reset before the attempt, so a failed retry waits a full interval again rather than running
  // every frame.
  sinceRetry_ = 0.0f;
  Commit();
}

bool Store::CommitOnce(int* rc) {
  // Bounds how long a commit blocks its caller on a lock. BEGIN IMMEDIATE then takes the write
  // lock first, so a rival writer shows up before any row changes.
  sqlite3_busy_timeout(db_, settings_.writeWaitMs > 0 ? settings_.writeWaitMs : 250);
  *rc = Run(db_, "BEGIN IMMEDIATE");
  for (const std::string& key : dirty_) {
    if (*rc != SQLITE_OK) break;
    const auto it = values_.find(key);
    *rc = it == values_.end()
              ? Run(db_, "DELETE FROM kv WHERE key = ?1", &key)
              : Run(db_,
                    "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                    &key, &it->second);
  }
  if (*rc == SQLITE_OK) *rc = Run(db_, "COMMIT");
  if (*rc != SQLITE_OK) {
    // Autocommit is off only inside a transaction; if BEGIN failed, or SQLite already rolled back,
    // there is nothing to undo.
    if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
    return false;
  }
  // The one point where a commit has completed.
  dirty_.clear();
  sinceRetry_ = 0.0f;
  fault_ = StoreFault::None;
  // Called last, so the callback sees nothing pending and no fault.
  if (settings_.onCommit) settings_.onCommit();
  return true;
}

bool Store::Commit() {
  if (!Pending()) return true;
  // In memory-only mode changes stay in dirty_ and each commit reports false.
  if (!saving_ || !db_) return false;
  int rc = SQLITE_OK;
  if (CommitOnce(&rc)) return true;
  const std::string why = sqlite3_errmsg(db_);
  if (store_file::IsDamage(rc)) {
    LOG_ERROR("store %s: a write found the file damaged (%s)", path_.c_str(), why.c_str());
    return Recover();
  }
  fault_ = store_file::Classify(rc, sqlite3_system_errno(db_));
  LOG_ERROR("store %s: cannot save %zu value(s) now (%s: %s); kept, and tried again later", path_.c_str(),
            dirty_.size(), FaultName(fault_), why.c_str());
  return false;
}

bool Store::Recover() {
  // The connection must be gone before the file is renamed and another is opened at the same path.
  Close();
  std::string why;
  const std::string aside = store_file::MoveAside(path_, &why);
  store_file::Opened f;
  if (aside.empty()) {
    f.fault = StoreFault::Other;
    f.why = "cannot move the damaged file aside: " + why;
  } else {
    movedAside_ = aside;
    LOG_WARN("store %s: moved the damaged file to %s; writing the current values into a fresh store",
             path_.c_str(), aside.c_str());
    f = store_file::OpenFile(path_, settings_);
    if (f.damaged) {
      sqlite3_close(f.db);
      f = store_file::Opened{};
      f.fault = StoreFault::Other;
      f.why = "a fresh store reads as damaged";
    }
  }
  db_ = f.db;
  saving_ = f.writable;
  // Runs after db_ is replaced and before saving_ is tested, so users of Database() drop the
  // closed handle even when the new one is null.
  if (settings_.onReopen) settings_.onReopen();
  if (!saving_) {
    fault_ = f.fault == StoreFault::None ? StoreFault::Other : f.fault;
    LOG_ERROR("store %s: no fresh store (%s); playing on without saving", path_.c_str(), f.why.c_str());
    return false;
  }
  // Everything the session knows goes into the fresh file, in one commit.
  dirty_.clear();
  // Rebuilt from values_, because the fresh file lacks the rows saved earlier too. With a and b
  // set and a deletion of c pending, the list becomes a, b; c needs no DELETE.
  for (const auto& [key, value] : values_) dirty_.push_back(key);
  int rc = SQLITE_OK;
  // CommitOnce rather than Commit, so damage in the fresh file cannot call Recover again from
  // here.
  if (CommitOnce(&rc)) return true;
  fault_ = store_file::IsDamage(rc) ? StoreFault::Other : store_file::Classify(rc, sqlite3_system_errno(db_));
  LOG_ERROR("store %s: cannot write the fresh store (%s); values kept, tried again later", path_.c_str(),
            sqlite3_errmsg(db_));
  return false;
}

std::string Store::FaultText() const { return StoreFaultText(fault_); }

std::string Store::TakeNotice() {
  if (fault_ == StoreFault::None) return {};
  // One bit per fault: DiskFull is 4, giving 16. Bits are not cleared on success, so a fault that
  // returns later stays silent.
  const unsigned bit = 1u << static_cast<unsigned>(fault_);
  if (told_ & bit) return {};
  told_ |= bit;
  return FaultText();
}

// Trailing slashes are stripped from the result, but a lone "/" is kept.
std::string DataFolder(const std::string& override) {
  std::string folder = override;
  if (folder.empty()) {
    char* pref = SDL_GetPrefPath("", "stillstep");
    // SDL allocates this string, so it is copied and then released with SDL_free.
    if (pref) {
      folder = pref;
      SDL_free(pref);
    }
  }
  // Reached empty when there is no override and SDL gave no path; nothing is created then.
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
