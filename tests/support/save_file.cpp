/*
 * Builds small SQLite stores, inspects or locks them through a separate connection, and makes
 * SQLite calls fail on demand. The damaged store is made by writing two nearly equal files and
 * moving one page between them. The fault VFS wraps each file of the default VFS: calls are
 * forwarded unless a flag in the shared g_faults says otherwise. Those flags are global, so they
 * affect every connection opened through that VFS until reset.
 */
#include "tests/support/save_file.h"

#include <sqlite3.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The path must not already hold a kv table, or CREATE TABLE fails and the result is false. After
// a failure the remaining values are skipped.
bool Write(const std::string& path, const std::map<std::string, int32_t>& values) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            Exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
  for (const auto& [key, value] : values) {
    sqlite3_stmt* s = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?1, ?2)", -1, &s, nullptr) == SQLITE_OK;
    // The statement stays null when preparing failed or was skipped; finalizing null does nothing.
    if (s) {
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 2, value);
      ok = ok && sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
  }
  // SQLite usually hands out a connection even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return ok;
}

// Returns -1 when the file, the query or its first row is unavailable, so it suits only queries
// whose real answers are not negative.
int64_t QueryInt(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  int64_t v = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      v = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return v;
}

// --- The fault VFS -------------------------------------------------------

VfsFaults g_faults;
// SQLite keeps the pointer it is given at registration, so this must live as long as the process
// uses it.
sqlite3_vfs g_vfs;
sqlite3_vfs* g_real = nullptr;

// The base must stay the first member: SQLite knows only a sqlite3_file pointer, which is cast
// back to this type. The wrapped file's own storage follows directly behind the struct.
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool mainDb;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  // Journal reads still succeed; only the main database is affected.
  if (g_faults.readError && reinterpret_cast<FaultFile*>(f)->mainDb) return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int WriteFile(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // Applies to journals as well as the database, so a transaction can fail before the database
  // itself is touched.
  if (g_faults.diskFull) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  // The count rises before the comparison, so the first sync is 1 and a killAtSync of 0 never
  // matches from a fresh count. With killAtSync 2, the first sync passes and the second kills.
  const bool killHere = ++g_faults.syncs == g_faults.killAtSync;
  // SIGKILL cannot be caught, so neither SQLite nor a destructor gets to tidy up, and the next
  // opener meets the files as they were left.
  if (killHere && !g_faults.killAfterSync) raise(SIGKILL);
  const int rc = Real(f)->pMethods->xSync(Real(f), flags);
  if (killHere) raise(SIGKILL);
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Characteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1: no shared memory, no memory mapping; the store uses neither.
const sqlite3_io_methods kMethods = {1,        Close,       Read,          WriteFile,     Truncate,  Sync,
                                     FileSize, Lock,        Unlock,        CheckReserved, FileControl, SectorSize,
                                     Characteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  FaultFile* f = reinterpret_cast<FaultFile*>(file);
  // SQLite calls xClose after a failed open if the methods are set, so they stay null until the
  // real open has succeeded.
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (f->mainDb && g_faults.noPermission) return SQLITE_CANTOPEN;
  if (f->mainDb && g_faults.readOnly && (flags & SQLITE_OPEN_READWRITE)) {
    // The create flag goes too, since it is valid only together with read-write. The real open
    // reports the resulting access through outFlags.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
  if (rc == SQLITE_OK) f->base.pMethods = &kMethods;
  return rc;
}

// Gives the system error that matches the active fault, since the real VFS never saw a failure.
// With several faults set, the first one tested here wins.
int LastError(sqlite3_vfs*, int n, char* buf) {
  if (g_faults.noPermission) return EACCES;
  if (g_faults.diskFull) return ENOSPC;
  if (g_faults.readError) return EIO;
  return g_real->xGetLastError(g_real, n, buf);
}

}  // namespace

SaveFilePeer::SaveFilePeer(const std::string& path) {
  // Without the create flag, a missing file is not made by looking at it.
  sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
}

SaveFilePeer::~SaveFilePeer() { sqlite3_close(db_); }

// EXCLUSIVE takes the lock at once; a plain BEGIN would wait until the first read or write.
bool SaveFilePeer::LockExclusive() { return Exec(db_, "BEGIN EXCLUSIVE"); }

void SaveFilePeer::Release() {
  // Autocommit is off only inside a transaction, so releasing without a lock is harmless.
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
}

std::optional<std::map<std::string, int64_t>> SaveFilePeer::Values() {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
  std::map<std::string, int64_t> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
  }
  sqlite3_finalize(s);
  // A lock or damage can stop the loop midway; a partial map is never returned.
  if (rc != SQLITE_DONE) return std::nullopt;
  return out;
}

