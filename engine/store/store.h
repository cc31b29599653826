// Store: the persistent key-value store of 32-bit integers, on SQLite.
//
// One table (key TEXT PRIMARY KEY, value INTEGER) in a file in the player's
// data folder. Every value is read at open and kept in memory; reads never
// go to the disk again, so a read cannot fail and a value that could not be
// written is never replaced by an older one from the file. Writes commit at
// once with full synchronous writes, one transaction per SetInt, or one for
// all the values set while a Batch lives (so related keys land together or
// not at all, in the order they were set). Keys and values are bound as
// parameters, never spliced into SQL.
//
// At open, only a file SQLite calls not a database or corrupt, or whose
// table has the wrong shape, is moved aside (renamed, never deleted) for a
// fresh store. Anything else that stops the store using its file (another
// program holding it past the wait, no permission, a read-only file, a full
// disk, an I/O error) leaves the file untouched: the store keeps its values
// in memory only, and Fault() says why. A write that finds corruption moves
// the file aside and writes every current value into a fresh one; any other
// failed write keeps the values pending, retried at the next commit, every
// few seconds (Tick) and at close. TakeNotice() gives the player's line once.
//
// Not here: other value types, concurrent writers, showing the notice
// (engine/ui/save_notice.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// Why the store cannot save right now.
enum class StoreFault {
  None = 0,
  Busy,          // another program holds the file
  ReadOnly,      // the file or its folder is read-only
  NoPermission,  // the file belongs to someone else
  DiskFull,
  IoError,
  Other,
};

// Zero values are the defaults.
struct StoreSettings {
  // Called at the one point where a commit has completed (values on disk);
  // a browser build syncs its file system here. Empty: none.
  std::function<void()> onCommit;
  // Called after the store replaced its database (moved a damaged file
  // aside mid-session); users of Database() must take the new one. Empty: none.
  std::function<void()> onReopen;
  std::string vfs;       // SQLite VFS name; empty: the default one
  int openWaitMs = 0;    // wait for another program's lock at open; 0: 2000 ms
  int writeWaitMs = 0;   // the same at a write; 0: 250 ms
  float retrySeconds = 0.0f;  // between retries of pending writes (Tick); 0: 5 s
};

class Store {
 public:
  // Opens (or creates) the store at `path`, creating its folder. Never null:
  // a store that cannot use its file still works in memory (see Fault());
  // `error`, if given, receives the reason then (else it is cleared).
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr,
                                     StoreSettings settings = {});
  // Writes what is pending, then closes.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The value, or `fallback` when the key is absent.
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  bool HasKey(const std::string& key) const;
  // Sets the value and commits it (with the open Batch's commit, if any).
  // False (logged) when it is not on disk now; it stays set and pending.
  bool SetInt(const std::string& key, int32_t value);
  // Removes one key, committed like SetInt.
  bool DeleteKey(const std::string& key);

  // Values set while a Batch lives (nested ones join the outermost) are
  // committed in one transaction when it ends. Lives within the store's life.
  class Batch {
   public:
    explicit Batch(Store& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Store& store_;
  };

  // Tries to write pending values now; true when nothing is left pending.
  bool Flush();
  // Advances the retry clock by `dt` seconds, retrying pending writes when due.
  void Tick(float dt);

  // Whether the store writes to its file at all this session (false: memory only).
  bool Saving() const { return saving_; }
  // Values set but not yet on disk.
  bool Pending() const { return !dirty_.empty(); }
  // The last fault of opening or writing; None once a write succeeds.
  StoreFault Fault() const { return fault_; }
  // The player's line for the current fault ("Progress cannot be saved: ..."), or empty.
  std::string FaultText() const;
  // The player's line, once per kind of fault and store; empty otherwise.
  std::string TakeNotice();

  const std::string& Path() const { return path_; }
  // Where a damaged file was last moved, or empty.
  const std::string& MovedAside() const { return movedAside_; }
  // The open database, for engine services that keep their own tables in the
  // same file (notifications); null when memory only. Owned by the store;
  // replaced after onReopen.
  sqlite3* Database() const { return db_; }

 private:
  Store() = default;
  bool Commit();
  bool CommitOnce(int* rc);
  bool Recover();
  void Close();

  StoreSettings settings_;
  std::string path_;
  std::string movedAside_;
  sqlite3* db_ = nullptr;
  bool saving_ = false;
  std::map<std::string, int32_t> values_;
  std::vector<std::string> dirty_;  // in the order they were set
  int batchDepth_ = 0;
  StoreFault fault_ = StoreFault::None;
  unsigned told_ = 0;  // bit per StoreFault already given by TakeNotice
  float sinceRetry_ = 0.0f;
};

// The player's line for a fault ("Progress cannot be saved: ..."); empty for None.
std::string StoreFaultText(StoreFault fault);

// The per-user data folder: `override` if set, else $XDG_DATA_HOME/stillstep
// (SDL's preference path). Created if missing; empty on failure.
std::string DataFolder(const std::string& override);

}  // namespace engine
