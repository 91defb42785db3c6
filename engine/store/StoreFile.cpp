#include "engine/store/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/RowChecksum.h"
#include "engine/store/StoreRows.h"
#include "engine/store/WalFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// 'HMDY': tells our file from another program's database, which must not be taken for an
// empty store and written over.
constexpr int kApplicationId = 0x484D4459;
// 2 added each row's checksum; a version 1 file is upgraded in place when it is opened.
constexpr int kFormatVersion = 2;
constexpr int kFirstFormatVersion = 1;
// STRICT keeps every value's type as it was set; a plain table would turn "12" into 12.
// The second text is what SQLite makes of the first when it adds the column.
constexpr const char* kCreateFirstTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, sum INTEGER) STRICT, "
    "WITHOUT ROWID";
constexpr std::array<const char*, 3> kSidecars = {"-wal", "-shm", "-journal"};

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

fs::path LastGoodPath(const fs::path& p) {
    return WithSuffix(p, ".last-good");
}

std::string Quote(const fs::path& p) {
    std::string out = "'";
    out += p.string();
    return out += "'";
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SyncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void SyncDirectory(const fs::path& file) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Runs one statement of constant text and collects column 0 of every row.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows == nullptr) continue;
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows->emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) return sqlite3_errcode(to);
    int rc = sqlite3_backup_step(backup, -1);
    int finish = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? finish : rc;
}

Db OpenDb(const fs::path& p, int flags, int& rc, int busyMs = 2000) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(p.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                         nullptr);
    Db db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK || raw == nullptr) return Db(nullptr, sqlite3_close_v2);
    // The file may come from anywhere: no schema tricks, no writes to the schema itself.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(raw, busyMs);
    rc = RowChecksum::Register(raw);
    if (rc != SQLITE_OK) return Db(nullptr, sqlite3_close_v2);
    return db;
}

struct Check {
    std::string problem;  // empty when the database is a healthy store
    bool busy = false;    // another connection holds a lock; nothing is known yet
};

Check Fail(sqlite3* db, int rc, std::string_view doing) {
    return {std::string(doing) + ": " + StoreFile::ErrorText(db, rc), IsBusy(rc)};
}

// With `damaged`, also the keys of rows whose checksum fails.
Check CheckStore(sqlite3* db, std::vector<std::string>* damaged = nullptr) {
    std::vector<std::string> rows;
    if (int rc = Query(db, "PRAGMA application_id", &rows); rc != SQLITE_OK)
        return Fail(db, rc, "cannot be read");
    if (rows.size() != 1 || rows[0] != std::to_string(kApplicationId))
        return {"is not a Homeday store", false};
    rows.clear();
    if (int rc = Query(db, "PRAGMA user_version", &rows); rc != SQLITE_OK)
        return Fail(db, rc, "cannot be read");
    const bool first = rows.size() == 1 && rows[0] == std::to_string(kFirstFormatVersion);
    if (rows.size() != 1 || (!first && rows[0] != std::to_string(kFormatVersion)))
        return {"has an unknown format version", false};
    rows.clear();
    if (int rc = Query(db, "SELECT sql FROM sqlite_schema", &rows); rc != SQLITE_OK)
        return Fail(db, rc, "has an unreadable schema");
    if (rows.size() != 1 || rows[0] != (first ? kCreateFirstTable : kCreateTable))
        return {"has tables of the wrong shape", false};
    rows.clear();
    if (int rc = Query(db, "PRAGMA quick_check", &rows); rc != SQLITE_OK)
        return Fail(db, rc, "failed its check");
    if (rows.size() != 1 || rows[0] != "ok")
        return {"failed its check: " + (rows.empty() ? std::string("no answer") : rows[0]), false};
    std::string error;
    if (damaged != nullptr && !first && !StoreRows::FindDamaged(db, *damaged, error))
        return {"failed its check: " + error, IsBusy(sqlite3_errcode(db))};
    return {};
}

