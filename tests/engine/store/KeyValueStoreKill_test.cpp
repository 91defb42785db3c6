// Kills a writer at random moments and checks that every set it reported as done survived
// and that the file is sound. The writer is tests/tools/store_kill_child.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreTestFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_test::TempBase;

int EnvInt(const char* name, int def) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return def;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < 1 || n > 1000000) {
        ADD_FAILURE() << name << " must be a whole number from 1 to 1000000, not '" << v << "'";
        return def;
    }
    return static_cast<int>(n);
}

// CMake puts the helper programs next to the test executables.
fs::path FindChild() {
    if (const char* env = std::getenv("HOMEDAY_STORE_KILL_CHILD")) return env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path candidate = self.parent_path() / "store_kill_child";
    return fs::exists(candidate) ? candidate : fs::path();
}

struct ChildRun {
    std::vector<int> printed;
    int status = 0;
};

enum class Clock { FromStart, FromFirstSet };

// Starts the writer and kills it `delay` after its start, or after its first reported set:
// counted from the start, a slow disk would let most kills land while the store opens.
ChildRun RunAndKill(const fs::path& child, const fs::path& store, std::chrono::milliseconds delay,
                    Clock clock) {
    ChildRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return run;
    }
    std::string program = child.string();
    std::string arg = store.string();
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "fork failed";
        return run;
    }
    std::string out;
    char buf[4096];
    ssize_t n = 1;
    if (clock == Clock::FromFirstSet) {
        pollfd pfd{fds[0], POLLIN, 0};
        while (out.find('\n') == std::string::npos && n > 0) {
            if (::poll(&pfd, 1, 20000) <= 0) {
                ADD_FAILURE() << "the writer reported no set within 20 s";
                break;
            }
            n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<size_t>(n));
        }
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);

    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        run.printed.push_back(std::stoi(out.substr(start, end - start)));
    return run;
}

TEST(KeyValueStoreKillTest, EverySetThatReturnedSurvivesSigkill) {
    const fs::path child = FindChild();
    ASSERT_FALSE(child.empty()) << "store_kill_child not found beside the test executable; "
                                   "set HOMEDAY_STORE_KILL_CHILD";
    // A killed process loses nothing that reached the page cache, so memory-backed files
    // test the same thing, and keep the rounds fast on a busy disk. A longer run by hand:
    // HOMEDAY_STORE_KILL_ROUNDS=2000, and HOMEDAY_STORE_KILL_DIR for a folder on a disk.
    const int rounds = EnvInt("HOMEDAY_STORE_KILL_ROUNDS", 200);
    const char* dirEnv = std::getenv("HOMEDAY_STORE_KILL_DIR");
    const fs::path base = dirEnv != nullptr && *dirEnv != '\0' ? fs::path(dirEnv) : TempBase();
    std::error_code ec;
    fs::create_directories(base, ec);
    std::string tmpl = (base / "homeday-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    const fs::path store = dir / "store.sqlite";

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // From the start, the kill lands while the store opens or in its first sets; after the
    // first set, mostly among short runs of sets, and one round in sixteen late enough for
    // the log to pass a thousand frames and be checkpointed. Long runs cost the most.
    std::uniform_int_distribution<int> openingMs(1, 15), settingMs(1, 5), checkpointMs(20, 30);

    int highest = -1;  // the highest i any run printed
    int runsThatWrote = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Clock clock = round % 2 == 0 ? Clock::FromStart : Clock::FromFirstSet;
        const int delay = clock == Clock::FromStart ? openingMs(rng)
                          : round % 16 == 1         ? checkpointMs(rng)
                                                    : settingMs(rng);
        ChildRun run = RunAndKill(child, store, std::chrono::milliseconds(delay), clock);
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the writer stopped by itself, status " << run.status;
        for (std::size_t i = 0; i < run.printed.size(); ++i)
            ASSERT_EQ(run.printed[i], static_cast<int>(i));
        if (!run.printed.empty()) ++runsThatWrote;
        highest = std::max(highest, run.printed.empty() ? -1 : run.printed.back());

        Log log;
        log.SetCapture(true);
        auto kv = KeyValueStore::OpenFile(store, log);
        ASSERT_TRUE(kv->IsPersistent());
        // Any recovery here would mean the kill damaged the file.
        for (const LogLine& line : log.Lines())
            ADD_FAILURE() << Log::Format(line);
        ASSERT_EQ(kv->QuickCheck(), "ok");
        for (int i : run.printed)
            ASSERT_EQ(kv->GetInt(std::string("k").append(std::to_string(i)), -1), i);
        // Beyond what was printed there may be one set that committed just before the kill,
        // whole or not at all.
        for (const std::string& key : kv->ListKeys()) {
            ASSERT_TRUE(key.size() > 1 && key[0] == 'k') << key;
            const int n = std::stoi(key.substr(1));
            ASSERT_LE(n, highest + 1) << key;
            ASSERT_EQ(kv->GetInt(key, -1), n) << key;
        }
    }
    RecordProperty("runs_that_wrote", runsThatWrote);
    RecordProperty("highest_printed", highest);
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace engine
