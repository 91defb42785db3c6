/*
 * Checks the rows of `kv` against their stored checksums and mends the ones that fail. FindDamaged
 * only reads and gathers keys, so its scan is over before Restore writes to the same table.
 * Restore then handles each key by itself: copy, check and upsert in SQL, with a delete as the way
 * out. Both rely on `kv_sum` being registered on the connections they are given, since SQLite will
 * not prepare a statement that names an unknown function.
 */
#include "engine/store/StoreRows.h"

#include <sqlite3.h>

#include <climits>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Empty on a null `db` or failed SQL, so callers test the result; this is how a null `copy` passes
// through Restore.
Statement PrepareStatement(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    return Statement(stmt, sqlite3_finalize);
}

std::string Errmsg(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "no database";
}

int UserVersion(sqlite3* db) {
    Statement stmt = PrepareStatement(db, "PRAGMA user_version");
    if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int(stmt.get(), 0);
}

// A null pointer would bind SQL NULL, which equals no key, so an empty view binds "" instead. The
// size is checked before it narrows to int.
int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(stmt, 1, key.data() != nullptr ? key.data() : "",
                             static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Rows with a NULL sum count as unchecked, not damaged. Keys are appended, and those found before
// a read error stay in `keys`.
bool StoreRows::FindDamaged(sqlite3* db, std::vector<std::string>& keys, std::string& error) {
    // "IS NOT": a key that no longer reads as text sums to NULL, and is damaged too.
    Statement stmt = PrepareStatement(
        db, "SELECT key FROM kv WHERE sum IS NOT NULL AND sum IS NOT kv_sum(key, value)");
    if (!stmt) {
        error = Errmsg(db);
        return false;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // Read as a blob with its length, a key keeps embedded zero bytes; an empty one comes back
        // as a null pointer.
        const void* text = sqlite3_column_blob(stmt.get(), 0);
        const int size = sqlite3_column_bytes(stmt.get(), 0);
        keys.emplace_back(text != nullptr ? static_cast<const char*>(text) : "",
                          static_cast<std::size_t>(size));
    }
    if (rc != SQLITE_DONE) {
        error = Errmsg(db);
        return false;
    }
    return true;
}

void StoreRows::Restore(sqlite3* db, sqlite3* copy, const std::vector<std::string>& keys,
                        std::string_view where, std::string_view copyName, Log& log) {
    // A copy from before the checksums holds its values unchecked, as the store did then.
    Statement find = PrepareStatement(
        copy, UserVersion(copy) >= 2
                  ? "SELECT value, sum IS NULL OR sum = kv_sum(key, value) FROM kv WHERE key = ?1"
                  : "SELECT value, 1 FROM kv WHERE key = ?1");
    Statement put =
        PrepareStatement(db,
                         "INSERT INTO kv(key, value, sum) VALUES(?1, ?2, kv_sum(?1, ?2)) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
                         "sum = excluded.sum");
    Statement drop = PrepareStatement(db, "DELETE FROM kv WHERE key = ?1");
    for (const std::string& key : keys) {
        std::string head =
            "store: the value of " + QuoteKey(key) + " in " + std::string(where) + " was damaged; ";
        bool restored = false;
        // `find` must stay on its row until `put` has bound the value from it.
        if (find && BindKey(find.get(), key) == SQLITE_OK &&
            sqlite3_step(find.get()) == SQLITE_ROW && sqlite3_column_int(find.get(), 1) == 1 &&
            put && BindKey(put.get(), key) == SQLITE_OK &&
            sqlite3_bind_value(put.get(), 2, sqlite3_column_value(find.get(), 0)) == SQLITE_OK) {
            restored = sqlite3_step(put.get()) == SQLITE_DONE;
            // The error text is taken now because the delete below would overwrite it.
            if (!restored) head += "could not restore it (" + Errmsg(db) + "); ";
        }
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // key needs this.
        if (find) sqlite3_reset(find.get());
        if (put) sqlite3_reset(put.get());
        if (restored) {
            log.Warning(head + "restored it from the last good copy " + std::string(copyName));
            continue;
        }
        // Deleting a key with no row also ends in SQLITE_DONE and counts as dropped.
        bool dropped = drop && BindKey(drop.get(), key) == SQLITE_OK &&
                       sqlite3_step(drop.get()) == SQLITE_DONE;
        if (drop) sqlite3_reset(drop.get());
        std::string why = copy == nullptr ? "there is no last good copy"
                                          : "the last good copy has no sound value for it";
        if (dropped)
            log.Warning(head + "dropped it: " + why);
        else
            log.Error(head + "cannot drop it: " + Errmsg(db));
    }
}

std::string StoreRows::QuoteKey(std::string_view key) {
    // Counted in bytes: a key of 60 is shown whole, one of 61 as its first 60 and "...".
    constexpr std::size_t kMax = 60;
    std::string out = "'";
    out += key.substr(0, kMax);
    return out += key.size() <= kMax ? "'" : "...'";
}

}  // namespace engine