std::string SaveFilePeer::IntegrityCheck() {
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (!out.empty()) out += "; ";
    out += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  if (rc != SQLITE_DONE) out += sqlite3_errmsg(db_);
  sqlite3_finalize(s);
  return out;
}

bool WriteSaveFile(const std::string& path, const std::map<std::string, int32_t>& values) {
  return Write(path, values);
}

// Puts the index page of a second store, which has the phantom row, into the first, which lacks
// it. The table page is left alone, so only the index knows the key.
bool WriteSaveFileWithPhantomKey(const std::string& path, const std::map<std::string, int32_t>& values,
                                 const std::string& phantom) {
  const std::string other = path + ".other";
  if (!Write(path, values) || !Write(other, values)) return false;
  {
    // The same rows, and one more at a row id the first file never uses.
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_open(other.c_str(), &db) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO kv (rowid, key, value) VALUES (1000000, ?1, 0)", -1, &s,
                                 nullptr) == SQLITE_OK;
    if (ok) sqlite3_bind_text(s, 1, phantom.c_str(), -1, SQLITE_TRANSIENT);
    // A phantom already among the values breaks the primary key here, and the function returns
    // false.
    ok = ok && sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (!ok) return false;
  }
  // Both files were built alike, so the key index sits at the same page:
  // the other file's index page lists one key more than the table holds.
  const int64_t page = QueryInt(path, "PRAGMA page_size");
  // This is the index SQLite makes by itself for the text primary key.
  const int64_t root = QueryInt(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'");
  std::string bytes = ReadBytes(path);
  const std::string donor = ReadBytes(other);
  std::remove(other.c_str());
  // Differing sizes mean the extra row added a page, so the two layouts can no longer be assumed
  // to match.
  if (page <= 0 || root <= 0 || bytes.size() < static_cast<size_t>(root * page) || bytes.size() != donor.size()) {
    return false;
  }
  // Pages count from 1: with 4096-byte pages, root 3 covers bytes 8192 to 12287.
  bytes.replace(static_cast<size_t>((root - 1) * page), static_cast<size_t>(page), donor,
                static_cast<size_t>((root - 1) * page), static_cast<size_t>(page));
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // returning.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream b;
  b << in.rdbuf();
  return b.str();
}

const char* RegisterFaultVfs() {
  // The saved pointer also marks registration as done; later calls just return the name.
  if (!g_real) {
    g_real = sqlite3_vfs_find(nullptr);
    // Copying keeps the default VFS's other functions and its private data, so only opening and
    // error reporting need replacing.
    g_vfs = *g_real;
    g_vfs.zName = "stillstep-faults";
    // SQLite allocates this many bytes per file: the wrapper plus the real file that Open places
    // behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.xOpen = Open;
    g_vfs.xGetLastError = LastError;
    g_vfs.pNext = nullptr;
    // The 0 keeps the old default, so only connections that ask for this VFS by name see faults.
    sqlite3_vfs_register(&g_vfs, 0);
  }
  return g_vfs.zName;
}

VfsFaults& Faults() { return g_faults; }

}  // namespace testing_support
