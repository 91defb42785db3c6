// Files for the store tests: a private folder, raw bytes in and out, databases the store
// would never write, and the log's lines of one level.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::store_test {

namespace fs = std::filesystem;

// A killed or damaged store loses the same on a memory-backed folder as on a disk, and
// every set's fsync costs nothing there: the tests stay fast on a busy machine.
inline fs::path TempBase() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
               ? fs::path("/dev/shm")
               : fs::temp_directory_path();
}

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (TempBase() / "homeday-store-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline std::vector<std::string> LinesAt(const Log& log, LogLevel level) {
    std::vector<std::string> out;
    for (const LogLine& l : log.Lines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a database with the raw C API, for files our store would never write.
inline void WriteDatabase(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Files beside the store whose name starts with `prefix`, e.g. "store.sqlite.corrupt-".
inline std::vector<fs::path> Beside(const fs::path& store, std::string_view prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(store.parent_path())) {
        std::string name = e.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm") &&
            !name.ends_with("-journal"))
            out.push_back(e.path());
    }
    return out;
}

}  // namespace engine::store_test
