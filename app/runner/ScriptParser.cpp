/*
 * Turns script text into a list of commands, or into a list of errors and no commands. Parse cuts
 * the text into lines, Line splits each into words, and ParseCommand finds the row of kRows that
 * the leading words name and lets its reader take the rest through ScriptArgs. One ScriptContext
 * is carried from line to line, because a `call` decides how a later `expect result` is read and
 * `start` lines must come first, so lines have to be fed in order. Finish must run after the last
 * of them.
 */
#include "app/runner/ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <system_error>

#include "app/runner/Game.h"
#include "app/runner/ScriptArgs.h"
#include "app/runner/ScriptLexer.h"
#include "app/runner/TypedArgs.h"
#include "engine/reflect/Registry.h"

namespace runner {

namespace {

// Shared by `expect enabled` and `expect disabled`. TypedArgs reads from the same ScriptArgs, so
// COMPONENT is the word after TARGET. Without a class the name stays empty; ParseCommand stores a
// body only when no error has been reported.
CommandBody ReadEnabled(ScriptArgs& a, bool enabled) {
    ExpectEnabled e;
    e.target = a.ReadTarget("TARGET");
    e.enabled = enabled;
    const engine::ClassInfo* info = TypedArgs(a).Switchable("COMPONENT");
    e.component = info ? info->name : std::string();
    return e;
}

// `read` is a plain function pointer, so a reader cannot capture anything: all it needs has to
// come through `args`, including what earlier lines left in the context.
struct Row {
    std::string_view name;  // one word, or two for a family such as "key down"
    std::string_view usage;
    CommandBody (*read)(ScriptArgs& args);
};

// One row per command. A braced list evaluates left to right, so a row reads its arguments
// in the order they are written.
constexpr Row kRows[] = {
    {"frames", "frames N", [](ScriptArgs& a) -> CommandBody { return Frames{a.Count("N")}; }},
    {"wait", "wait S", [](ScriptArgs& a) -> CommandBody { return Wait{a.Seconds("S")}; }},
    {"dt", "dt S", [](ScriptArgs& a) -> CommandBody { return Dt{a.PositiveSeconds("S")}; }},
    {"press", "press TARGET",
     [](ScriptArgs& a) -> CommandBody { return Press{a.ReadTarget("TARGET")}; }},
    {"touch", "touch TARGET [exactly]",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         // Keyword takes the word only when it matches. Any other word stays where it is, and
         // Finish reports it as left over.
         return Touch{std::move(target), a.Keyword("exactly")};
     }},
    {"key down", "key down NAME",
     [](ScriptArgs& a) -> CommandBody {
         return Key{KeyAction::Down, a.KeyName()};
     }},
    {"key up", "key up NAME",
     [](ScriptArgs& a) -> CommandBody {
         return Key{KeyAction::Up, a.KeyName()};
     }},
    {"key tap", "key tap NAME",
     [](ScriptArgs& a) -> CommandBody {
         return Key{KeyAction::Tap, a.KeyName()};
     }},
    {"place", "place TARGET X Y Z, or place TARGET at TARGET2",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         // The word `at` chooses the form. When it is absent nothing has been taken, so Position
         // starts at that same word and reads it as X.
         if (a.Keyword("at")) return PlaceAt{std::move(target), a.ReadTarget("TARGET2")};
         return Place{std::move(target), a.Position()};
     }},
    {"send", "send TARGET OPERATION [ARG]",
     [](ScriptArgs& a) -> CommandBody {
         return Send{a.ReadTarget("TARGET"), a.Name("OPERATION"), a.OptionalArgument()};
     }},
    {"load", "load SCENE", [](ScriptArgs& a) -> CommandBody { return Load{a.Name("SCENE")}; }},
    {"expect log", "expect log TEXT, or expect log since mark TEXT",
     [](ScriptArgs& a) -> CommandBody {
         // The pair counts only when a text follows it. `expect log since mark ready` looks for
         // "ready" after the mark, while `expect log since` is an ordinary search for the text
         // "since".
         if (a.Keywords({"since", "mark"})) return ExpectLogSince{a.Name("TEXT"), true};
         return ExpectLog{a.Name("TEXT"), true};
     }},
    {"expect nolog", "expect nolog TEXT, or expect nolog since mark TEXT",
     [](ScriptArgs& a) -> CommandBody {
         if (a.Keywords({"since", "mark"})) return ExpectLogSince{a.Name("TEXT"), false};
         return ExpectLog{a.Name("TEXT"), false};
     }},
    {"expect scene", "expect scene NAME",
     [](ScriptArgs& a) -> CommandBody { return ExpectScene{a.Name("NAME")}; }},
    {"expect active", "expect active TARGET",
     [](ScriptArgs& a) -> CommandBody {
         return ExpectActive{a.ReadTarget("TARGET"), true};
     }},
    {"expect inactive", "expect inactive TARGET",
     [](ScriptArgs& a) -> CommandBody {
         return ExpectActive{a.ReadTarget("TARGET"), false};
     }},
    {"expect text", "expect text TARGET TEXT",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         return ExpectText{std::move(target), a.Text("TEXT")};
     }},
    {"expect store", "expect store KEY VALUE",
     [](ScriptArgs& a) -> CommandBody {
         return ExpectStore{a.Name("KEY"), a.ReadStoreValue("VALUE")};
     }},
    {"store set", "store set KEY VALUE",
     [](ScriptArgs& a) -> CommandBody {
         return StoreSet{a.Name("KEY"), a.ReadStoreValue("VALUE")};
     }},
    {"seed", "seed N", [](ScriptArgs& a) -> CommandBody { return Seed{a.Unsigned("N")}; }},
    {"move", "move H V",
     [](ScriptArgs& a) -> CommandBody {
         return Move{a.Unit("H"), a.Unit("V")};
     }},
    {"drive", "drive T", [](ScriptArgs& a) -> CommandBody { return Drive{a.Unit("T")}; }},
    {"steer", "steer S", [](ScriptArgs& a) -> CommandBody { return Steer{a.Unit("S")}; }},
    {"brake", "brake on|off",
     [](ScriptArgs& a) -> CommandBody { return Brake{a.OnOff("on|off")}; }},
    {"expect gone", "expect gone TARGET",
     [](ScriptArgs& a) -> CommandBody { return ExpectGone{a.ReadTarget("TARGET")}; }},
    {"expect enabled", "expect enabled TARGET COMPONENT",
     [](ScriptArgs& a) -> CommandBody { return ReadEnabled(a, true); }},
    {"expect disabled", "expect disabled TARGET COMPONENT",
     [](ScriptArgs& a) -> CommandBody { return ReadEnabled(a, false); }},
    {"expect near", "expect near TARGET X Y Z R, or expect near TARGET at TARGET2 R",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         if (a.Keyword("at")) {
             Target other = a.ReadTarget("TARGET2");
             // Seconds serves here as the reader for a decimal of 0 or more, so R may be 0 but not
             // negative.
             return ExpectNearAt{std::move(target), std::move(other), a.Seconds("R")};
         }
         const glm::vec3 point = a.Position();
         return ExpectNear{std::move(target), point, a.Seconds("R")};
     }},
    {"expect facing", "expect facing TARGET X Y Z DEG",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         const glm::vec3 direction = a.Direction();
         return ExpectFacing{std::move(target), direction, a.Degrees("DEG")};
     }},
    {"expect field", "expect field TARGET COMPONENT FIELD VALUE",
     [](ScriptArgs& a) -> CommandBody {
         ExpectField e;
         e.target = a.ReadTarget("TARGET");
         TypedArgs typed(a);
         // The order matters beyond the word order: the class found here is what the field name is
         // looked up in, and the field in turn decides how VALUE is read.
         const engine::ClassInfo* info = typed.Class("COMPONENT");
         e.component = info ? info->name : std::string();
         const engine::FieldInfo* field = typed.Field(info, "FIELD");
         e.field = field ? field->name : std::string();
         if (field) {
             // The field's schema says which kind of value is expected. An unknown field has no
             // schema, so the other branch passes null for the kind.
             const ValueKind kind = ValueKind::FromSchema(field->schema());
             e.value = typed.Value(&kind, "VALUE");
         } else {
             e.value = typed.Value(nullptr, "VALUE");
         }
         return e;
     }},
    {"expect timescale", "expect timescale V",
     [](ScriptArgs& a) -> CommandBody { return ExpectTimeScale{a.Seconds("V")}; }},
    {"expect animstate", "expect animstate TARGET LAYER STATE",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         const int layer = a.Index("LAYER");
         return ExpectAnimState{std::move(target), layer, a.Text("STATE")};
     }},
    {"expect logcount", "expect logcount TEXT N",
     [](ScriptArgs& a) -> CommandBody {
         std::string text = a.Name("TEXT");
         return ExpectLogCount{std::move(text), a.Count("N")};
     }},
    {"log mark", "log mark", [](ScriptArgs&) -> CommandBody { return LogMark{}; }},
    {"call", "call TARGET COMPONENT OPERATION [ARG...]",
     [](ScriptArgs& a) -> CommandBody {
         Call c;
         c.target = a.ReadTarget("TARGET");
         TypedArgs typed(a);
         const engine::ClassInfo* info = typed.Class("COMPONENT");
         c.component = info ? info->name : std::string();
         // The operation is looked up in the class just read, and its declaration then guides the
         // reading of the arguments. Both pointers may be null, and the names are then left empty.
         const engine::OpInfo* op = typed.Operation(info, "OPERATION");
         c.operation = op ? op->name : std::string();
         c.arguments = typed.Arguments(op);
         // This needs a ScriptArgs built with a context; ParseCommand always passes its own. A
         // caller that relied on the constructor's null default could not use this row.
         ScriptContext& context = *a.context();
         context.callSeen = true;
         context.lastOperation = c.operation;
         // Cleared before the new kind is known, so that a call with an unknown operation does not
         // leave the result kind of an earlier call for the next `expect result`.
         context.lastResult.reset();
         if (op) {
             // An operation without a result type stores a default ValueKind, which is different
             // from leaving lastResult unset: set means the operation is known.
             context.lastResult = op->result.typeName.empty()
                                      ? ValueKind{}
                                      : ValueKind::FromSchema(op->result.schema());
         }
         return c;
     }},
    {"expect result", "expect result VALUE",
     [](ScriptArgs& a) -> CommandBody { return ExpectResult{TypedArgs(a).Result("VALUE")}; }},
    {"ads ready", "ads ready PLACEMENT on|off",
     [](ScriptArgs& a) -> CommandBody {
         const int placement = a.Index("PLACEMENT");
         return AdsReady{placement, a.OnOff("on|off")};
     }},
    {"ads complete", "ads complete", [](ScriptArgs&) -> CommandBody { return AdsComplete{}; }},
    {"expect ad", "expect ad interstitial|rewarded PLACEMENT",
     [](ScriptArgs& a) -> CommandBody {
         const std::size_t kind = a.OneOf("interstitial|rewarded", {"interstitial", "rewarded"});
         // The index follows the order of the list above, where 0 is interstitial, so the list and
         // this test have to change together.
         return ExpectAd{kind == 0 ? AdKind::Interstitial : AdKind::Rewarded, a.Index("PLACEMENT")};
     }},
    {"frame", "frame S",
     [](ScriptArgs& a) -> CommandBody { return Frame{a.PositiveSeconds("S")}; }},
    {"pointer at", "pointer at X Y",
     [](ScriptArgs& a) -> CommandBody {
         const float x = a.Number("X");
         return PointerAt{{x, a.Number("Y")}};
     }},
    {"pointer press", "pointer press", [](ScriptArgs&) -> CommandBody { return PointerPress{}; }},
    {"drag", "drag DX DY",
     [](ScriptArgs& a) -> CommandBody {
         const float x = a.Number("DX");
         return Drag{{x, a.Number("DY")}};
     }},
    {"stick", "stick TARGET X Y",
     [](ScriptArgs& a) -> CommandBody {
         Target target = a.ReadTarget("TARGET");
         const float x = a.Number("X");
         return Stick{std::move(target), {x, a.Number("Y")}};
     }},
    {"screen", "screen W H",
     [](ScriptArgs& a) -> CommandBody {
         const int width = a.Index("W");
         return ScreenSize{width, a.Index("H")};
     }},
    {"advert wait", "advert wait S",
     [](ScriptArgs& a) -> CommandBody { return AdvertWait{a.PositiveSeconds("S")}; }},
    {"advert close", "advert close", [](ScriptArgs&) -> CommandBody { return AdvertClose{}; }},
    {"start scene", "start scene NAME",
     [](ScriptArgs& a) -> CommandBody { return StartScene{a.Name("NAME")}; }},
    {"start ads", "start ads house|off",
     [](ScriptArgs& a) -> CommandBody {
         // True for `house`, which is index 0 in the list.
         return StartAds{a.OneOf("house|off", {"house", "off"}) == 0};
     }},
    {"start seed", "start seed N",
     [](ScriptArgs& a) -> CommandBody { return StartSeed{a.Unsigned("N")}; }},
    {"start store", "start store KEY VALUE",
     [](ScriptArgs& a) -> CommandBody {
         std::string key = a.Name("KEY");
         return StartStore{std::move(key), a.ReadStoreValue("VALUE")};
     }},
};

