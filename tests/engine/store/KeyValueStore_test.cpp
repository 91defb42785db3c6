/*
 * Puts a key-value store through its public calls and checks what it returns, logs and leaves on
 * disk. The first suite runs each test on a store in memory and on one in a file, and fails a test
 * that leaves a warning or an error in the log. The recovery tests close a store, change its files
 * from outside, open the path again and check the values, the log and the files set aside. Closing
 * folds the write-ahead log into the main file, so a test edits the file after the close and
 * copies the log before it.
 */
#include "engine/store/KeyValueStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "tests/engine/store/StoreTestFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace store_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---------------------------------------------------------------------------------------
// The API, on both kinds of store: the file store must behave exactly like the one tests use.

enum class Kind { Memory, File };

// Runs each test twice, once for each Kind. TearDown expects a log without warnings and errors, so
// a test that provokes one has to check it and clear the log before it ends.
class KeyValueStoreApiTest : public ::testing::TestWithParam<Kind> {
  protected:
    // The work is here and not in a constructor because ASSERT_TRUE returns from the function on
    // failure, which a constructor does not allow. Capture goes on before the store is made, so
    // lines logged by the open count too.
    void SetUp() override {
        log.SetCapture(true);
        store = GetParam() == Kind::Memory ? KeyValueStore::InMemory(log)
                                           : KeyValueStore::OpenFile(dir.path() / "s.sqlite", log);
        ASSERT_TRUE(store);
        ASSERT_EQ(store->IsPersistent(), GetParam() == Kind::File);
    }
    void TearDown() override {
        EXPECT_THAT(LinesAt(log, LogLevel::Warning), ElementsAre());
        EXPECT_THAT(LinesAt(log, LogLevel::Error), ElementsAre());
    }

    TempDir dir;
    Log log;
    // Declared last and so destroyed first, while the log and the folder it uses still exist.
    std::unique_ptr<KeyValueStore> store;
};

INSTANTIATE_TEST_SUITE_P(Kinds, KeyValueStoreApiTest, ::testing::Values(Kind::Memory, Kind::File),
                         [](const auto& param) {
                             return param.param == Kind::Memory ? "Memory" : "File";
                         });

TEST_P(KeyValueStoreApiTest, ValuesRoundTripExactly) {
    // The default passed to the get, 12345 here and 7.0f below, is not among the values, so a get
    // that fell back to it could not pass.
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    for (int v : ints) {
        store->SetInt("openlevel", v);
        EXPECT_EQ(store->GetInt("openlevel", 12345), v);
    }
    // SQLite keeps a real as a double, which holds any float exactly, down to the smallest
    // denormal. That is why the check is for equality and not for closeness.
    const float floats[] = {0.0f,
                            1.5f,
                            -0.1f,
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float v : floats) {
        store->SetFloat("MusicVolume", v);
        EXPECT_EQ(store->GetFloat("MusicVolume", 7.0f), v);
    }
    // The second argument, 10, counts the zero byte in the middle; without it the string would end
    // at "nul". The empty string has to come back as itself, distinct from a missing key.
    const std::string strings[] = {"", "abc", std::string("nul\0inside", 10),
                                   std::string(100000, 'x'), "\xF0\x9F\x8E\xAE"};
    for (const std::string& v : strings) {
        store->SetString("name", v);
        EXPECT_EQ(store->GetString("name", "default"), v);
    }
}