// Adds the checksum column to a version 1 store; its rows gain their sums when next set.
int Upgrade(sqlite3* db) {
    std::vector<std::string> rows;
    int rc = Query(db, "PRAGMA user_version", &rows);
    if (rc != SQLITE_OK || rows.size() != 1 || rows[0] != std::to_string(kFirstFormatVersion))
        return rc;
    const std::string sql =
        "BEGIN IMMEDIATE; ALTER TABLE kv ADD COLUMN sum INTEGER; "
        "PRAGMA user_version=" +
        std::to_string(kFormatVersion) + "; COMMIT";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

struct Opened {
    Db db{nullptr, sqlite3_close_v2};
    std::string problem;
    std::vector<std::string> damagedKeys;
    bool missing = false;
    bool busy = false;
    // Not a regular file: someone's folder or a device, never ours to move or replace.
    bool foreign = false;
};

// SQLite takes a zero-length or very short file for an empty database and would write over
// it, and opens a file with a newer write version read-only; neither comes from us, so both
// are judged here before SQLite sees them.
std::string CheckHeader(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec) return "cannot be read: " + ec.message();
    if (size == 0) return "is empty";
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::string("cannot be read: ") + std::strerror(errno);
    std::array<unsigned char, 100> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (size < 512 || !in || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return "is not a SQLite database";
    // Bytes 18 and 19: 1 for a rollback journal, 2 for WAL.
    for (unsigned char version : {header[18], header[19]}) {
        if (version != 1 && version != 2) return "has a file format this program cannot write";
    }
    return {};
}

std::string KindOf(const fs::file_status& st) {
    return st.type() == fs::file_type::directory ? "is a directory" : "is not a regular file";
}

// What stands at `p` when that is something other than a regular file; empty when it is
// one, or nothing, or cannot be looked at (the reader then says why).
std::string ForeignKind(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (ec || st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular)
        return {};
    return KindOf(st);
}

Opened OpenStore(const fs::path& p, int flags, int busyMs = 2000, bool checkRows = false) {
    Opened out;
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (st.type() == fs::file_type::not_found) {
        out.missing = true;
        return out;
    }
    if (ec) {
        out.problem = "cannot be inspected: " + ec.message();
        return out;
    }
    if (st.type() != fs::file_type::regular) {
        out.problem = KindOf(st);
        out.foreign = true;
        return out;
    }
    out.problem = CheckHeader(p);
    if (!out.problem.empty()) return out;
    int rc = SQLITE_OK;
    Db db = OpenDb(p, flags, rc, busyMs);
    if (!db) {
        out.problem = "cannot be opened: " + std::string(sqlite3_errstr(rc));
        out.busy = IsBusy(rc);
        return out;
    }
    Check check = CheckStore(db.get(), checkRows ? &out.damagedKeys : nullptr);
    out.problem = std::move(check.problem);
    out.busy = check.busy;
    if (out.problem.empty()) out.db = std::move(db);
    return out;
}

// Before SQLite replays the log and, at the first bad frame, quietly drops the rest.
void LogLostFrames(const fs::path& p, Log& log) {
    const fs::path wal = WithSuffix(p, "-wal");
    std::error_code ec;
    if (!fs::is_regular_file(wal, ec)) return;
    const WalFile::Report report = WalFile::Inspect(wal);
    if (report.lost == 0) return;
    log.Warning("store: the write-ahead log " + Quote(wal) +
                (report.headerSound ? " is damaged" : " has a damaged header") + ": " +
                std::to_string(report.lost) + " of its " + std::to_string(report.frames) +
                " frame(s) of committed changes could not be replayed; the latest progress may "
                "be lost");
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::array<char, 32> buf{};
    std::strftime(buf.data(), buf.size(), "%Y%m%d-%H%M%S", &tm);
    return buf.data();
}

bool AnyExists(const fs::path& p) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) return true;
    for (const char* s : kSidecars) {
        if (fs::exists(fs::symlink_status(WithSuffix(p, s), ec))) return true;
    }
    return false;
}

// Renames `p` and its journal files to `p.<tag>-<time>`, keeping them paired so the moved
// database still opens with its journal. A journal left behind would be replayed into the
// next database of that name, so failing to move one is failing. Returns the new name, or
// an empty path when there was nothing to move.
fs::path MoveAside(const fs::path& p, std::string_view tag, std::string& error) {
    if (!AnyExists(p)) return {};
    std::string suffix = ".";
    suffix += tag;
    suffix += "-";
    suffix += Timestamp();
    fs::path dest = WithSuffix(p, suffix);
    for (int n = 2; AnyExists(dest); ++n)
        dest = WithSuffix(p, suffix + "-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) {
        fs::rename(p, dest, ec);
        if (ec) {
            error = "cannot rename " + Quote(p) + ": " + ec.message();
            return {};
        }
    }
    for (const char* s : kSidecars) {
        fs::path side = WithSuffix(p, s);
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::rename(side, WithSuffix(dest, s), ec);
        if (ec) {
            error = "cannot rename " + Quote(side) + ": " + ec.message();
            return {};
        }
    }
    SyncDirectory(p);
    return dest;
}

// Only for names of our own making: a folder left under one is emptied too.
void RemoveWithSidecars(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
    for (const char* s : kSidecars)
        fs::remove_all(WithSuffix(p, s), ec);
}

