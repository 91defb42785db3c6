// Strict JSON for the hand-edited scene and template files: a repeated key or nesting past
// the cap is an error, as is any syntax error, and every error says file:line:column.
// On error the result holds no value, never a half-built one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonReadResult {
    bool ok = false;
    nlohmann::json value;  // null unless ok
    // "assets/scenes/1.json:12:7: duplicate key \"name\""; a file that cannot be read has
    // no position: "assets/scenes/1.json: cannot open file: No such file or directory".
    std::string error;
    int line = 0;    // 1-based; 0 when there is no position
    int column = 0;  // 1-based, counted in characters (UTF-8 code points), a tab is one
};

class JsonReader {
  public:
    static constexpr int kDefaultMaxDepth = 64;

    // Depth counts open objects and arrays: "[[1]]" is 2 deep, a lone scalar 0. The cap also
    // keeps the recursive copy, compare and dump of nlohmann::json off the stack limit.
    // A negative cap is taken as 0.
    explicit JsonReader(int maxDepth = kDefaultMaxDepth);

    int MaxDepth() const { return maxDepth_; }

    // `text` is UTF-8; a leading byte order mark is skipped. Comments are errors.
    JsonReadResult Parse(std::string_view text, std::string_view fileName) const;

    // Errors name the path as given.
    JsonReadResult ReadFile(const std::filesystem::path& path) const;

  private:
    int maxDepth_;
};

}  // namespace engine
