// The persistent key-value store that holds the player's progress: one SQLite file, every
// set committed before it returns, a last-good copy beside the file to recover from.
// Not thread-safe: use one store from one thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class KeyValueStore {
  public:
    /// Never fails: a damaged file is moved aside and the last-good copy (or an empty
    /// store) takes its place; when nothing can be written the store lives in memory
    /// only, with an error in the log. See docs/store.md.
    static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& path, Log& log);
    static std::unique_ptr<KeyValueStore> InMemory(Log& log);
    /// $XDG_DATA_HOME/homeday/store.sqlite, else $HOME/.local/share/homeday/store.sqlite.
    static std::filesystem::path DefaultPath();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// A key holding another type reads as `def`, never as a converted value.
    int GetInt(std::string_view key, int def = 0);
    float GetFloat(std::string_view key, float def = 0.0f);
    std::string GetString(std::string_view key, std::string def = "");

    /// Durable on return; a failure (disk full, NaN) is logged and leaves the old value.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Sorted by their bytes.
    std::vector<std::string> ListKeys();

    /// "ok", or what SQLite's quick_check found.
    std::string QuickCheck();
    /// False for InMemory and for the fallback when the file could not be used.
    bool IsPersistent() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    KeyValueStore(sqlite3* db, std::filesystem::path path, Log& log);

    void Prepare();
    // True with the value in column 0 of stmt_.get; the caller resets the statement. A
    // damaged value is put back from the last-good copy first, or dropped.
    bool FindValue(std::string_view key);
    // stmt_.set with the key bound, or null (logged) when it cannot be used.
    sqlite3_stmt* BeginSet(std::string_view key);
    bool Run(sqlite3_stmt* stmt, std::string_view key, std::string_view what);

    struct Statements {
        sqlite3_stmt* get = nullptr;
        sqlite3_stmt* set = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* removeAll = nullptr;
        sqlite3_stmt* list = nullptr;
    };

    sqlite3* db_;
    std::filesystem::path path_;
    Log& log_;
    Statements stmt_;
};

}  // namespace engine