TEST_P(KeyValueStoreApiTest, MissingKeyGivesTheDefault) {
    EXPECT_FALSE(store->HasKey("key"));
    EXPECT_EQ(store->GetInt("key"), 0);
    EXPECT_EQ(store->GetInt("key", 3), 3);
    EXPECT_EQ(store->GetFloat("key", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("key", "none"), "none");
}

// A progress store that turned "abc" into 0 would silently reset a player's level.
TEST_P(KeyValueStoreApiTest, AGetOfAnotherTypeGivesTheDefault) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> set;
    };
    // The cases share the key "v", so each set also replaces a value of the type before it. The 12
    // and the "12" look alike on purpose of the check: neither may be converted to another type.
    const Case cases[] = {
        {"int", [](KeyValueStore& s) { s.SetInt("v", 12); }},
        {"float", [](KeyValueStore& s) { s.SetFloat("v", 12.0f); }},
        {"string", [](KeyValueStore& s) { s.SetString("v", "12"); }},
        {"empty string", [](KeyValueStore& s) { s.SetString("v", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*store);
        // Each get is tried on the kinds it does not match. Both string cases, the empty one
        // included, must give the default for a number, and a number must not come back as text.
        std::string kind = c.name;
        if (kind != "int") {
            EXPECT_EQ(store->GetInt("v", -7), -7);
        }
        if (kind != "float") {
            EXPECT_EQ(store->GetFloat("v", -7.5f), -7.5f);
        }
        if (kind == "int" || kind == "float") {
            EXPECT_EQ(store->GetString("v", "dflt"), "dflt");
        }
        // The key is there although gets of the wrong type gave their defaults, so HasKey can tell
        // a mismatch from a missing key.
        EXPECT_TRUE(store->HasKey("v"));
    }
}

TEST_P(KeyValueStoreApiTest, ASetReplacesTheValueAndItsType) {
    store->SetString("key", "3");
    store->SetInt("key", 4);
    EXPECT_EQ(store->GetInt("key"), 4);
    EXPECT_EQ(store->GetString("key", "gone"), "gone");
    // One key, not two: a set with another type overwrites the row.
    EXPECT_THAT(store->ListKeys(), ElementsAre("key"));
}

// Quiz marks use the question text as the key, so keys carry quotes, SQL and any script.
TEST_P(KeyValueStoreApiTest, AnyKeyIsItsOwnKey) {
    // Each key is stored with its index as the value, so two keys taken for the same one would
    // show as a wrong number. "a", "A", "a " and "a" followed by a zero byte and "b" must stay
    // four keys.
    const std::vector<std::string> keys = {
        "",
        "'",
        "\"",
        "''",
        "k'; DROP TABLE kv; --",
        "x' OR '1'='1",
        "?1",
        "%",
        "_",
        "a",
        std::string("a\0b", 3),
        "A",
        "a ",
        "What is 7 \xC3\x97 8?",
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
        "\xE6\x95\xB0\xE5\xAD\xA6",
        "\xF0\x9F\x8E\xAE level",
        std::string(5000, 'q'),
    };
    for (std::size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(keys[i]));
        EXPECT_TRUE(store->HasKey(keys[i]));
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i));
    }
    std::vector<std::string> sorted = keys;
    // std::string compares bytes as unsigned, as SQLite's default order does, so keys outside
    // ASCII sort the same on both sides.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->ListKeys(), sorted);

    // An empty view without storage is the empty key, not SQL NULL.
    EXPECT_EQ(store->GetInt(std::string_view{}, -1), 0);

    // Deletes match the whole key: removing "'" leaves "''", and removing "a" leaves the longer
    // key that starts with "a" and a zero byte. Of 18 keys, 16 remain.
    store->DeleteKey("'");
    EXPECT_FALSE(store->HasKey("'"));
    EXPECT_TRUE(store->HasKey("''"));
    store->DeleteKey("a");
    EXPECT_TRUE(store->HasKey(std::string("a\0b", 3)));
    EXPECT_EQ(store->ListKeys().size(), keys.size() - 2);
}

TEST_P(KeyValueStoreApiTest, DeleteKeyAndDeleteAll) {
    // Deleting a key that was not set is no error; TearDown would find a line in the log. The
    // second DeleteAll below checks the same for an empty store.
    store->DeleteKey("never-set");
    store->SetInt("openlevel", 5);
    store->SetInt("key", 2);
    store->DeleteKey("openlevel");
    EXPECT_FALSE(store->HasKey("openlevel"));
    EXPECT_EQ(store->GetInt("openlevel", 1), 1);
    EXPECT_EQ(store->GetInt("key"), 2);

    store->DeleteAll();
    EXPECT_THAT(store->ListKeys(), ElementsAre());
    store->DeleteAll();
    store->SetInt("key", 3);
    EXPECT_EQ(store->GetInt("key"), 3);
    EXPECT_EQ(store->QuickCheck(), "ok");
}

