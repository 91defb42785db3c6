// Rows whose checksum no longer matches their key and value: finding them, and putting
// back each one's value from the last-good copy, or dropping it when the copy has none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

class Log;

class StoreRows {
  public:
    /// The keys of every row with a checksum that does not match. False with `error` set
    /// when a row cannot even be read.
    static bool FindDamaged(sqlite3* db, std::vector<std::string>& keys, std::string& error);
    /// Restores each key from `copy` (null: there is none), or deletes it; one warning per
    /// key, naming the store by `where`.
    static void Restore(sqlite3* db, sqlite3* copy, const std::vector<std::string>& keys,
                        std::string_view where, std::string_view copyName, Log& log);
    /// 'key', cut short: question texts make long keys.
    static std::string QuoteKey(std::string_view key);
};

}  // namespace engine
