// Store internals: opening, checking and reading the store's SQLite file,
// moving a damaged one aside, and naming SQLite's failures.
//
// Not here: the values' life in memory and the commits (store.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/store/store.h"

struct sqlite3;

namespace engine::store_file {

// What opening a store file gave.
struct Opened {
  sqlite3* db = nullptr;      // open connection, or null (memory only)
  bool damaged = false;       // not a database, corrupt or a wrong-shape table: move it aside
  bool writable = false;      // the store may write to the file
  StoreFault fault = StoreFault::None;  // why it may not, when it may not
  std::string why;            // SQLite's words, for the log
  std::map<std::string, int32_t> values;  // everything the file holds
};

// Opens `path` (creating an empty store if absent), checks it and reads
// every value. Never moves nor deletes an existing file; an empty file it
// created itself and could not make a store of is removed again.
Opened OpenFile(const std::string& path, const StoreSettings& settings);

// Renames `path` (and its journals) to a new "<path>.damaged-<time>" name.
// That name, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string* error);

// The fault behind SQLite result code `rc` (extended codes allowed), with
// the operating system's errno `sysErrno` for I/O and open failures.
StoreFault Classify(int rc, int sysErrno);
// Whether `rc` says the file is damaged (corrupt, not a database).
bool IsDamage(int rc);

}  // namespace engine::store_file