TEST_P(KeyValueStoreApiTest, NanIsRefusedAndKeepsTheOldValue) {
    store->SetFloat("MusicVolume", 0.25f);
    // SQLite turns a NaN into NULL, so it cannot be kept as a number. The set is refused with an
    // error that names the key, and the 0.25 stays.
    store->SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.25f);
    ASSERT_EQ(LinesAt(log, LogLevel::Error).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Error)[0], HasSubstr("'MusicVolume'"));
    // The error was expected; left in the log, it would fail TearDown.
    log.ClearLines();
}

// ---------------------------------------------------------------------------------------
// The file: what survives a close, where it lives, what a failed write leaves.

class KeyValueStoreFileTest : public ::testing::Test {
  protected:
    // Capture goes on here, before a test makes its first Open, because tests below expect the log
    // to be empty or to hold an exact number of lines.
    KeyValueStoreFileTest() { log.SetCapture(true); }
    // Opens the same path on each call. In `store = Open()` the new store opens before the old one
    // is destroyed, so a test that reopens calls reset() first.
    std::unique_ptr<KeyValueStore> Open() { return KeyValueStore::OpenFile(path, log); }

    TempDir dir;
    // The "homeday" folder does not exist yet, so the first open has to create it.
    fs::path path = dir.path() / "homeday" / "store.sqlite";
    Log log;
};

TEST_F(KeyValueStoreFileTest, ReopenKeepsValuesAndLeavesALastGoodCopy) {
    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), path);
        store->SetInt("openlevel", 4);
        store->SetFloat("MusicVolume", 0.75f);
        store->SetString("name", "it's \"me\"");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    EXPECT_TRUE(fs::is_regular_file(path.parent_path() / "store.sqlite.last-good"));
    // Closing the last connection moves the log's content into the main file and deletes the log,
    // so the file alone holds the values.
    EXPECT_FALSE(fs::exists(path.parent_path() / "store.sqlite-wal"));
    auto store = Open();
    EXPECT_EQ(store->GetInt("openlevel"), 4);
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.75f);
    EXPECT_EQ(store->GetString("name"), "it's \"me\"");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_TRUE(log.Lines().empty()) << Log::Format(log.Lines().front());
}

// A set is committed when it returns: a second connection sees it before any close.
TEST_F(KeyValueStoreFileTest, ASetIsCommittedWhenItReturns) {
    auto writer = Open();
    writer->SetInt("openlevel", 9);
    sqlite3* db = nullptr;
    // The writer is still open, so the 9 can reach this connection only if the set was committed,
    // not merely buffered.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key='openlevel'", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 9);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(KeyValueStoreFileTest, AValueOutsideTheRangeOfItsTypeReadsAsTheDefault) {
    // Creates the file with its table and closes it again, so the rows below can be added by plain
    // SQL.
    Open().reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The columns are named because the table has more than these two; the rows get no checksum
    // and are read unchecked. 4294967296 is 2^32, which cut to 32 bits would read as 0, and 1e300
    // is far above FLT_MAX, about 3.4e38. A blob is neither a number nor text.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv(key, value) VALUES('big', 4294967296), ('huge', 1e300), "
                           "('blob', x'00ff')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    auto store = Open();
    EXPECT_EQ(store->GetInt("big", -1), -1);
    EXPECT_EQ(store->GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("blob", "d"), "d");
    EXPECT_EQ(store->GetInt("blob", -1), -1);
}

TEST(KeyValueStoreDefaultPathTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        // No value means the variable is unset, which is a different case from set but empty. Both
        // lead to the folder under HOME, as does a relative path.
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/homeday/store.sqlite"},
        {std::nullopt, "/home/ann/.local/share/homeday/store.sqlite"},
        {"", "/home/ann/.local/share/homeday/store.sqlite"},
        {"relative/dir", "/home/ann/.local/share/homeday/store.sqlite"},
    };
    // Copies the value into a string, because the pointer from getenv may not outlive the setenv
    // calls that follow.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    const auto xdgBefore = saved("XDG_DATA_HOME");
    const auto homeBefore = saved("HOME");
    ::setenv("HOME", "/home/ann", 1);
    // The check in the loop is an EXPECT, so a failure does not skip the lines that put the
    // environment back; other tests in this process would otherwise see the made-up folders.
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(KeyValueStore::DefaultPath(), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
    put("XDG_DATA_HOME", xdgBefore);
    put("HOME", homeBefore);
}

