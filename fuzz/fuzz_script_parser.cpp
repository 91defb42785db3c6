// Feeds any bytes to the runner's script parser. Beyond not crashing, it checks what callers
// rely on: errors and commands never come together, every error names the file, lines
// rise, and each command written back by FormatCommand parses to the same command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "app/runner/Script.h"
#include "app/runner/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const runner::ParseResult result = runner::ScriptParser::Parse(text, "fuzz.txt");

    if (!result.errors.empty() && !result.commands.empty()) std::abort();
    for (const std::string& error : result.errors) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
    }
    int lastLine = 0;
    // `expect result` reads its value as the last call returns it, so it is written back
    // after that call.
    std::string lastCall;
    for (const runner::Command& command : result.commands) {
        if (command.line <= lastLine) std::abort();
        lastLine = command.line;

        std::string written = runner::FormatCommand(command.body);
        if (std::holds_alternative<runner::Call>(command.body)) lastCall = written + "\n";
        if (std::holds_alternative<runner::ExpectResult>(command.body))
            written = lastCall + written;
        // Writing back normalises numbers ("1" to "1.0") and quotes text, which can push a
        // line at the limit past it.
        if (written.size() > runner::ScriptParser::kMaxLineBytes) continue;
        const runner::ParseResult again = runner::ScriptParser::Parse(written, "fuzz.txt");
        if (!again.Ok() || again.commands.empty() ||
            !(again.commands.back().body == command.body)) {
            std::abort();
        }
    }
    return 0;
}