// Writes a copy of `source` (or a new empty store) under a temporary name and renames it to
// `dest`, so `dest` is always either absent, the old file or the complete new one.
bool WriteAtomically(const fs::path& dest, sqlite3* source, std::string& error) {
    fs::path tmp = WithSuffix(dest, ".tmp");
    RemoveWithSidecars(tmp);
    int rc = SQLITE_OK;
    Db db = OpenDb(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (!db) {
        error = "cannot create " + Quote(tmp) + ": " + sqlite3_errstr(rc);
        return false;
    }
    // Nothing to roll back and nothing to sync until the file is whole: a crash before the
    // rename leaves only a stray temporary file. One fsync below replaces SQLite's several.
    rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                      nullptr);
    if (rc == SQLITE_OK && source != nullptr) {
        rc = CopyDatabase(source, db.get());
        // The copy carries the source's WAL flag; the copy itself must open without a -wal.
        if (rc == SQLITE_OK) rc = Query(db.get(), "PRAGMA journal_mode=DELETE");
    } else if (rc == SQLITE_OK) {
        const std::string setup = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                  ";PRAGMA user_version=" + std::to_string(kFormatVersion) + ";" +
                                  kCreateTable;
        rc = sqlite3_exec(db.get(), setup.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = "cannot write " + Quote(tmp) + ": " + StoreFile::ErrorText(db.get(), rc);
        db.reset();
        RemoveWithSidecars(tmp);
        return false;
    }
    rc = sqlite3_close(db.release());
    if (rc == SQLITE_OK && !SyncFile(tmp)) rc = SQLITE_IOERR_FSYNC;
    std::error_code ec;
    if (rc == SQLITE_OK) fs::rename(tmp, dest, ec);
    if (rc != SQLITE_OK || ec) {
        error = "cannot finish " + Quote(dest) + ": " +
                (ec ? ec.message() : std::string(sqlite3_errstr(rc)));
        RemoveWithSidecars(tmp);
        return false;
    }
    SyncDirectory(dest);
    return true;
}

// Puts a fresh database at `p` (which is absent now): the last good copy when it is sound,
// else an empty store. `note` says why, for the warning; an empty note with nothing to
// restore is the first start, which needs no warning.
bool Rebuild(const fs::path& p, std::string note, Log& log, std::string& error) {
    std::string moveError;
    fs::path orphans = MoveAside(p, "orphan", moveError);
    if (!moveError.empty()) {
        error = moveError;
        return false;
    }
    if (!orphans.empty()) {
        if (note.empty()) note = Quote(p) + " was missing";
        note += "; moved its leftover journal files to " + Quote(orphans);
    }
    fs::path lastGood = LastGoodPath(p);
    Opened good = OpenStore(lastGood, SQLITE_OPEN_READONLY);
    if (good.db) {
        if (!WriteAtomically(p, good.db.get(), error)) return false;
        if (note.empty()) note = Quote(p) + " was missing";
        log.Warning("store: " + note + "; restored the last good copy " + Quote(lastGood));
        return true;
    }
    if (good.foreign) {
        if (note.empty()) note = Quote(p) + " was missing";
        note += "; its last good copy " + Quote(lastGood) + " " + good.problem +
                " and was left as it is";
    } else if (!good.missing) {
        fs::path moved = MoveAside(lastGood, "corrupt", moveError);
        if (note.empty()) note = Quote(p) + " was missing";
        note += "; its last good copy " + Quote(lastGood) + " " + good.problem;
        note += moved.empty() ? " (" + moveError + ")" : " and was moved to " + Quote(moved);
    }
    if (!WriteAtomically(p, nullptr, error)) return false;
    if (!note.empty()) log.Warning("store: " + note + "; started an empty store");
    return true;
}

}  // namespace