// Stands in for a full disk: the kernel refuses to grow any file past the limit.
class FileSizeLimit {
  public:
    // By default SIGXFSZ ends the process, so it is ignored before the limit is set; a write past
    // the limit then fails with an error the store can report. The limit covers the whole process,
    // so every file written while this object lives is subject to it.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        // Lowers the soft limit alone. The hard one stays, which lets the destructor raise the
        // soft limit again without special rights.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Undoes the constructor in reverse: the limit goes up before the signal gets its old handler
    // back, so there is no moment in which a large write could end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(KeyValueStoreFileTest, AFailedWriteIsLoggedAndLosesNothing) {
    auto store = Open();
    store->SetString("name", "before");
    store->SetInt("openlevel", 3);
    {
        // The value is 1 MiB and no file may pass 256 KiB, so the write fails however small the
        // store is. The limit ends with this block, before the later sets.
        FileSizeLimit limit(rlim_t{256} * 1024);
        store->SetString("name", std::string(std::size_t{1} << 20, 'z'));
    }
    ASSERT_EQ(LinesAt(log, LogLevel::Error).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Error)[0], HasSubstr("cannot save 'name'"));
    EXPECT_THAT(LinesAt(log, LogLevel::Error)[0], HasSubstr(path.string()));
    EXPECT_EQ(store->GetString("name"), "before");

    // The store has to stay usable after the failed write: this set goes through on the same
    // connection and is still there after a reopen.
    store->SetInt("openlevel", 4);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetString("name"), "before");
    EXPECT_EQ(store->GetInt("openlevel"), 4);
    EXPECT_EQ(store->QuickCheck(), "ok");
    EXPECT_THAT(LinesAt(log, LogLevel::Warning), ElementsAre());
}

// ---------------------------------------------------------------------------------------
// Recovery: a damaged file is moved aside, never deleted, and the last good copy returns.

struct Damage {
    const char* name;
    // Works on the closed file by its path, so an entry can overwrite, shorten, patch or replace
    // it.
    std::function<void(const fs::path&)> apply;
};

// 40 values of 1000 bytes are about 40000 bytes, or some ten pages of 4096.
void FillWithKeys(KeyValueStore& store) {
    // Enough rows for several pages, so that truncation and a bad page hit live data.
    for (int i = 0; i < 40; ++i)
        store.SetString("question " + std::to_string(i), std::string(1000, 'a'));
}

