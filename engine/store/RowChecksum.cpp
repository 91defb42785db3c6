/*
 * Computes the sum that ties a row's value to its key and type. SQL calls SumFunction, which turns
 * the value into bytes that are the same on every machine and passes them to RowChecksum::Of.
 * Changing any step makes the sums in existing files fail.
 */
#include "engine/store/RowChecksum.h"

#include <sqlite3.h>

#include <bit>

namespace engine {
namespace {

// The standard 64-bit FNV-1a start value and prime.
constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kPrime = 0x100000001b3ull;

std::uint64_t Mix(std::uint64_t h, std::string_view bytes) {
    for (char c : bytes) {
        // Without the cast a byte above 127 could be sign-extended and flip the upper bits as
        // well.
        h ^= static_cast<unsigned char>(c);
        h *= kPrime;
    }
    return h;
}

// Little-endian whatever the machine, so a file sums the same on every device.
std::string_view Word(std::uint64_t v, char (&out)[8]) {
    // 258 becomes the bytes 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return std::string_view(out, sizeof out);
}

std::uint64_t MixWord(std::uint64_t h, std::uint64_t v) {
    char bytes[8];
    return Mix(h, Word(v, bytes));
}

void SumFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* key = argv[0];
    sqlite3_value* value = argv[1];
    if (sqlite3_value_type(key) != SQLITE_TEXT) {
        // Comparing a stored sum with NULL gives NULL, which FindValue does not take as a match.
        sqlite3_result_null(ctx);
        return;
    }
    const char* keyText = reinterpret_cast<const char*>(sqlite3_value_text(key));
    std::string_view keyBytes(keyText != nullptr ? keyText : "",
                              static_cast<std::size_t>(sqlite3_value_bytes(key)));
    const int type = sqlite3_value_type(value);
    // Declared outside the switch because `bytes` may point into it until the sum is made.
    char word[8];
    std::string_view bytes;
    switch (type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            std::uint64_t bits = 0;
            if (type == SQLITE_INTEGER) {
                bits = static_cast<std::uint64_t>(sqlite3_value_int64(value));
            } else {
                double d = sqlite3_value_double(value);
                // -0.0 and 0.0 are one value to the game, whichever SQLite hands back.
                if (d == 0.0) d = 0.0;
                bits = std::bit_cast<std::uint64_t>(d);
            }
            bytes = Word(bits, word);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data =
                type == SQLITE_TEXT ? sqlite3_value_text(value) : sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            if (data != nullptr)
                bytes = std::string_view(static_cast<const char*>(data),
                                         static_cast<std::size_t>(size));
            break;
        }
        default:
            // A NULL value adds only its type and a zero length.
            break;
    }
    sqlite3_result_int64(ctx, RowChecksum::Of(keyBytes, type, bytes));
}

}  // namespace

std::int64_t RowChecksum::Of(std::string_view key, int type, std::string_view bytes) {
    std::uint64_t h = kOffset;
    // The lengths mark where key and value end, so bytes cannot shift between them unnoticed.
    h = MixWord(h, key.size());
    h = Mix(h, key);
    h = MixWord(h, static_cast<std::uint64_t>(type));
    h = MixWord(h, bytes.size());
    h = Mix(h, bytes);
    // Keeps all 64 bits; sums with the top bit set become negative.
    return static_cast<std::int64_t>(h);
}

// Has to run on each connection before a statement naming kv_sum is prepared. Returns SQLite's
// result code.
int RowChecksum::Register(sqlite3* db) {
    return sqlite3_create_function_v2(db, "kv_sum", 2,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                      nullptr, SumFunction, nullptr, nullptr, nullptr);
}

}  // namespace engine
