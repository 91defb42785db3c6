/*
 * Plays chosen levels, or one round of the hidden-object search, on the autopilot and turns the
 * result into an exit status. ParseLevels makes the level list from text; Run then builds one Game
 * and takes it through the list, each level loading its scene afresh and handing it to a new
 * pilot. With a soak time the list repeats until the time is up, and resident memory is compared
 * with its size after the first loop. Log errors are counted by a sink that is in place before the
 * game exists.
 */
#include "app/runner/AutoplayRun.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/runner/PlayScriptRule.h"
#include "autoplay/Autopilot.h"
#include "autoplay/HiddenObjectRun.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace runner {

namespace {

// The gameplay scene and the store key of the level chosen on the level selection.
constexpr const char* kLevelScene = "1";
constexpr const char* kChosenLevel = "key";
// Where the search is reached from.
constexpr const char* kMenuScene = "Menu";

// The level goes into the store before the scene loads, so that it is already there for whatever
// reads it during the load. Without a store service the scene is loaded all the same. A scene that
// fails to load returns false and so counts as a level not won.
bool PlayLevel(Game& game, int level, double dt, std::ostream& out) {
    engine::World& world = game.world();
    if (auto* store = world.Service<engine::KeyValueStore>()) store->SetInt(kChosenLevel, level);
    if (!world.scenes().LoadNow(kLevelScene)) {
        out << "autoplay: level " << level << ": the scene \"" << kLevelScene
            << "\" did not load\n";
        return false;
    }
    autoplay::Autopilot pilot(
        world, level,
        [](const engine::World& w, const engine::GameObject& button) {
            return PlayScriptRule::PressProblem(w, button);
        },
        out);
    // The pilot is given its skills before Run, which is where they are put to use; each is moved
    // out of the standard set into this level's pilot.
    for (auto& skill : autoplay::Autopilot::Standard())
        pilot.Add(std::move(skill));
    return pilot.Run(dt) == autoplay::Autopilot::Outcome::Won;
}

bool PlayHiddenObject(Game& game, double dt, std::ostream& out) {
    engine::World& world = game.world();
    if (!world.scenes().LoadNow(kMenuScene)) {
        out << "autoplay: the scene \"" << kMenuScene << "\" did not load\n";
        return false;
    }
    autoplay::HiddenObjectRun::Options options;
    options.dt = dt;
    return autoplay::HiddenObjectRun::Play(
        world,
        [](const engine::World& w, const engine::GameObject& button) {
            return PlayScriptRule::PressProblem(w, button);
        },
        out, options);
}

// One decimal place: 1572864 bytes come out as "1.5 MiB".
std::string Mebibytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

// On a refusal the list keeps the levels read before the bad part, so the returned text must be
// checked before the list is used. Order and repeats are kept: "3,3" plays level 3 twice.
std::string AutoplayRun::ParseLevels(const std::string& text, std::vector<int>& levels) {
    levels.clear();
    if (text == "all") {
        for (int n = 1; n <= kLevels; ++n)
            levels.push_back(n);
        return {};
    }
    const std::string refusal = "--autoplay takes a level from 1 to " + std::to_string(kLevels) +
                                ", levels joined by commas, or all (or " + kHiddenObject +
                                "); not '" + text + "'";
    std::size_t from = 0;
    // The test is <= so that a trailing comma still yields one last, empty part and is refused, as
    // empty text is. For "3,12" the parts start at 0 and 2; then from becomes 5, past the size of
    // 4, and the loop ends.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string part = text.substr(from, comma - from);
        // At most two characters, all digits: std::stoi can then neither throw nor overflow, and
        // signs and spaces are refused. "07" passes as 7.
        if (part.empty() || part.size() > 2 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            return refusal;
        const int n = std::stoi(part);
        if (n < 1 || n > kLevels) return refusal;
        levels.push_back(n);
        from = comma + 1;
    }
    return {};
}

std::size_t AutoplayRun::ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, both counted in pages,
    // hence the page size below.
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

int AutoplayRun::Run(const Options& o, std::ostream& out, std::ostream& err) {
    const bool soak = o.soakMinutes > 0.0;
    Game::Options options = o.game;
    options.handDrivenClock = true;
    // Declared before the game, so it outlives it: the sink holds a reference and may still be
    // called while the game is torn down.
    std::size_t errors = 0;
    // A soak prints what matters only: thirty minutes of every line would bury it.
    options.logSink = [&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
        if (!soak || line.level != engine::LogLevel::Print)
            out << engine::Log::Format(line) << "\n";
    };
    Game game(options);
    engine::World& world = game.world();
    // Seeded once for the whole run, not for each level.
    if (o.seed) world.random().Seed(*o.seed);

    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double, std::ratio<60>>(o.soakMinutes));
    // The search is a single round: it returns here, before the level list and the soak loop are
    // reached.
    if (o.hiddenObject) {
        const bool won = PlayHiddenObject(game, o.dt, out);
        if (!won) {
            err << "autoplay: the round of the search was not won\n";
            return 1;
        }
        if (o.failOnError && errors > 0) {
            err << errors << " error line(s) in the log\n";
            return 1;
        }
        return 0;
    }
    // Counts lost plays, not distinct levels: one level lost in three loops adds 3.
    int lost = 0;
    std::size_t firstLoop = 0;
    bool grew = false;
    for (int loop = 1;; ++loop) {
        for (int level : o.levels)
            if (!PlayLevel(game, level, o.dt, out)) ++lost;
        if (!soak) break;
        // The headless sound double remembers every clip it played, for tests to read;
        // nothing reads it here, and over a soak it grows by kilobytes a loop.
        if (auto* sound = dynamic_cast<engine::RecordingAudioDevice*>(&game.audio()))
            sound->Clear();
        const std::size_t memory = ResidentBytes();
        if (loop == 1) firstLoop = memory;
        // A fraction of the first loop's memory: 100 MiB then and 106 MiB now give 0.06, which is
        // over the limit. If the first reading failed and is 0, growth stays 0 and the memory
        // check cannot fail the run.
        const double growth =
            firstLoop > 0 ? static_cast<double>(memory) / static_cast<double>(firstLoop) - 1.0
                          : 0.0;
        // Once set it stays set, even if a later loop gives the memory back.
        if (loop > 1 && growth >= kMaxGrowth) grew = true;
        char percent[32];
        std::snprintf(percent, sizeof percent, "%+.1f %%", growth * 100.0);
        out << "autoplay: loop " << loop << ": resident memory " << Mebibytes(memory);
        if (loop > 1) out << " (" << percent << " since loop 1)";
        out << ", " << errors << " error line(s), " << lost << " level(s) not won\n";
        // The time is looked at only between loops, so a soak ends with a whole pass over the
        // levels and may run past its minutes.
        if (Clock::now() >= end) break;
    }
    // Only the first failure found is reported, in this order: lost levels, memory, log errors. A
    // soak fails on error lines even without failOnError.
    if (lost > 0) {
        err << "autoplay: " << lost << " level(s) not won\n";
        return 1;
    }
    if (soak && grew) {
        err << "autoplay: memory grew by 5 % or more after the first loop\n";
        return 1;
    }
    if ((soak || o.failOnError) && errors > 0) {
        err << errors << " error line(s) in the log\n";
        return 1;
    }
    return 0;
}

}  // namespace runner
