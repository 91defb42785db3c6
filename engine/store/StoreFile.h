// The store's SQLite file on disk: judging it before use, moving a damaged one aside,
// rebuilding it from its last-good copy, and keeping that copy fresh. KeyValueStore's half
// that deals with files; docs/store.md says what happens when.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class Log;

class StoreFile {
  public:
    /// A sound store at `path` in WAL mode, with `synchronous=FULL` and a fresh last-good
    /// copy; damage on the way is repaired and logged as a warning. Null with `error` set
    /// when the file cannot be used at all.
    static sqlite3* Open(const std::filesystem::path& path, Log& log, std::string& error);
    /// A store in memory, loaded from `path` or its last-good copy when one can be read.
    static sqlite3* OpenFallback(const std::filesystem::path& path, Log& log);
    /// An empty store in memory; null (logged) only when SQLite cannot allocate one.
    static sqlite3* OpenMemory(Log& log);
    /// Restores each damaged row of `keys` from the last-good copy of `path` (empty: the
    /// store in memory, which has none), or drops it; a warning for each.
    static void RepairRows(sqlite3* db, const std::filesystem::path& path,
                           const std::vector<std::string>& keys, Log& log);
    /// Replaces the last-good copy of `path` by a copy of `db`, atomically.
    static void RefreshLastGood(sqlite3* db, const std::filesystem::path& path, Log& log);
    /// "ok", or what SQLite's quick_check found.
    static std::string QuickCheck(sqlite3* db);
    static std::string ErrorText(sqlite3* db, int rc);
};

}  // namespace engine