const Damage kDamages[] = {
    {"garbage", [](const fs::path& p) { WriteBytes(p, std::string(8192, '\x5a')); }},
    {"garbage after a SQLite header",
     [](const fs::path& p) {
         // The length 16 includes the zero byte that ends the header string. What follows is no
         // valid header, so the file passes a look at its first bytes and nothing more.
         WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(8000, '\x01'));
     }},
    {"zero length", [](const fs::path& p) { WriteBytes(p, ""); }},
    {"truncated to half", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
    {"truncated inside the header", [](const fs::path& p) { fs::resize_file(p, 100); }},
    {"a bad page",
     [](const fs::path& p) {
         // Opening for both in and out keeps the content; out alone would empty the file.
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         // With 4096-byte pages this is the start of the second page: the first page, with the
         // file header, stays as it was.
         f.seekp(4096);
         std::string junk(4096, '\xff');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     }},
    // SQLite would open it read-only, and every later set would fail.
    {"a newer file format",
     [](const fs::path& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         // Bytes 18 and 19 of a SQLite header are the write and read versions of the format, 1 or
         // 2 in files SQLite knows; 3 stands for a later one.
         f.seekp(18);
         f.write("\x03\x03", 2);
     }},
    {"another program's database",
     [](const fs::path& p) {
         fs::remove(p);
         WriteDatabase(p,
                       "CREATE TABLE scores(name TEXT, points INT); "
                       "INSERT INTO scores VALUES('ann', 10);");
     }},
    {"a store table of another shape",
     [](const fs::path& p) {
         // The ids are those of a first-format store, but value has no ANY type and the table is
         // not STRICT. Checking the ids is not enough to tell this file from a store; the table's
         // definition counts too.
         fs::remove(p);
         WriteDatabase(p,
                       "PRAGMA application_id=1213023321; PRAGMA user_version=1; "
                       "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                       "INSERT INTO kv VALUES('openlevel', '9');");
     }},
    {"a store with an extra table",
     [](const fs::path& p) {
         // Here kv and the ids stay right and the file is a sound database. The one thing wrong is
         // a table that does not belong.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE extra(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
};

// The bool says whether the last good copy is kept. The ten damages with both settings give twenty
// tests.
class KeyValueStoreRecoveryTest : public ::testing::TestWithParam<std::tuple<Damage, bool>> {
  protected:
    KeyValueStoreRecoveryTest() { log.SetCapture(true); }

    TempDir dir;
    fs::path path = dir.path() / "store.sqlite";
    fs::path lastGood = dir.path() / "store.sqlite.last-good";
    Log log;
};

INSTANTIATE_TEST_SUITE_P(Damages, KeyValueStoreRecoveryTest,
                         ::testing::Combine(::testing::ValuesIn(kDamages), ::testing::Bool()),
                         [](const auto& param) {
                             // The suffix keeps the two tests of one damage apart, as in
                             // "a_bad_page_WithLastGood"; GoogleTest does not accept the same name
                             // twice.
                             std::string name = std::get<0>(param.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + (std::get<1>(param.param) ? "_WithLastGood"
                                                                     : "_WithoutLastGood");
                         });

TEST_P(KeyValueStoreRecoveryTest, MovesTheFileAsideAndComesBackFromTheLastGoodCopy) {
    const auto& [damage, keepLastGood] = GetParam();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("openlevel", 6);
        store->SetString("name", "Ann");
        FillWithKeys(*store);
    }
    // Without a copy to begin with, the half of the tests that keep it would check nothing, so its
    // presence is asserted before it may be removed.
    ASSERT_TRUE(fs::exists(lastGood));
    if (!keepLastGood) fs::remove(lastGood);
    damage.apply(path);
    // Taken after the damage and before the open, to show later that the file was moved byte for
    // byte and not altered on the way.
    const std::string damagedBytes = ReadBytes(path);
    log.ClearLines();

    auto store = KeyValueStore::OpenFile(path, log);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->IsPersistent());

    const auto moved = Beside(path, "store.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), damagedBytes);
    const auto warnings = LinesAt(log, LogLevel::Warning);
    // A single warning tells the whole story: which file, where it went, and what the store was
    // started from.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(std::string("'").append(path.string()).append("'")));
    EXPECT_THAT(warnings[0], HasSubstr("moved it to '" + moved[0].string() + "'"));
    EXPECT_THAT(LinesAt(log, LogLevel::Error), ElementsAre());

    if (keepLastGood) {
        EXPECT_THAT(warnings[0], HasSubstr("restored the last good copy"));
        EXPECT_EQ(store->GetInt("openlevel"), 6);
        EXPECT_EQ(store->GetString("name"), "Ann");
        // openlevel, name and the 40 questions.
        EXPECT_EQ(store->ListKeys().size(), 42u);
    } else {
        EXPECT_THAT(warnings[0], HasSubstr("started an empty store"));
        EXPECT_THAT(store->ListKeys(), ElementsAre());
    }
    EXPECT_EQ(store->QuickCheck(), "ok");

    // The rebuilt file is an ordinary store: it takes sets and opens again without a word.
    store->SetInt("key", 2);
    // Closes the store before the log is cleared and the path opened again, so the next open finds
    // a finished file and the log holds its lines alone.
    store.reset();
    log.ClearLines();
    store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("key"), 2);
    // The default is -1, so a restored 6 and an empty store cannot be confused.
    EXPECT_EQ(store->GetInt("openlevel", -1), keepLastGood ? 6 : -1);
    EXPECT_TRUE(log.Lines().empty()) << Log::Format(log.Lines().front());
}

class KeyValueStoreLastGoodTest : public ::testing::Test {
  protected:
    // Leaves each test a closed store with openlevel 8 and its last good copy. The store is closed
    // before the log is cleared, so no line from this setup is counted in a test.
    KeyValueStoreLastGoodTest() {
        log.SetCapture(true);
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("openlevel", 8);
        store.reset();
        log.ClearLines();
    }

    TempDir dir;
    fs::path path = dir.path() / "store.sqlite";
    fs::path lastGood = dir.path() / "store.sqlite.last-good";
    Log log;
};

TEST_F(KeyValueStoreLastGoodTest, AMissingFileComesBackFromTheLastGoodCopy) {
    // With the file gone, the 8 below can come only from the copy.
    fs::remove(path);
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("openlevel"), 8);
    ASSERT_EQ(LinesAt(log, LogLevel::Warning).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Warning)[0], HasSubstr("was missing"));
}

