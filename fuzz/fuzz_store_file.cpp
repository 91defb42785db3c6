// Feeds arbitrary bytes to the store as its files. The first byte picks what the rest is:
// (a multiple of three) the store file alone; otherwise a two-byte little-endian length,
// that many bytes of store file and the remainder as its last-good copy (first byte % 3 == 1)
// or its write-ahead log (== 2). The mode byte is always consumed, so the file itself may
// start with any byte, SQLite's header included. Opening must recover, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "homeday-fuzz-store-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

void Write(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fs::path& dir = Dir();
    std::error_code ec;
    // Every input starts from a clean folder: moved-aside files would pile up otherwise.
    for (const auto& e : fs::directory_iterator(dir, ec))
        fs::remove_all(e.path(), ec);
    const fs::path path = dir / "store.sqlite";
    const int mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        Write(path, data, size);
    } else {
        if (size < 2) return 0;
        size_t first = data[0] | (size_t{data[1]} << 8);
        data += 2;
        size -= 2;
        if (first > size) first = size;
        Write(path, data, first);
        Write(dir / (mode == 1 ? "store.sqlite.last-good" : "store.sqlite-wal"), data + first,
              size - first);
    }

    engine::Log log;
    auto store = engine::KeyValueStore::OpenFile(path, log);
    if (!store) std::abort();
    store->GetInt("openlevel");
    store->GetString("name");
    store->ListKeys();
    store->SetInt("openlevel", 3);
    if (store->GetInt("openlevel") != 3) std::abort();
    return 0;
}
