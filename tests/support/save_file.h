// Save-file fixtures for the store's tests: a second SQLite connection that
// reads the file or holds it locked, the fixtures of a damaged file, and a
// SQLite VFS that injects the failures of a read-only file, a file of
// another user, a full disk or an I/O error.
//
// Not here: the store itself (engine/store), the game.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace testing_support {

// A second connection to a save file, as another program would hold it.
class SaveFilePeer {
 public:
  explicit SaveFilePeer(const std::string& path);
  ~SaveFilePeer();
  SaveFilePeer(const SaveFilePeer&) = delete;
  SaveFilePeer& operator=(const SaveFilePeer&) = delete;

  // Takes the exclusive lock (no one else reads or writes) until Release.
  bool LockExclusive();
  void Release();
  // Every key and value of the kv table; nullopt when it cannot be read.
  std::optional<std::map<std::string, int64_t>> Values();
  // "ok", or what SQLite's integrity check says.
  std::string IntegrityCheck();

 private:
  sqlite3* db_ = nullptr;
};

// Writes a store at `path` holding `values` (the table the store makes).
bool WriteSaveFile(const std::string& path, const std::map<std::string, int32_t>& values);
// Writes a store holding `values` whose key index also lists `phantom`,
// pointing at no row: the quick check passes, a write of `phantom` finds
// the file corrupt.
bool WriteSaveFileWithPhantomKey(const std::string& path, const std::map<std::string, int32_t>& values,
                                 const std::string& phantom);
// The whole file, or empty.
std::string ReadBytes(const std::string& path);

// A SQLite VFS named "stillstep-faults" over the default one; the faults
// below apply to every file it opens while set. Register before use.
struct VfsFaults {
  bool noPermission = false;  // opening the database fails as for another user's file
  bool readOnly = false;      // the database opens read-only, as a write-protected file
  bool diskFull = false;      // every write fails: the disk is full
  bool readError = false;     // every read of the database fails with an I/O error
  // The process kills itself (SIGKILL) at this file sync, counted from 1
  // over every file, just before it or, with killAfterSync, just after. 0: never.
  int killAtSync = 0;
  bool killAfterSync = false;
  int syncs = 0;  // file syncs so far
};
const char* RegisterFaultVfs();  // the VFS name
VfsFaults& Faults();             // the live faults; reset them after a test

}  // namespace testing_support