TEST_F(KeyValueStoreLastGoodTest, ADamagedCopyOfADamagedFileIsMovedAsideToo) {
    // Neither file can be read as a database, so both are set aside, each under its own name, and
    // a single warning covers them.
    WriteBytes(path, "not a database");
    WriteBytes(lastGood, "not one either");
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_THAT(store->ListKeys(), ElementsAre());
    EXPECT_EQ(Beside(path, "store.sqlite.corrupt-").size(), 1u);
    EXPECT_EQ(Beside(path, "store.sqlite.last-good.corrupt-").size(), 1u);
    ASSERT_EQ(LinesAt(log, LogLevel::Warning).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Warning)[0], HasSubstr("last good copy"));
    EXPECT_THAT(LinesAt(log, LogLevel::Warning)[0], HasSubstr("started an empty store"));
    // The copy is sound again from this open on.
    store->SetInt("openlevel", 1);
    store.reset();
    // Removing the store makes the next open depend on the copy. The 1 was set after the rebuild,
    // so the copy must have been refreshed by the time the store closed.
    fs::remove(path);
    store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("openlevel"), 1);
}

TEST_F(KeyValueStoreLastGoodTest, AGoodFileRepairsADamagedCopyWithoutAWord) {
    // The store file is sound, so a broken copy and stale temporary files cost nothing and are not
    // worth a line in the log. The second half removes the store to prove that the copy was really
    // rewritten.
    WriteBytes(lastGood, "garbage");
    WriteBytes(dir.path() / "store.sqlite.last-good.tmp", "stale leftover");
    WriteBytes(dir.path() / "store.sqlite.tmp", "stale leftover");
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("openlevel"), 8);
    EXPECT_TRUE(log.Lines().empty()) << Log::Format(log.Lines().front());
    store.reset();
    fs::remove(path);
    store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("openlevel"), 8);
}

// Another running copy of the game holds the file: it is not damaged and must stay put.
TEST_F(KeyValueStoreLastGoodTest, AFileLockedByAnotherProgramIsLeftAlone) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In exclusive locking mode the COMMIT does not give the lock back; it is held until this
    // connection closes.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(LinesAt(log, LogLevel::Error).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Error)[0], HasSubstr("in use"));
    // The game still gets its progress, but in a store that is not persistent; the locked file is
    // not moved.
    EXPECT_EQ(store->GetInt("openlevel"), 8);
    EXPECT_THAT(Beside(path, "store.sqlite.corrupt-"), ElementsAre());
    sqlite3_close(other);
    store.reset();
    store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("openlevel"), 8);
}

TEST_F(KeyValueStoreLastGoodTest, AnUnreadableFileIsMovedAside) {
    fs::permissions(path, fs::perms::none);
    // A user such as root can read the file whatever its mode, and then there is nothing to test.
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "file permissions do not apply";
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("openlevel"), 8);
    // Renaming a file takes rights on its folder, not on the file, so it can be moved although it
    // cannot be read.
    EXPECT_EQ(Beside(path, "store.sqlite.corrupt-").size(), 1u);
    ASSERT_EQ(LinesAt(log, LogLevel::Warning).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Warning)[0], HasSubstr("cannot be read"));
}

