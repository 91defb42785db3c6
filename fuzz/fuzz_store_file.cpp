// Feeds arbitrary bytes to the store as its file, and, when the first byte is odd, the rest
// split in two as the file and its last good copy. Opening must recover, never crash.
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
    const fs::path& dir = Dir();
    std::error_code ec;
    // Every input starts from a clean folder: moved-aside files would pile up otherwise.
    for (const auto& e : fs::directory_iterator(dir, ec))
        fs::remove_all(e.path(), ec);
    const fs::path path = dir / "store.sqlite";
    if (size > 0 && (data[0] & 1) != 0) {
        const size_t half = (size - 1) / 2;
        Write(path, data + 1, half);
        Write(dir / "store.sqlite.last-good", data + 1 + half, size - 1 - half);
    } else {
        Write(path, data, size);
    }

    engine::Log log;
    auto store = engine::KeyValueStore::OpenFile(path, log);
    if (!store) std::abort();
    store->GetInt("openlevel");
    store->GetString("name");
    store->SetInt("openlevel", 3);
    if (store->GetInt("openlevel") != 3) std::abort();
    return 0;
}