// A name without a space comes back whole, since find then gives npos: "key down" gives "key",
// "frames" gives "frames".
std::string_view FirstWord(std::string_view name) {
    return name.substr(0, name.find(' '));
}

// An empty result marks a one-word command, and ParseCommand relies on that to decide whether a
// second word is needed.
std::string_view SecondWord(std::string_view name) {
    const std::size_t space = name.find(' ');
    return space == std::string_view::npos ? std::string_view{} : name.substr(space + 1);
}

std::string Join(const std::vector<std::string_view>& names) {
    std::string out;
    for (std::string_view name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// The result starts with "; " so that it can be added straight to a message, and is empty when no
// single name is close. `prefix` restores the first word of a family: for `key dwn` the suggestion
// reads 'key down', not just 'down'.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& names,
                       std::string_view prefix) {
    const std::string_view close = ScriptArgs::Closest(word, names);
    if (close.empty()) return {};
    return "; did you mean '" + std::string(prefix) + std::string(close) + "'?";
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void ScriptParser::Line(int number, std::string_view line) {
    // The length is checked in bytes before the lexer sees the line, so an overlong line costs no
    // further work and gives just this one error.
    if (line.size() > kMaxLineBytes) {
        Error(number, 1,
              "line is " + std::to_string(line.size()) + " bytes long; the limit is " +
                  std::to_string(kMaxLineBytes));
        return;
    }
    const ScriptLexer::Result lexed = ScriptLexer::Split(line);
    if (lexed.errorColumn != 0) {
        Error(number, lexed.errorColumn, lexed.error);
        return;
    }
    // A blank line or one holding only a comment is no error. It also leaves the context alone, so
    // such lines may stand before and between `start` lines.
    if (lexed.words.empty()) return;
    ParseCommand(number, lexed);
}

void ScriptParser::Error(int line, int column, const std::string& message) {
    // Counting goes on past the limit although nothing more is stored, because Finish needs the
    // full number to say how many were left out.
    if (++errorCount_ > kMaxErrors) return;
    result_.errors.push_back(std::string(fileName_) + ":" + std::to_string(line) + ":" +
                             std::to_string(column) + ": " + message);
}

void ScriptParser::Finish() {
    if (errorCount_ > kMaxErrors) {
        result_.errors.push_back(std::string(fileName_) + ": " +
                                 std::to_string(errorCount_ - kMaxErrors) +
                                 " more errors not shown");
    }
    // Lines before the first error have already stored their commands. They are dropped here so
    // that a script with a mistake is never run in part.
    if (errorCount_ > 0) result_.commands.clear();
}

// A command name must be one bare word; quoting it would only hide a typo.
bool ScriptParser::Keyword(int line, const ScriptWord& word, std::string_view role) {
    if (word.pieces.size() == 1 && !word.pieces.front().quoted) return true;
    // A bare piece ends only at a space, a '#' or a quote, so a second piece after it must be a
    // quoted one. In press"A" the error points at the quote, column 6. pieces[1] exists because a
    // single bare piece has returned above.
    if (!word.pieces.front().quoted) {
        Error(line, word.pieces[1].column, "a quote may only start a word");
        return false;
    }
    Error(line, word.column, "expected " + std::string(role) + ", found " + ScriptArgs::Show(word));
    return false;
}

void ScriptParser::ParseCommand(int line, const ScriptLexer::Result& lexed) {
    // Line has already returned for a line without words, so words[0] exists. The span points into
    // `lexed`, which outlives its use here.
    const std::span<const ScriptWord> words = lexed.words;
    if (!Keyword(line, words[0], "a command")) return;
    const std::string& first = words[0].pieces.front().text;

    // All rows that share the first word, such as the three for `key`; a one-word command is a
    // family of one.
    std::vector<const Row*> family;
    for (const Row& row : kRows) {
        if (FirstWord(row.name) == first) family.push_back(&row);
    }
    if (family.empty()) {
        std::vector<std::string_view> names;
        for (const Row& row : kRows) {
            // `expect` heads many rows but goes in once. Closest gives no suggestion when several
            // names are equally close, so the list should hold each name a single time.
            if (std::find(names.begin(), names.end(), FirstWord(row.name)) == names.end())
                names.push_back(FirstWord(row.name));
        }
        Error(line, words[0].column,
              "unknown command " + ScriptArgs::Show(words[0]) + DidYouMean(first, names, ""));
        return;
    }

    // The first row decides for the whole family whether a second word is required. The table must
    // therefore not hold both a one-word command and a two-word one that begins with the same
    // word.
    const Row* row = family.front();
    std::size_t argsStart = 1;
    if (!SecondWord(row->name).empty()) {
        std::vector<std::string_view> seconds;
        seconds.reserve(family.size());
        for (const Row* member : family)
            seconds.push_back(SecondWord(member->name));
        auto choices = [&] { return " (" + first + " takes: " + Join(seconds) + ")"; };
        if (words.size() < 2) {
            // There is no word to point at, so the column is the one just past the last word,
            // where the second word would go.
            Error(line, lexed.endColumn, "missing what follows '" + first + "'" + choices());
            return;
        }
        if (!Keyword(line, words[1], "one of " + Join(seconds))) return;
        const std::string& second = words[1].pieces.front().text;
        // Cleared so that an unmatched second word cannot fall back to the first row of the
        // family.
        row = nullptr;
        for (const Row* member : family) {
            if (SecondWord(member->name) == second) row = member;
        }
        if (row == nullptr) {
            // The message opens its own quote before the first word, so the opening quote of
            // Show's text is cut off and its closing one ends the pair: 'key dwn'.
            Error(line, words[1].column,
                  "unknown command '" + first + " " + ScriptArgs::Show(words[1]).substr(1) +
                      DidYouMean(second, seconds, first + " ") + choices());
            return;
        }
        argsStart = 2;
    }

    // Where a run began is said before anything happens in it.
    if (FirstWord(row->name) == "start") {
        if (context_.pastStart) {
            Error(line, words[0].column,
                  "'" + std::string(row->name) +
                      "' belongs to the start of the script, before any other command");
            return;
        }
    } else {
        // Set as soon as the command is recognised, before its arguments are read, so even a line
        // with bad arguments ends the start of the run. A line with an unknown command has
        // returned earlier and does not.
        context_.pastStart = true;
    }
    ScriptArgs args(words.subspan(argsStart), lexed.endColumn, row->usage, &context_);
    CommandBody body = row->read(args);
    // Has to follow the reader, which decides how many words are used, and come before Errors, so
    // that leftover words are reported too.
    args.Finish();
    for (const ScriptArgs::Error& error : args.Errors())
        Error(line, error.column, error.message);
    // Once a line has failed, later lines are still read for their errors, but their commands are
    // not stored, since ScriptParser::Finish would throw them away.
    if (args.Errors().empty() && errorCount_ == 0) {
        result_.commands.push_back(runner::Command{line, std::move(body)});
    }
}

ParseResult ScriptParser::Parse(std::string_view text, std::string_view fileName) {
    return Parse(text, fileName, Game::Classes());
}

ParseResult ScriptParser::Parse(std::string_view text, std::string_view fileName,
                                const engine::Registry& classes) {
    ParseResult result;
    ScriptParser parser(fileName, result, classes);
    if (text.size() > kMaxFileBytes) {
        parser.Error(1, 1,
                     "script is " + std::to_string(text.size()) + " bytes; the limit is 1 MiB (" +
                         std::to_string(kMaxFileBytes) + " bytes)");
        parser.Finish();
        return result;
    }
    // A byte order mark is valid UTF-8 and no control character, so the lexer would let it through
    // and it would become part of the first word, making that command unknown.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    int number = 0;
    std::size_t start = 0;
    // Text without a newline is still one line, and text ending in one yields an empty last line,
    // which is ignored. For "a\nb" the second pass starts at byte 2, finds no newline and is the
    // last.
    while (true) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(
            start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        // Removes the carriage return of a CRLF ending, which the lexer would otherwise reject as
        // a control character. One elsewhere in the line is still an error.
        if (line.ends_with('\r')) line.remove_suffix(1);
        parser.Line(++number, line);
        if (newline == std::string_view::npos) break;
        // May equal text.size() after a final newline; substr accepts that position and gives an
        // empty view.
        start = newline + 1;
    }
    parser.Finish();
    return result;
}

ParseResult ScriptParser::ParseFile(const std::filesystem::path& path) {
    return ParseFile(path, Game::Classes());
}

ParseResult ScriptParser::ParseFile(const std::filesystem::path& path,
                                    const engine::Registry& classes) {
    const std::string name = path.string();
    // A failure to read the file belongs to no line, so the message carries only the file name and
    // does not go through Error.
    auto fail = [&](const std::string& message) {
        ParseResult result;
        result.errors.push_back(name + ": " + message);
        return result;
    };

    std::error_code ec;
    // On some platforms fopen succeeds on a directory and only reading fails, so this is asked
    // first. The error_code form does not throw; for a missing path it answers false and fopen
    // below gives the reason.
    if (std::filesystem::is_directory(path, ec)) {
        return fail("cannot read the script: it is a directory");
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return fail("cannot open the script: " + std::generic_category().message(errno));
    }
    // Reads one byte past the limit at most, so that a huge file or a device is refused
    // without being read in full.
    std::string text;
    char buffer[65536];
    // Reads whole 64 KiB blocks, so `text` can pass the limit by up to one block, and Parse then
    // refuses it by its size. A script of exactly 1 MiB fills 16 blocks, gets 0 bytes from the
    // 17th read and is accepted.
    while (text.size() <= kMaxFileBytes) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    // A short read ends the loop both at the end of the file and on a failure. Only this check
    // tells them apart, and without it the part read so far would be parsed as the whole script.
    if (std::ferror(file.get())) {
        return fail("cannot read the script: " + std::generic_category().message(errno));
    }
    return Parse(text, name, classes);
}

// Built from the table that parsing itself uses, so a listing made from it covers every command
// the parser accepts. The order is that of the table, and two-word names come whole, as "key
// down".
std::vector<ScriptParser::CommandInfo> ScriptParser::Commands() {
    std::vector<CommandInfo> commands;
    commands.reserve(std::size(kRows));
    for (const Row& row : kRows)
        commands.push_back(CommandInfo{row.name, row.usage});
    return commands;
}

}  // namespace runner
