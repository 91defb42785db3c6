// The checksum every store row carries beside its value, so that damage SQLite's own
// checks let through (a flipped byte inside a value) is seen. SQL reaches it as
// kv_sum(key, value); docs/store.md says why this sum.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace engine {

class RowChecksum {
  public:
    /// 64-bit FNV-1a over the key, the value's SQLite type and the value's bytes (an int
    /// or a float as its 8 bytes), each length-prefixed, as a signed SQLite integer.
    static std::int64_t Of(std::string_view key, int type, std::string_view bytes);
    /// Adds kv_sum(key, value) to `db`; callable only from top-level SQL, not a schema.
    static int Register(sqlite3* db);
};

}  // namespace engine