sqlite3* StoreFile::Open(const fs::path& p, Log& log, std::string& error) {
    if (p.empty()) {
        error = "no store file was given";
        return nullptr;
    }
    std::error_code ec;
    if (!p.parent_path().empty()) fs::create_directories(p.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder " + Quote(p.parent_path()) + ": " + ec.message();
        return nullptr;
    }
    // SQLite would open beside a folder named as its journal and then fail every write.
    for (const char* suffix : kSidecars) {
        const fs::path side = WithSuffix(p, suffix);
        if (std::string kind = ForeignKind(side); !kind.empty()) {
            error = Quote(side) + " " + kind +
                    " where the store keeps its journal; it was left as "
                    "it is";
            return nullptr;
        }
    }
    LogLostFrames(p, log);
    // A rebuilt file is judged again like any other; two rounds suffice unless the disk
    // itself is failing.
    for (int round = 0; round < 3; ++round) {
        Opened opened = OpenStore(p, SQLITE_OPEN_READWRITE, 2000, true);
        if (opened.foreign) {
            error = Quote(p) + " " + opened.problem + ", not a store file; it was left as it is";
            return nullptr;
        }
        if (opened.missing) {
            if (!Rebuild(p, "", log, error)) return nullptr;
            continue;
        }
        if (opened.busy) {
            error = Quote(p) + " is in use by another program (" + opened.problem + ")";
            return nullptr;
        }
        if (!opened.problem.empty()) {
            std::string moveError;
            fs::path moved = MoveAside(p, "corrupt", moveError);
            if (moved.empty()) {
                error = Quote(p) + " " + opened.problem + " and cannot be moved aside: ";
                error += moveError;
                return nullptr;
            }
            if (!Rebuild(p, Quote(p) + " " + opened.problem + "; moved it to " + Quote(moved), log,
                         error))
                return nullptr;
            continue;
        }
        sqlite3* db = opened.db.get();
        std::vector<std::string> mode;
        int rc = Query(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc == SQLITE_OK && (mode.size() != 1 || mode[0] != "wal")) rc = SQLITE_READONLY;
        if (rc == SQLITE_OK) rc = Query(db, "PRAGMA synchronous=FULL");
        if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) rc = SQLITE_READONLY;
        if (rc == SQLITE_OK) rc = Upgrade(db);
        if (rc != SQLITE_OK) {
            error = Quote(p) + " cannot be written: " + ErrorText(db, rc);
            return nullptr;
        }
        // A file with a damaged row keeps its last-good copy as it is: that copy holds the
        // sound values, and what else the damage touched is not known.
        if (opened.damagedKeys.empty())
            RefreshLastGood(db, p, log);
        else
            RepairRows(db, p, opened.damagedKeys, log);
        return opened.db.release();
    }
    error = Quote(p) + " could not be set up";
    return nullptr;
}

sqlite3* StoreFile::OpenFallback(const fs::path& p, Log& log) {
    for (const fs::path& source : {p, LastGoodPath(p)}) {
        if (p.empty()) break;
        // No waiting: the file may be held by the program that made us fall back.
        Opened opened = OpenStore(source, SQLITE_OPEN_READONLY, 0);
        if (!opened.db) continue;
        int rc = SQLITE_OK;
        Db db = OpenDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
        if (db && CopyDatabase(opened.db.get(), db.get()) == SQLITE_OK &&
            CheckStore(db.get()).problem.empty() && Upgrade(db.get()) == SQLITE_OK) {
            log.Print("store: loaded the progress of " + Quote(source) + " into memory");
            return db.release();
        }
    }
    return OpenMemory(log);
}

sqlite3* StoreFile::OpenMemory(Log& log) {
    int rc = SQLITE_OK;
    Db db = OpenDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (db) rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log.Error("store: cannot create an in-memory store: " + ErrorText(db.get(), rc));
        return nullptr;
    }
    return db.release();
}

void StoreFile::RepairRows(sqlite3* db, const fs::path& p, const std::vector<std::string>& keys,
                           Log& log) {
    const fs::path lastGood = p.empty() ? fs::path() : LastGoodPath(p);
    Opened copy;
    if (!p.empty()) copy = OpenStore(lastGood, SQLITE_OPEN_READONLY, 0);
    StoreRows::Restore(db, copy.db.get(), keys, p.empty() ? "memory" : Quote(p), Quote(lastGood),
                       log);
}

void StoreFile::RefreshLastGood(sqlite3* db, const fs::path& p, Log& log) {
    if (std::string kind = ForeignKind(LastGoodPath(p)); !kind.empty()) {
        log.Warning("store: the last good copy " + Quote(LastGoodPath(p)) + " " + kind +
                    ", left as it is; no copy of the progress is kept");
        return;
    }
    std::string error;
    if (!WriteAtomically(LastGoodPath(p), db, error))
        log.Warning("store: could not refresh the last good copy of " + Quote(p) + ": " + error);
}

std::string StoreFile::QuickCheck(sqlite3* db) {
    if (db == nullptr) return "the store is not open";
    std::vector<std::string> rows;
    int rc = Query(db, "PRAGMA quick_check", &rows);
    if (rc != SQLITE_OK) return "error: " + ErrorText(db, rc);
    std::string out;
    for (const std::string& row : rows) {
        if (!out.empty()) out += '\n';
        out += row;
    }
    return out;
}

std::string StoreFile::ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

}  // namespace engine
