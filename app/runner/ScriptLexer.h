// Splits one line of a runner script into words. A word is a run of bare and quoted pieces
// with no space between them, so that a target can quote single names
// (Level1/"HUD Canvas"/Start); whoever reads a word decides which mixes it accepts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct ScriptPiece {
    std::string text;  // quotes removed and escapes resolved
    bool quoted = false;
    int column = 0;  // of the first character, or of the opening quote
};

struct ScriptWord {
    std::vector<ScriptPiece> pieces;
    int column = 0;
    int endColumn = 0;  // just past the last character
};

class ScriptLexer {
  public:
    struct Result {
        std::vector<ScriptWord> words;
        int endColumn = 1;    // just past the last word: where a missing argument would go
        int errorColumn = 0;  // 0: no error
        std::string error;
    };

    // Columns are 1-based and count characters (code points); a tab counts as one. The line
    // is checked as UTF-8 first, comment included, and a line with an error has no words.
    static Result Split(std::string_view line);

    // Column of byte `offset` of `text`, where text[0] sits at `startColumn`. `text` must be
    // valid UTF-8.
    static int ColumnOf(std::string_view text, std::size_t offset, int startColumn);
};

}  // namespace runner
