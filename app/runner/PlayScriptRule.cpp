/*
 * Holds play_ scripts to player input in two ways: Check reads parsed commands without running
 * them, while PressProblem judges one button against the world as it stands at the call.
 * CheckFiles gathers files, parses each and hands it to Check only when parsing succeeded, so its
 * total adds up missing paths, parse errors and rule breaks.
 */
#include "app/runner/PlayScriptRule.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/runner/ScriptParser.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"

namespace runner {

namespace {

// The stick, the pedals, keys, touches and presses; the clock; and checks, which only look.
// "log" is the log's own marks, which only look as well.
constexpr std::array kAnywhere{"move",   "drive", "steer", "brake", "key",    "touch", "press",
                               "frames", "wait",  "dt",    "seed",  "expect", "log"};
// Before the first frame they stand for what the player did earlier: the saved progress
// and the level chosen on the level selection.
constexpr std::array kBeforeFirstFrame{"store", "load"};

// Any layout size does: anchors scale, and whether an element is laid out does not change.
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;

// Without a space, find gives npos and substr returns the whole text, so a command of one word is
// its own first word.
std::string FirstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

template <std::size_t N>
bool In(const std::array<const char*, N>& words, const std::string& word) {
    // The left side is a std::string, so this compares characters and not pointers.
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

}  // namespace

// Only the last path component counts: runs/play_one.txt matches, play_runs/one.txt does not.
bool PlayScriptRule::AppliesTo(std::string_view path) {
    return std::filesystem::path(path).filename().string().starts_with("play_");
}

std::vector<std::string> PlayScriptRule::Check(const std::vector<Command>& commands,
                                               const std::string& file) {
    std::vector<std::string> problems;
    bool started = false;
    for (const Command& c : commands) {
        // A command is judged by the first word of its formatted text, not by its type. A word in
        // neither list is refused, so a new kind of command stays forbidden until it is listed.
        const std::string text = FormatCommand(c.body);
        const std::string word = FirstWord(text);
        const std::string at = file + ":" + std::to_string(c.line) + ": ";
        // Once set, this holds for the rest of the script. In the order store, frames, load, the
        // store line passes and the load line is reported.
        if (std::holds_alternative<Frames>(c.body) || std::holds_alternative<Wait>(c.body))
            started = true;
        if (In(kAnywhere, word)) continue;
        if (In(kBeforeFirstFrame, word)) {
            if (!started) continue;
            problems.push_back(at + "'" + text +
                               "' after the game has started: a play_ script sets stored "
                               "progress and loads its level before its first frame only");
            continue;
        }
        problems.push_back(at + "'" + word +
                           "' is not player input: a play_ script plays with move, drive, steer, "
                           "brake, key, touch and press of shown buttons only");
    }
    return problems;
}

std::string PlayScriptRule::PressProblem(const engine::World& world,
                                         const engine::GameObject& object) {
    const auto* button = object.GetComponent<engine::Button>();
    if (!button) return "'" + object.Path() + "' is not a button";
    // Computed anew on each call, so the answer holds only for the world's present state.
    const engine::UiLayout layout =
        engine::UiLayout::Compute(world, glm::vec2(kScreenWidth, kScreenHeight));
    if (!layout.Find(object))
        return "the button '" + object.Path() +
               "' is not shown (inactive, or its canvas is disabled)";
    // Tested after the layout, so a hidden button is described as not shown, even if it is
    // disabled too.
    if (!button->isActiveAndEnabled() || !button->interactable)
        return "the button '" + object.Path() + "' is shown but cannot be pressed";
    return {};
}

int PlayScriptRule::CheckFiles(const std::vector<std::string>& paths, std::ostream& out) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    int problems = 0;
    for (const auto& p : paths) {
        std::error_code ec;
        // With an error code these tests return false instead of throwing, so a path that cannot
        // be examined falls to the last branch and counts as one problem.
        if (fs::is_directory(p, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(p, ec))
                if (entry.is_regular_file() && AppliesTo(entry.path().string()))
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(p, ec)) {
            // A file named directly is taken whatever its name; the play_ filter is for folder
            // contents.
            files.emplace_back(p);
        } else {
            out << p << ": no such file or folder\n";
            ++problems;
        }
    }
    // Directory iteration has no promised order; sorting keeps the output the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const ParseResult parsed = ScriptParser::ParseFile(f.string());
        for (const auto& e : parsed.errors)
            out << e << "\n";
        problems += static_cast<int>(parsed.errors.size());
        if (!parsed.Ok()) continue;
        const std::vector<std::string> found = Check(parsed.commands, f.string());
        for (const auto& p : found)
            out << p << "\n";
        problems += static_cast<int>(found.size());
    }
    out << files.size() << " play script(s) checked, " << problems << " problem(s)\n";
    return problems;
}

}  // namespace runner
