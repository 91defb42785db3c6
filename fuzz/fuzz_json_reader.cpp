// Scene and template text from designers' hands: the reader must reject or accept, never
// crash, and whatever it accepts must be what nlohmann itself reads from the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/JsonReader.h"

namespace {

bool OnlyOursRejects(const std::string& error) {
    // nlohmann takes the last of two equal keys, has no depth cap and stops at a NUL byte.
    return error.find("duplicate key") != std::string::npos ||
           error.find("nesting deeper than") != std::string::npos ||
           error.find("NUL byte") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::JsonReader reader;
    static const engine::JsonReader shallow(3);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const engine::JsonReadResult r = reader.Parse(text, "fuzz.json");
    if (r.ok) {
        // Dump, copy and compare recurse; the depth cap is what keeps them on the stack.
        const std::string out = r.value.dump();
        const nlohmann::json copy = r.value;
        if (nlohmann::json::parse(text) != copy) __builtin_trap();
        if (nlohmann::json::parse(out) != r.value) __builtin_trap();
    } else {
        if (!r.value.is_null() || r.line < 1 || r.column < 1 || r.error.empty()) __builtin_trap();
        // Throws on invalid UTF-8: the message must not echo the bad bytes.
        (void)nlohmann::json(r.error).dump();
        if (nlohmann::json::accept(text) && !OnlyOursRejects(r.error)) __builtin_trap();
    }

    // A tighter cap accepts nothing the default one rejects, and reads the same value.
    const engine::JsonReadResult s = shallow.Parse(text, "fuzz.json");
    if (s.ok && (!r.ok || s.value != r.value)) __builtin_trap();
    return 0;
}
