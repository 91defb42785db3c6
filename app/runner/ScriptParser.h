// Parses a headless-runner input script (the format of docs/script-format.md) into
// commands. Every error of the file is reported, and a file with any error yields no
// commands, so the runner never plays half a script.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/Script.h"
#include "app/runner/ScriptArgs.h"
#include "app/runner/ScriptLexer.h"

namespace engine {
class Registry;
}

namespace runner {

struct ParseResult {
    std::vector<Command> commands;    // empty whenever `errors` is not
    std::vector<std::string> errors;  // "FILE:LINE:COLUMN: message", in file order
    bool Ok() const { return errors.empty(); }
};

class ScriptParser {
  public:
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;
    // Past this many, errors are counted in one last line instead of listed.
    static constexpr std::size_t kMaxErrors = 100;

    // `fileName` only labels the messages. Any bytes are accepted as input. Class, field
    // and operation names are checked against `classes`, by default the game's.
    static ParseResult Parse(std::string_view text, std::string_view fileName);
    static ParseResult Parse(std::string_view text, std::string_view fileName,
                             const engine::Registry& classes);
    // A file that is missing, unreadable or too large gives one error naming it.
    static ParseResult ParseFile(const std::filesystem::path& path);
    static ParseResult ParseFile(const std::filesystem::path& path,
                                 const engine::Registry& classes);

    struct CommandInfo {
        std::string_view name;   // "frames", "key down"
        std::string_view usage;  // "frames N"
    };
    // Every command the parser knows, in table order.
    static std::vector<CommandInfo> Commands();

  private:
    ScriptParser(std::string_view fileName, ParseResult& result, const engine::Registry& classes)
        : fileName_(fileName), result_(result) {
        context_.classes = &classes;
    }

    void Line(int number, std::string_view line);
    void ParseCommand(int line, const ScriptLexer::Result& lexed);
    bool Keyword(int line, const ScriptWord& word, std::string_view role);
    void Error(int line, int column, const std::string& message);
    void Finish();

    std::string_view fileName_;
    ParseResult& result_;
    std::size_t errorCount_ = 0;
    ScriptContext context_;
};

}  // namespace runner
