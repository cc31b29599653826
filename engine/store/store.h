// Store: the persistent key-value store of 32-bit integers, on SQLite.
//
// One table (key TEXT PRIMARY KEY, value INTEGER) in a file in the player's
// data folder. Every SetInt is its own committed transaction with full
// synchronous writes, so a value is on disk when the call returns and a game
// killed at any moment keeps everything set before. Keys and values are bound
// as parameters, never spliced into SQL. A file that is not a readable
// database is moved aside (renamed, never deleted), a fresh store starts,
// and the log says where the old file went.
//
// Not here: other value types, caching (reads go to the database; the game
// reads a handful of keys per title), concurrent writers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class Store {
 public:
  // Opens (or creates) the store at `path`, creating its folder. Null only if
  // no store can be made there at all; `error` then says why.
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The stored value, or `fallback` when the key is absent or unreadable.
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  // Stores durably. False (and logged) if the write failed.
  bool SetInt(const std::string& key, int32_t value);
  bool HasKey(const std::string& key) const;
  // Removes one key; false if the write failed.
  bool DeleteKey(const std::string& key);

  const std::string& Path() const { return path_; }
  // Where a damaged file was moved at open, or empty.
  const std::string& MovedAside() const { return movedAside_; }
  // The open database, for engine services that keep their own tables in the
  // same file (notifications). Owned by the store.
  sqlite3* Database() const { return db_; }

 private:
  Store() = default;
  std::string path_;
  std::string movedAside_;
  sqlite3* db_ = nullptr;
};

// The per-user data folder: `override` if set, else $XDG_DATA_HOME/<appName>
// (SDL's preference path). Created if missing; empty on failure.
std::string DataFolder(const std::string& override, const std::string& appName);

}  // namespace engine
