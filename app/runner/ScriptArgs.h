// Reads the typed arguments of one script command from its words, in order, and collects
// what is wrong with them. Each row of ScriptParser's command table reads through it, so a
// new command states only which arguments it takes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "app/runner/Script.h"
#include "app/runner/ScriptLexer.h"
#include "app/runner/ScriptValue.h"

namespace engine {
class Registry;
}

namespace runner {

// What the lines before have told the parser: the classes that `call`, `expect field` and
// the like name, and what the last `call` returns, for the `expect result` after it.
struct ScriptContext {
    const engine::Registry* classes = nullptr;
    bool callSeen = false;
    // Unset after a call whose operation is unknown (already reported).
    std::optional<ValueKind> lastResult;
    std::string lastOperation;
    // A line other than a `start` line has been read: the start of a run is over.
    bool pastStart = false;
};

class ScriptArgs {
  public:
    struct Error {
        int column = 0;
        std::string message;
    };

    // `words` are the arguments after the command name; `usage` is quoted in messages.
    ScriptArgs(std::span<const ScriptWord> words, int endColumn, std::string_view usage,
               ScriptContext* context = nullptr);

    // Each reader names its argument as the usage line does ("N", "TARGET"). On a missing
    // argument it reports once and every later reader returns a default silently.
    std::int64_t Count(std::string_view what);      // whole number, 0 or more
    std::uint64_t Unsigned(std::string_view what);  // whole number, 0 to 2^64-1
    double Seconds(std::string_view what);          // decimal, 0 or more
    double PositiveSeconds(std::string_view what);  // decimal, more than 0
    glm::vec3 Position();                           // X Y Z, decimals
    float Unit(std::string_view what);              // decimal, -1 to 1 (a stick or pedal)
    float Number(std::string_view what);            // decimal, negative allowed
    bool OnOff(std::string_view what);              // the bare word on or off
    Target ReadTarget(std::string_view what);
    std::string Name(std::string_view what);  // non-empty text, one word or quoted
    std::string Text(std::string_view what);  // a text that may be empty ("")
    int Index(std::string_view what);         // whole number, 0 to 2147483647
    glm::vec3 Direction();                    // X Y Z, decimals, not all 0
    double Degrees(std::string_view what);    // decimal, 0 to 180
    // Takes the next word when it is one of the bare words; returns its index, or reports.
    std::size_t OneOf(std::string_view what, std::initializer_list<std::string_view> words);
    std::string KeyName();  // canonical spelling of a known key
    Argument OptionalArgument();
    StoreValue ReadStoreValue(std::string_view what);
    // Takes the next word when it is exactly this bare keyword.
    bool Keyword(std::string_view keyword);
    // Takes these bare keywords when they come next and a word still follows them; a
    // shorter match takes nothing, so the words stay what they were before.
    bool Keywords(std::initializer_list<std::string_view> keywords);

    // For readers built on this one (TypedArgs): the next word, or null after reporting
    // it missing; what is left; a message at a column.
    const ScriptWord* Take(std::string_view what) { return Next(what); }
    const ScriptWord* Peek() const;
    void Report(int column, std::string message);
    bool Single(const ScriptWord& word);
    Target ParseTarget(const ScriptWord& word);
    // The last word taken was text (for the hint about quoting spaces).
    void TookText() { lastWasText_ = true; }
    int endColumn() const { return endColumn_; }
    ScriptContext* context() const { return context_; }

    // Reports words left over once the command has read its arguments.
    void Finish();
    const std::vector<Error>& Errors() const { return errors_; }

    static std::span<const std::string_view> KeyNames();
    // The one name `word` is likely a typo of (case-insensitive prefix, or within one or
    // two edits), or empty when none or several are equally close.
    static std::string_view Closest(std::string_view word, std::span<const std::string_view> names);
    // The word as written, shortened for a message.
    static std::string Show(const ScriptWord& word);

    enum class Shape { Text, Integer, Decimal, BadNumber };
    // -?digits is an Integer, -?digits.digits a Decimal; a word that merely starts like a
    // number (.5, 1e3, +2) is a BadNumber.
    static Shape ShapeOf(std::string_view text);

  private:
    const ScriptWord* Next(std::string_view what);
    enum class Sign { Any, NonNegative, Positive };
    template <class T>
    T Decimal(const ScriptWord& word, std::string_view what, Sign sign);
    template <class T>
    T Whole(std::string_view what);
    Argument Value(const ScriptWord& word, std::string_view what, bool allowBool);

    std::span<const ScriptWord> words_;
    std::size_t next_ = 0;
    int endColumn_;
    std::string_view usage_;
    bool missing_ = false;
    bool lastWasText_ = false;
    std::vector<Error> errors_;
    ScriptContext* context_;
};

}  // namespace runner
