// Reads the typed arguments of one script command from its words, in order, and collects
// what is wrong with them. Each row of ScriptParser's command table reads through it, so a
// new command states only which arguments it takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "app/runner/Script.h"
#include "app/runner/ScriptLexer.h"

namespace runner {

class ScriptArgs {
  public:
    struct Error {
        int column = 0;
        std::string message;
    };

    // `words` are the arguments after the command name; `usage` is quoted in messages.
    ScriptArgs(std::span<const ScriptWord> words, int endColumn, std::string_view usage);

    // Each reader names its argument as the usage line does ("N", "TARGET"). On a missing
    // argument it reports once and every later reader returns a default silently.
    std::int64_t Count(std::string_view what);      // whole number, 0 or more
    std::uint64_t Unsigned(std::string_view what);  // whole number, 0 to 2^64-1
    double Seconds(std::string_view what);          // decimal, 0 or more
    double PositiveSeconds(std::string_view what);  // decimal, more than 0
    glm::vec3 Position();                           // X Y Z, decimals
    float Unit(std::string_view what);              // decimal, -1 to 1 (a stick or pedal)
    bool OnOff(std::string_view what);              // the bare word on or off
    Target ReadTarget(std::string_view what);
    std::string Name(std::string_view what);  // non-empty text, one word or quoted
    std::string KeyName();                    // canonical spelling of a known key
    Argument OptionalArgument();
    StoreValue ReadStoreValue(std::string_view what);
    // Takes the next word when it is exactly this bare keyword.
    bool Keyword(std::string_view keyword);

    // Reports words left over once the command has read its arguments.
    void Finish();
    const std::vector<Error>& Errors() const { return errors_; }

    static std::span<const std::string_view> KeyNames();
    // The one name `word` is likely a typo of (case-insensitive prefix, or within one or
    // two edits), or empty when none or several are equally close.
    static std::string_view Closest(std::string_view word, std::span<const std::string_view> names);
    // The word as written, shortened for a message.
    static std::string Show(const ScriptWord& word);

  private:
    const ScriptWord* Next(std::string_view what);
    // The text of a word that must be one piece, bare or quoted; reports and returns false
    // for a mix such as abc"def".
    bool Single(const ScriptWord& word);
    enum class Sign { Any, NonNegative, Positive };
    template <class T>
    T Decimal(const ScriptWord& word, std::string_view what, Sign sign);
    template <class T>
    T Whole(std::string_view what);
    Argument Value(const ScriptWord& word, std::string_view what, bool allowBool);
    void Report(int column, std::string message);

    std::span<const ScriptWord> words_;
    std::size_t next_ = 0;
    int endColumn_;
    std::string_view usage_;
    bool missing_ = false;
    bool lastWasText_ = false;
    std::vector<Error> errors_;
};

}  // namespace runner