// SQLite replays any -wal found beside a database of its name; one left from another file
// must not be replayed into the rebuilt store.
TEST_F(KeyValueStoreLastGoodTest, AnOrphanJournalIsMovedAsideNotReplayed) {
    const fs::path orphan = dir.path() / "orphan-wal";
    {
        auto other = KeyValueStore::OpenFile(dir.path() / "other.sqlite", log);
        for (int i = 0; i < 50; ++i)
            other->SetInt("other" + std::to_string(i), i);
        // Copied while the other store is open, because its close deletes the log. The name does
        // not start with "store.sqlite", so the copy is not taken for one of the store's own
        // files.
        fs::copy_file(dir.path() / "other.sqlite-wal", orphan);
    }
    fs::remove(path);
    fs::copy_file(orphan, dir.path() / "store.sqlite-wal");
    log.ClearLines();

    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->QuickCheck(), "ok");
    // The foreign log held sets of "other0" and so on. Had it been replayed, such keys would be
    // listed here or the check above would fail.
    EXPECT_THAT(store->ListKeys(), ElementsAre("openlevel"));
    ASSERT_EQ(LinesAt(log, LogLevel::Warning).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Warning)[0], HasSubstr("leftover journal"));
    std::vector<fs::path> moved;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        // The moved log keeps its "-wal" ending behind the new name, and its bytes must be those
        // of the original.
        const std::string name = e.path().filename().string();
        if (name.starts_with("store.sqlite.orphan-")) moved.push_back(e.path());
    }
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].string().ends_with("-wal"));
    EXPECT_EQ(ReadBytes(moved[0]), ReadBytes(orphan));
}

TEST_F(KeyValueStoreLastGoodTest, GarbageJournalFilesBesideAGoodFileAreHarmless) {
    // Bytes that do not form a log hold nothing to replay, and the shared memory file is an index
    // that SQLite can rebuild. So the store opens as it is, without a warning, and takes new sets.
    WriteBytes(dir.path() / "store.sqlite-wal", std::string(10000, '\x33'));
    WriteBytes(dir.path() / "store.sqlite-shm", std::string(32768, '\x44'));
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("openlevel"), 8);
    EXPECT_EQ(store->QuickCheck(), "ok");
    store->SetInt("key", 1);
    store.reset();
    store = KeyValueStore::OpenFile(path, log);
    EXPECT_EQ(store->GetInt("key"), 1);
    EXPECT_TRUE(log.Lines().empty()) << Log::Format(log.Lines().front());
}

// ---------------------------------------------------------------------------------------
// When nothing can be written the game still runs, on a store in memory.

TEST(KeyValueStoreFallbackTest, AnUnusableFolderGivesAWorkingStoreInMemory) {
    TempDir dir;
    // A plain file stands where a parent folder is needed, so the folders below it cannot be
    // created, whatever rights the user has.
    WriteBytes(dir.path() / "file", "a file where the folder should be");
    const fs::path path = dir.path() / "file" / "homeday" / "store.sqlite";
    Log log;
    log.SetCapture(true);
    auto store = KeyValueStore::OpenFile(path, log);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(LinesAt(log, LogLevel::Error).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Error)[0], HasSubstr("in memory only"));
    EXPECT_THAT(LinesAt(log, LogLevel::Error)[0], HasSubstr(path.parent_path().string()));
    store->SetInt("openlevel", 2);
    EXPECT_EQ(store->GetInt("openlevel"), 2);
    // An empty path also gives a store in memory instead of a null pointer.
    EXPECT_EQ(KeyValueStore::OpenFile("", log)->IsPersistent(), false);
}

TEST(KeyValueStoreFallbackTest, AReadOnlyFolderKeepsTheProgressItHadInMemory) {
    TempDir dir;
    const fs::path path = dir.path() / "store.sqlite";
    Log log;
    log.SetCapture(true);
    KeyValueStore::OpenFile(path, log)->SetInt("openlevel", 5);
    // Files in the folder can still be read, but none can be created, renamed or removed there.
    // The store therefore cannot be opened for writing, yet its values can be loaded.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(dir.path().c_str(), W_OK) == 0) GTEST_SKIP() << "folder permissions do not apply";
    log.ClearLines();

    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(LinesAt(log, LogLevel::Error).size(), 1u);
    // The 5 saved earlier is there, and the set below changes the store in memory, so play goes on
    // from the old progress.
    EXPECT_EQ(store->GetInt("openlevel"), 5);
    store->SetInt("openlevel", 6);
    EXPECT_EQ(store->GetInt("openlevel"), 6);
}

}  // namespace
}  // namespace engine
