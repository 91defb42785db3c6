/*
 * Keeps typed values in a SQLite table through five statements that are prepared once and reused
 * until the store closes. Reads go through FindValue, which leaves the shared get statement
 * standing on the row, so the caller must take column 0 and then reset it. Writes bind the key in
 * BeginSet, bind the value themselves and end in Run, which steps, resets and logs a failure.
 * Opening the file, repairing rows and keeping the last-good copy are left to StoreFile. Without a
 * connection the statements stay null: reads give the default and writes log an error.
 */
#include "engine/store/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/StoreFile.h"
#include "engine/store/StoreRows.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path& p) {
    std::string out = "'";
    out += p.string();
    return out += "'";
}

}  // namespace

// Takes over `db`, which may be null, and closes it in the destructor. An empty path marks a store
// that lives in memory only.
KeyValueStore::KeyValueStore(sqlite3* db, std::filesystem::path path, Log& log)
    : db_(db), path_(std::move(path)), log_(log) {
    Prepare();
}

KeyValueStore::~KeyValueStore() {
    // Finalizing a null statement does nothing, so a partly prepared store closes the same way.
    // sqlite3_close_v2 would keep the connection alive while a statement remained.
    for (sqlite3_stmt* s : {stmt_.get, stmt_.set, stmt_.remove, stmt_.removeAll, stmt_.list})
        sqlite3_finalize(s);
    // An exception leaving a destructor ends the program, and building these strings can throw.
    try {
        if (db_ != nullptr && IsPersistent()) {
            // The copy is replaced only when both the file's structure and the row sums pass;
            // otherwise damage would overwrite the sound values that FindValue repairs from.
            std::string check = QuickCheck();
            std::vector<std::string> damaged;
            if (check == "ok" && !StoreRows::FindDamaged(db_, damaged, check))
                check = "error: " + check;
            if (check == "ok" && !damaged.empty())
                check = "the value of " + StoreRows::QuoteKey(damaged[0]) + " is damaged";
            if (check == "ok")
                StoreFile::RefreshLastGood(db_, path_, log_);
            else
                log_.Warning("store: " + Quote(path_) + " failed its check at close (" + check +
                             "); kept the previous last good copy");
        }
    } catch (...) {
        // Out of memory while closing: the file itself is committed; only the copy is stale.
    }
    // Outside the try, so the connection is closed even when the check threw. Null is accepted.
    sqlite3_close_v2(db_);
}

// Falls back in steps: the file, then its progress loaded into memory, then an empty memory store.
// Null comes back only when the last step throws too.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::filesystem::path& path,
                                                       Log& log) {
    try {
        std::string error;
        if (sqlite3* db = StoreFile::Open(path, log, error))
            return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, path, log));
        log.Error("store: " + error + "; progress is kept in memory only and will not be saved");
        // The empty path makes IsPersistent false, so closing this store does not touch the
        // last-good copy on disk.
        return std::unique_ptr<KeyValueStore>(
            new KeyValueStore(StoreFile::OpenFallback(path, log), {}, log));
    } catch (...) {
        // Out of memory or a failing filesystem call: still hand back something usable.
    }
    try {
        return InMemory(log);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory(Log& log) {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(StoreFile::OpenMemory(log), {}, log));
}

std::filesystem::path KeyValueStore::DefaultPath() {
    fs::path base;
    // Relative values are to be ignored, by the XDG base directory rules.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable is not absolute either, so it also leads on to HOME.
    if (xdg != nullptr && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        fs::path homeDir = home != nullptr ? home : "";
        // HOME unset or empty: ask the user database. With no entry there either, the result is
        // ./homeday/store.sqlite.
        if (homeDir.empty()) {
            std::array<char, 4096> buf{};
            passwd pw{};
            passwd* found = nullptr;
            // A user without an entry gives 0 with `found` null, so both are tested. pw_dir points
            // into `buf` and has to be copied before this block ends.
            if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found)
                homeDir = found->pw_dir;
        }
        base = homeDir.empty() ? fs::path(".") : homeDir / ".local" / "share";
    }
    return base / "homeday" / "store.sqlite";
}

