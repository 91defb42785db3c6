// Damage SQLite's own check lets through, damage to the write-ahead log, paths that are not
// store files, and stores written before rows carried checksums.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/WalFile.h"
#include "tests/engine/store/StoreTestFiles.h"

namespace engine {
namespace {

using namespace store_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The letters follow the position, 'A' at 0 and again at 26, so a piece of the value that comes
// back from the wrong place, say shifted by 4096 bytes (14 letters on), no longer compares equal.
std::string Pattern(std::size_t size) {
    std::string out(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>('A' + i % 26);
    return out;
}

// Asks SQLite alone, without the store and its checksums. The result is the first row of
// quick_check: "ok", or the first problem found. It stays "cannot open" when the open, the prepare
// or the step fails, so a test that expects "ok" fails in those cases too.
std::string RawQuickCheck(const fs::path& p) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open as well: SQLite usually hands out a handle even then, and closing a
    // null one does nothing.
    sqlite3_close(db);
    return out;
}

// Changes the database on a connection of its own, past the store. SQL that sets value alone
// leaves the row's checksum as it was, so the row and its sum disagree. A failed ASSERT_EQ returns
// from this helper, not from the test that called it.
void Exec(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// XOR with a value other than 0 changes whatever byte is there: 'A', 0x41, becomes 0x1b. `at` must
// be below the size, so a caller that passes a find() result relies on the text being present.
void FlipByte(std::string& bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
}

enum class Layout {
    Small,    // two rows in one page, the file's last
    BigLast,  // rows over several pages; the file ends in the long value's overflow pages
    // the long value is set before the other rows, so its overflow pages are not the file's last
    BigFirst,
};

// Holds a store in a folder of its own and a record of the text values written to it. A typical
// test calls Fill, damages the closed file, opens the path again and compares through
// ExpectAllValues. The open stores are locals of the tests, so they are gone before the log they
// write to.
class StoreDamageTest : public ::testing::Test {
  protected:
    StoreDamageTest() { log.SetCapture(true); }

    // Writes the rows through a real store and closes it on return, so the values are in the main
    // file, where a test can edit them as bytes. `strings` ends up with the text values the store
    // should give back; openlevel is the one number and is checked by itself.
    void Fill(Layout layout) {
        auto store = KeyValueStore::OpenFile(path, log);
        strings.clear();
        // The map hands out its keys sorted, so "big" is written before "name" and "question 0".
        if (layout == Layout::BigFirst) strings["big"] = big;
        strings["name"] = "MARKER-Ann";
        if (layout != Layout::Small) {
            for (int i = 0; i < 40; ++i)
                strings["question " + std::to_string(i)] = std::string(1000, 'a');
        }
        for (const auto& [key, value] : strings)
            store->SetString(key, value);
        store->SetInt("openlevel", 6);
        // Has to come after the loop: put in the map earlier, "big" would sort first and its pages
        // would no longer end the file.
        if (layout == Layout::BigLast) {
            strings["big"] = big;
            store->SetString("big", big);
        }
    }
    void ExpectAllValues(KeyValueStore& store) {
        for (const auto& [key, value] : strings)
            EXPECT_EQ(store.GetString(key), value) << key;
        EXPECT_EQ(store.GetInt("openlevel"), 6);
    }

    // Must stay the first member: path and lastGood are built from it, and being first it is also
    // destroyed last.
    TempDir dir;
    fs::path path = dir.path() / "store.sqlite";
    fs::path lastGood = dir.path() / "store.sqlite.last-good";
    Log log;
    // 20000 bytes do not fit in one 4096-byte page, so SQLite spreads the value over a chain of
    // overflow pages.
    const std::string big = Pattern(20000);
    std::map<std::string, std::string> strings;
};

// ---------------------------------------------------------------------------------------
// Damage that passes quick_check: each row's checksum catches it.

struct SilentDamage {
    // Becomes part of the test's name with other characters turned into '_', so two entries must
    // differ in more than punctuation.
    const char* name;
    Layout layout;
    // Gets the whole file as bytes and may change its length; the test writes the result back.
    std::function<void(std::string&)> apply;
};

// Offset 7 in "MARKER-Ann" is the 'A' of Ann. With 4096-byte pages, 5000 bytes before the end is
// byte 3192 of the page before the last, inside the long value's chain. An overflow page starts
// with the number of the next page, which is 0 in the last one, so zeroing that page leaves the
// chain intact and changes just the content, which quick_check does not judge.
const SilentDamage kSilentDamages[] = {
    {"a byte flipped inside a value", Layout::BigFirst,
     [](std::string& b) { FlipByte(b, b.find("MARKER-Ann") + 7); }},
    {"a byte flipped inside an overflow page", Layout::BigLast,
     [](std::string& b) { FlipByte(b, b.size() - 5000); }},
    {"the last page zeroed", Layout::BigLast,
     [](std::string& b) { b.replace(b.size() - 4096, 4096, std::string(4096, '\0')); }},
    {"the last byte cut off", Layout::Small, [](std::string& b) { b.pop_back(); }},
};

class StoreSilentDamageTest : public StoreDamageTest,
                              public ::testing::WithParamInterface<SilentDamage> {};

INSTANTIATE_TEST_SUITE_P(Damages, StoreSilentDamageTest, ::testing::ValuesIn(kSilentDamages),
                         [](const auto& param) {
                             // GoogleTest wants letters, digits and underscores in a test name:
                             // "the last page zeroed" becomes "the_last_page_zeroed". The cast
                             // matters because isalnum is undefined for a negative char.
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_P(StoreSilentDamageTest, TheRowComesBackFromTheLastGoodCopyWhichIsKept) {
    Fill(GetParam().layout);
    std::string bytes = ReadBytes(path);
    GetParam().apply(bytes);
    WriteBytes(path, bytes);
    // Guards the case itself: damage that quick_check reports is handled by moving the whole file
    // aside, and the repair of a single row would go untested.
    ASSERT_EQ(RawQuickCheck(path), "ok") << "not a case SQLite misses";
    const std::string goodCopy = ReadBytes(lastGood);
    log.ClearLines();

    auto store = KeyValueStore::OpenFile(path, log);
    ASSERT_TRUE(store->IsPersistent());
    const auto warnings = LinesAt(log, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0], HasSubstr("was damaged; restored it from the last good copy"));
    EXPECT_THAT(LinesAt(log, LogLevel::Error), ElementsAre());
    EXPECT_EQ(ReadBytes(lastGood), goodCopy) << "the damaged file was copied over the good one";
    EXPECT_THAT(Beside(path, "store.sqlite.corrupt-"), ElementsAre());
    ExpectAllValues(*store);
    // Still the one warning from the open: reading the values added none, so the open had already
    // dealt with the bad row.
    EXPECT_EQ(LinesAt(log, LogLevel::Warning).size(), 1u);

    // Repaired, the file is an ordinary store again.
    store.reset();
    log.ClearLines();
    store = KeyValueStore::OpenFile(path, log);
    ExpectAllValues(*store);
    // GoogleTest evaluates the streamed message just when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << Log::Format(log.Lines().front());
}

TEST_F(StoreDamageTest, ADamagedRowTheCopyDoesNotHoldIsDroppedByName) {
    {
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("openlevel", 6);
    }
    const std::string olderCopy = ReadBytes(lastGood);
    // The store is a temporary, closed at the end of this statement. The next line puts the copy
    // back to its state from before 'name' was set, so no file is left with a sound version of
    // that row.
    KeyValueStore::OpenFile(path, log)->SetString("name", "MARKER-Ann");
    WriteBytes(lastGood, olderCopy);
    std::string bytes = ReadBytes(path);
    FlipByte(bytes, bytes.find("MARKER-Ann") + 3);
    WriteBytes(path, bytes);
    log.ClearLines();

    auto store = KeyValueStore::OpenFile(path, log);
    const auto warnings = LinesAt(log, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("'name'"));
    EXPECT_THAT(warnings[0], HasSubstr("dropped it"));
    // The loss stays with the one row: its key is gone, while openlevel keeps its value and the
    // file stays in use.
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_EQ(store->GetInt("openlevel"), 6);
}

// Damage after the open reaches the game no more than damage before it.
TEST_F(StoreDamageTest, AValueDamagedWhileTheStoreIsOpenIsNotHandedOut) {
    Fill(Layout::BigFirst);
    auto store = KeyValueStore::OpenFile(path, log);
    log.ClearLines();
    // Neither statement touches the checksum, so both rows now disagree with their sums while the
    // store has the file open.
    Exec(path,
         "UPDATE kv SET value = 'MARKER-Bob' WHERE key = 'name';"
         "UPDATE kv SET value = 99 WHERE key = 'openlevel'");
    EXPECT_EQ(store->GetString("name"), "MARKER-Ann");
    EXPECT_TRUE(store->HasKey("openlevel"));
    EXPECT_EQ(store->GetInt("openlevel"), 6);
    // HasKey and GetInt both asked for 'openlevel', yet it gets one line: two damaged keys, two
    // warnings, in the order they were read.
    const auto warnings = LinesAt(log, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], HasSubstr("'name'"));
    EXPECT_THAT(warnings[1], HasSubstr("'openlevel'"));

    auto memory = KeyValueStore::InMemory(log);
    memory->SetInt("openlevel", 3);
    EXPECT_EQ(memory->GetInt("openlevel"), 3);
}

// ---------------------------------------------------------------------------------------
// A store from before the checksums: read as it is, and each row gains its sum when set.

TEST_F(StoreDamageTest, AStoreOfTheFirstFormatIsUpgradedWithoutLosingAValue) {
    // An ANY column in a STRICT table keeps the type it is given, so the rows hold an integer, a
    // real and a text. The table has no column for a sum.
    const char* firstFormat =
        "PRAGMA application_id=1213023321; PRAGMA user_version=1;"
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
        "INSERT INTO kv VALUES('openlevel', 4), ('MusicVolume', 0.5), ('name', 'Ann');";
    WriteDatabase(path, firstFormat);
    WriteDatabase(lastGood, firstFormat);

    auto store = KeyValueStore::OpenFile(path, log);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(log.Lines().empty()) << Log::Format(log.Lines().front());
    EXPECT_EQ(store->GetInt("openlevel"), 4);
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.5f);
    EXPECT_EQ(store->GetString("name"), "Ann");
    store->SetInt("openlevel", 5);
    store.reset();

    // Only the row set since has its sum; the others still read, unchecked, as before. The
    // sound value comes from a copy of the first format.
    Exec(path,
         "UPDATE kv SET value = 'Bob' WHERE key = 'name';"
         "UPDATE kv SET value = 7 WHERE key = 'openlevel'");
    // The script creates kv, and CREATE TABLE fails on a database that already has that table, so
    // the old copy goes first.
    fs::remove(lastGood);
    WriteDatabase(lastGood, firstFormat);
    store = KeyValueStore::OpenFile(path, log);
    // 'name' has no sum to disagree with, so the changed 'Bob' is returned. 'openlevel' has one
    // since it was set to 5, so the 7 is caught and the 4 of the first-format copy takes its
    // place.
    EXPECT_EQ(store->GetString("name"), "Bob");
    EXPECT_EQ(store->GetInt("openlevel"), 4);
    ASSERT_EQ(LinesAt(log, LogLevel::Warning).size(), 1u);
    EXPECT_THAT(LinesAt(log, LogLevel::Warning)[0], HasSubstr("'openlevel'"));
}

// ---------------------------------------------------------------------------------------
// Paths that are not store files are never moved or replaced: refused, and the game goes
// on with the progress in memory.

struct OddPath {
    const char* name;
    std::function<fs::path(const fs::path& store)> make;  // the odd path it made
};

// Each entry starts from a closed store with a last good copy beside it. The first three take the
// store file away and put something else under its name; the last two leave it and block the name
// of a file SQLite keeps next to it.
const OddPath kOddPaths[] = {
    {"the store is a folder",
     [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
         WriteBytes(p / "inside", "kept");
         return p;
     }},
    {"the store is a pipe",
     [](const fs::path& p) {
         fs::remove(p);
         ::mkfifo(p.c_str(), 0600);
         return p;
     }},
    {"the store is a link to a folder",
     [](const fs::path& p) {
         fs::remove(p);
         const fs::path target = p.parent_path() / "documents";
         fs::create_directory(target);
         WriteBytes(target / "inside", "kept");
         fs::create_directory_symlink(target, p);
         // Returns the folder behind the link, so the test checks that the user's target and its
         // content are untouched.
         return target;
     }},
    {"the shared memory file is a folder",
     [](const fs::path& p) {
         fs::path shm = p;
         // += appends to the file name itself; with / the result would be a path inside the store
         // file.
         shm += "-shm";
         fs::create_directory(shm);
         WriteBytes(shm / "inside", "kept");
         return shm;
     }},
    {"the write-ahead log is a folder",
     [](const fs::path& p) {
         fs::path wal = p;
         wal += "-wal";
         fs::create_directory(wal);
         WriteBytes(wal / "inside", "kept");
         return wal;
     }},
};

class StoreOddPathTest : public StoreDamageTest, public ::testing::WithParamInterface<OddPath> {};

INSTANTIATE_TEST_SUITE_P(Paths, StoreOddPathTest, ::testing::ValuesIn(kOddPaths),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_P(StoreOddPathTest, IsRefusedAndLeftAsItIs) {
    KeyValueStore::OpenFile(path, log)->SetInt("openlevel", 8);
    const fs::path odd = GetParam().make(path);
    // symlink_status does not follow a link, so this is the kind of the thing itself, to be
    // compared after the open.
    const auto type = fs::symlink_status(odd).type();
    log.ClearLines();

    auto store = KeyValueStore::OpenFile(path, log);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->IsPersistent());
    const auto errors = LinesAt(log, LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("left as it is"));
    EXPECT_THAT(errors[0], HasSubstr("in memory only"));
    EXPECT_EQ(fs::symlink_status(odd).type(), type);
    // The pipe has no content to compare; the folders each hold "inside".
    if (type == fs::file_type::directory) {
        EXPECT_EQ(ReadBytes(odd / "inside"), "kept");
    }
    EXPECT_THAT(Beside(path, "store.sqlite.corrupt-"), ElementsAre());
    // Where the store file was removed, the 8 can come from nowhere but the last good copy.
    EXPECT_EQ(store->GetInt("openlevel"), 8) << "the progress is loaded into memory";
    store->SetInt("openlevel", 9);
    EXPECT_EQ(store->GetInt("openlevel"), 9);
}

// The copy is ours to keep, but a folder under its name is not ours to move.
TEST_F(StoreDamageTest, ALastGoodCopyThatIsAFolderIsLeftAsItIs) {
    fs::create_directory(lastGood);
    WriteBytes(lastGood / "inside", "kept");
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("openlevel", 2);
    store.reset();
    EXPECT_EQ(ReadBytes(lastGood / "inside"), "kept");
    log.ClearLines();
    // Now there is neither a store file nor a usable copy, so this open has to start empty. The
    // log was cleared first, so the two warnings below belong to this open: one for the restore
    // that could not be done, one for the copy that could not be written.
    fs::remove(path);
    store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(ReadBytes(lastGood / "inside"), "kept");
    EXPECT_THAT(LinesAt(log, LogLevel::Warning),
                ElementsAre(HasSubstr("is a directory and was left as it is; started an empty"),
                            HasSubstr("is a directory, left as it is; no copy")));
}

// Temporary names are the store's own: whatever stands there is overwritten.
TEST_F(StoreDamageTest, LeftoverTemporaryFoldersAreOverwritten) {
    KeyValueStore::OpenFile(path, log)->SetInt("openlevel", 8);
    fs::remove(path);
    for (const char* name : {"store.sqlite.tmp", "store.sqlite.last-good.tmp"}) {
        fs::create_directory(dir.path() / name);
        // A file inside makes a plain, non-recursive remove of the folder fail, so clearing the
        // name takes more than that.
        WriteBytes(dir.path() / name / "leftover", "x");
    }
    log.ClearLines();
    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("openlevel"), 8);
    EXPECT_THAT(LinesAt(log, LogLevel::Error), ElementsAre());
    EXPECT_FALSE(fs::exists(dir.path() / "store.sqlite.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "store.sqlite.last-good.tmp"));
}

// ---------------------------------------------------------------------------------------
// The write-ahead log after a crash: SQLite replays it up to the first bad frame only.

class StoreWalTest : public StoreDamageTest {
  protected:
    // The files as a crash leaves them: the log holds sets not yet in the database.
    void Crash(int sets) {
        // The store must still be open while its files are copied: closing it folds the log into
        // the database and deletes it. The live store has another name, so its close at the end of
        // this function does not touch the copies.
        auto store = KeyValueStore::OpenFile(dir.path() / "live.sqlite", log);
        // Each set commits by itself and so adds at least one frame to the log.
        for (int i = 0; i < sets; ++i)
            store->SetInt("k" + std::to_string(i), i);
        // The -shm file is left out; SQLite rebuilds that index from the log.
        fs::copy_file(dir.path() / "live.sqlite", path);
        fs::copy_file(dir.path() / "live.sqlite-wal", wal);
        fs::copy_file(dir.path() / "live.sqlite.last-good", lastGood);
        log.ClearLines();
    }

    fs::path wal = dir.path() / "store.sqlite-wal";
};

struct WalDamage {
    const char* name;
    // Damages the log of `frames` whole frames of `frameSize` bytes after a 32-byte header;
    // returns how many of them the warning must count as lost, 0 for no warning.
    std::function<std::int64_t(std::string&, std::int64_t frames, std::size_t frameSize)> apply;
};

const WalDamage kWalDamages[] = {
    {"a frame in the middle",
     [](std::string& b, std::int64_t frames, std::size_t frameSize) {
         // Frames count from 0, so this is the fourth: past the header, three whole frames, its
         // own 24-byte frame header and 100 bytes of its page. Frames 0 to 2 still replay; of 10
         // frames, 7 are lost.
         FlipByte(b, 32 + 3 * frameSize + 24 + 100);
         return frames - 3;
     }},
    {"the header",
     [](std::string& b, std::int64_t frames, std::size_t) {
         // Byte 26 lies inside the 32-byte header. Without a valid header SQLite replays none of
         // the log, so every frame counts as lost.
         FlipByte(b, 26);
         return frames;
     }},
    {"the first frame's header",
     [](std::string& b, std::int64_t frames, std::size_t) {
         // Replay stops at the first bad frame, and here that is the very first one, so the sound
         // frames after it are lost as well.
         FlipByte(b, 32 + 2);
         return frames;
     }},
    // What a kill in the middle of a set leaves: that set never returned.
    {"the last frame cut short",
     [](std::string& b, std::int64_t, std::size_t frameSize) {
         // Half a frame is missing at the end, so the last one is not whole and is not counted as
         // lost.
         b.resize(b.size() - frameSize / 2);
         return std::int64_t{0};
     }},
    {"not a log at all",
     [](std::string& b, std::int64_t, std::size_t) {
         b.assign(10000, '\x33');
         return std::int64_t{0};
     }},
};

class StoreWalDamageTest : public StoreWalTest, public ::testing::WithParamInterface<WalDamage> {};

INSTANTIATE_TEST_SUITE_P(Damages, StoreWalDamageTest, ::testing::ValuesIn(kWalDamages),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_P(StoreWalDamageTest, LostFramesAreCountedInTheLog) {
    Crash(10);
    std::string bytes = ReadBytes(wal);
    const WalFile::Report sound = WalFile::InspectBytes(bytes);
    // Stops the test before the division below could meet 0, and makes sure the fourth frame,
    // which one of the damages hits, exists.
    ASSERT_GE(sound.frames, 10);
    EXPECT_EQ(sound.lost, 0);
    // The log is a 32-byte header and then frames of equal size: 41232 bytes with 10 frames give
    // 41200 / 10 = 4120, a 4096-byte page and its 24-byte header.
    const std::size_t frameSize = (bytes.size() - 32) / static_cast<std::size_t>(sound.frames);
    const std::int64_t lost = GetParam().apply(bytes, sound.frames, frameSize);
    WriteBytes(wal, bytes);

    auto store = KeyValueStore::OpenFile(path, log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_THAT(LinesAt(log, LogLevel::Error), ElementsAre());
    const auto warnings = LinesAt(log, LogLevel::Warning);
    if (lost == 0) {
        EXPECT_THAT(warnings, ElementsAre());
        return;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(wal.string()));
    // For the damaged middle frame in a log of 10 this reads "7 of its 10 frame(s)".
    EXPECT_THAT(warnings[0], HasSubstr(std::to_string(lost) + " of its " +
                                       std::to_string(sound.frames) + " frame(s)"));
    EXPECT_EQ(store->QuickCheck(), "ok");
}

TEST(WalFileTest, ShortAndForeignBytesLoseNothing) {
    // The sizes are 0, 31, 32, 32 and 5012 bytes: nothing, one byte short of a header, a full
    // header's length, and more than one frame's worth of bytes that are no frame. The lengths are
    // given because the literals contain zero bytes, where a plain string would end.
    const std::string cases[] = {
        "", std::string(31, '\0'), std::string(32, '\0'),
        std::string("\x37\x7f\x06\x82", 4) + std::string(28, '\0'),
        std::string("\x37\x7f\x06\x82\0\0\0\0\0\0\x10\0", 12) + std::string(5000, '\xff')};
    for (const std::string& c : cases) {
        const WalFile::Report r = WalFile::InspectBytes(c);
        EXPECT_EQ(r.lost, 0) << c.size();
    }
    // A log that does not exist is reported as one without frames, not as an error.
    EXPECT_EQ(WalFile::Inspect("/nonexistent/store.sqlite-wal").frames, 0);
}

}  // namespace
}  // namespace engine