void KeyValueStore::Prepare() {
    if (db_ == nullptr) return;
    struct Entry {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    // The second column of get is 1 when the row may be used. Set computes the sum in the same
    // statement that writes the value, so the two cannot get out of step.
    const Entry entries[] = {
        // A row without a sum was written before rows had one, and is taken as it is.
        {&stmt_.get,
         "SELECT value, sum IS NULL OR sum = kv_sum(key, value) FROM kv WHERE key = ?1"},
        {&stmt_.set,
         "INSERT INTO kv(key, value, sum) VALUES(?1, ?2, kv_sum(?1, ?2)) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value, sum = excluded.sum"},
        {&stmt_.remove, "DELETE FROM kv WHERE key = ?1"},
        {&stmt_.removeAll, "DELETE FROM kv"},
        {&stmt_.list, "SELECT key FROM kv ORDER BY key"},
    };
    for (const Entry& e : entries) {
        // On failure SQLite sets the statement to null, which is what the other methods test for;
        // the remaining statements are still prepared.
        int rc = sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
        if (rc != SQLITE_OK)
            log_.Error(std::string("store: cannot prepare \"") + e.sql +
                       "\": " + StoreFile::ErrorText(db_, rc));
    }
}

namespace {

// An empty string_view may have no data pointer, and SQLite binds a null pointer as NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The length is passed as an int, and SQLite takes a negative one to mean "up to the first
    // zero byte".
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // SQLITE_STATIC makes no copy: the caller's bytes must stay alive until the statement has run.
    return sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "",
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

bool KeyValueStore::FindValue(std::string_view key) {
    sqlite3_stmt* stmt = stmt_.get;
    if (stmt == nullptr) return false;
    // A damaged value is never handed out: the second round reads the one put back.
    for (int round = 0; round < 2; ++round) {
        int rc = BindText(stmt, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        // Returns without a reset, so the row stays readable for the caller.
        if (rc == SQLITE_ROW && sqlite3_column_int(stmt, 1) == 1) return true;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            log_.Error("store: cannot read " + StoreRows::QuoteKey(key) + ": " +
                       StoreFile::ErrorText(db_, rc));
        // Must come before the repair and the second round: a statement standing on a row holds a
        // read open and refuses new bindings.
        sqlite3_reset(stmt);
        // No row means no such key. A row still damaged in the second round is treated as missing
        // too.
        if (rc != SQLITE_ROW || round == 1) break;
        StoreFile::RepairRows(db_, path_, {std::string(key)}, log_);
    }
    return false;
}

int KeyValueStore::GetInt(std::string_view key, int def) {
    if (!FindValue(key)) return def;
    int result = def;
    if (sqlite3_column_type(stmt_.get, 0) == SQLITE_INTEGER) {
        // For example, 3000000000 does not fit and gives `def`.
        sqlite3_int64 v = sqlite3_column_int64(stmt_.get, 0);
        // A 64-bit value written by other software is not an int of ours.
        if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
    }
    // Only after the value is taken, because the reset gives up the row.
    sqlite3_reset(stmt_.get);
    return result;
}

float KeyValueStore::GetFloat(std::string_view key, float def) {
    if (!FindValue(key)) return def;
    float result = def;
    if (sqlite3_column_type(stmt_.get, 0) == SQLITE_FLOAT) {
        // An infinity passes, since float has one too; 1e300 is finite but too large and gives
        // `def`.
        double v = sqlite3_column_double(stmt_.get, 0);
        // Converting a finite double beyond the float range is undefined behaviour.
        if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max())
            result = static_cast<float>(v);
    }
    sqlite3_reset(stmt_.get);
    return result;
}

std::string KeyValueStore::GetString(std::string_view key, std::string def) {
    if (!FindValue(key)) return def;
    if (sqlite3_column_type(stmt_.get, 0) == SQLITE_TEXT) {
        // The text is asked for before its size, so that the size is that of the UTF-8 form. Using
        // the size keeps zero bytes inside the string.
        const unsigned char* text = sqlite3_column_text(stmt_.get, 0);
        int size = sqlite3_column_bytes(stmt_.get, 0);
        if (text != nullptr)
            def.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    }
    sqlite3_reset(stmt_.get);
    return def;
}

// Binds only ?1. The caller binds ?2 and then calls Run, or clears the bindings if it gives up.
sqlite3_stmt* KeyValueStore::BeginSet(std::string_view key) {
    if (stmt_.set == nullptr) {
        log_.Error("store: cannot save " + StoreRows::QuoteKey(key) + ": the store is not open");
        return nullptr;
    }
    if (int rc = BindText(stmt_.set, 1, key); rc != SQLITE_OK) {
        log_.Error("store: cannot save " + StoreRows::QuoteKey(key) + ": " + sqlite3_errstr(rc));
        sqlite3_clear_bindings(stmt_.set);
        return nullptr;
    }
    return stmt_.set;
}

bool KeyValueStore::Run(sqlite3_stmt* stmt, std::string_view key, std::string_view what) {
    if (stmt == nullptr) {
        log_.Error("store: cannot " + std::string(what) + " " + StoreRows::QuoteKey(key) +
                   ": the store is not open");
        return false;
    }
    int rc = sqlite3_step(stmt);
    // Taken before the reset, as later calls on the connection may change its last error.
    std::string message = rc == SQLITE_DONE ? std::string() : StoreFile::ErrorText(db_, rc);
    sqlite3_reset(stmt);
    // Drops the pointers to the caller's key and value, which need not outlive this call.
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    std::string where = IsPersistent() ? " in " + Quote(path_) : std::string();
    log_.Error("store: cannot " + std::string(what) + " " + StoreRows::QuoteKey(key) + where +
               ": " + message);
    return false;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* stmt = BeginSet(key);
    if (stmt == nullptr) return;
    sqlite3_bind_int64(stmt, 2, value);
    Run(stmt, key, "save");
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    // SQLite would store NaN as NULL, which reads back as no value at all.
    if (std::isnan(value)) {
        log_.Error("store: cannot save " + StoreRows::QuoteKey(key) +
                   ": the value is not a number");
        return;
    }
    sqlite3_stmt* stmt = BeginSet(key);
    if (stmt == nullptr) return;
    // Each float widens to a double exactly, so GetFloat gets the same float back.
    sqlite3_bind_double(stmt, 2, static_cast<double>(value));
    Run(stmt, key, "save");
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = BeginSet(key);
    if (stmt == nullptr) return;
    if (int rc = BindText(stmt, 2, value); rc != SQLITE_OK) {
        log_.Error("store: cannot save " + StoreRows::QuoteKey(key) + ": " + sqlite3_errstr(rc));
        // The key is already bound here, and its bytes belong to the caller.
        sqlite3_clear_bindings(stmt);
        return;
    }
    Run(stmt, key, "save");
}

// True for a value of any type, even where GetInt would give its default. Like the getters, it may
// set off a repair.
bool KeyValueStore::HasKey(std::string_view key) {
    if (!FindValue(key)) return false;
    sqlite3_reset(stmt_.get);
    return true;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    // A null statement skips the binding and is reported by Run. Deleting a key that is not there
    // succeeds silently.
    if (stmt_.remove != nullptr && BindText(stmt_.remove, 1, key) != SQLITE_OK) {
        log_.Error("store: cannot delete " + StoreRows::QuoteKey(key) + ": the key is too long");
        return;
    }
    Run(stmt_.remove, key, "delete");
}

void KeyValueStore::DeleteAll() {
    // The "*" only stands in for a key in the error message.
    Run(stmt_.removeAll, "*", "delete");
}

// Does not look at the sums, so a key whose value is damaged is listed as well.
std::vector<std::string> KeyValueStore::ListKeys() {
    std::vector<std::string> keys;
    sqlite3_stmt* stmt = stmt_.list;
    if (stmt == nullptr) return keys;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        int size = sqlite3_column_bytes(stmt, 0);
        keys.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                          static_cast<std::size_t>(size));
    }
    // The keys read before an error are still returned.
    if (rc != SQLITE_DONE)
        log_.Error("store: cannot list the keys: " + StoreFile::ErrorText(db_, rc));
    sqlite3_reset(stmt);
    return keys;
}

// Covers the database structure only; row sums are checked in FindValue and at close.
std::string KeyValueStore::QuickCheck() {
    return StoreFile::QuickCheck(db_);
}

}  // namespace engine
