/*
 * Turns one script line into words in two passes. CheckText first walks the bytes and rejects
 * malformed or invisible characters, so the second pass in Split can move a whole character at a
 * time without decoding again. Split keeps a byte index and a column side by side: the index cuts
 * the text, the column goes into words and messages. The first problem ends the work on the line.
 */
#include "app/runner/ScriptLexer.h"

#include <cstdio>
#include <optional>

namespace runner {

namespace {

// Continuation bytes have the form 10xxxxxx, so 0xA9 is one and 'a' (0x61) is not.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// `digits` is the least width, filled with zeros: Hex(7, 4) gives "0007".
std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// The offset is in bytes; Split turns it into a column.
struct TextError {
    std::size_t offset;
    std::string message;
};

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF) and no control
// characters but tab: a script is text a person reads, and an invisible character in a name
// would make a target that looks right and matches nothing.
std::optional<TextError> CheckText(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const auto b0 = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        // These bounds apply to the second byte only, where some lead bytes allow a narrower
        // range; later bytes take the full 0x80 to 0xBF.
        unsigned low = 0x80;
        unsigned high = 0xBF;
        char32_t cp = b0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0Fu;
            // E0 80 80 would spell U+0000 in three bytes, so E0 needs at least A0 next; ED
            // followed by A0 or more would be a surrogate.
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07u;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        } else if (b0 >= 0x80) {
            return TextError{i, "invalid UTF-8 (byte 0x" + Hex(b0, 2) + ")"};
        }
        for (std::size_t k = 1; k < length; ++k) {
            // A sequence cut off by the end of the line reads as 0, which is below every lower
            // bound and fails like a wrong byte.
            const unsigned b = i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : 0u;
            const unsigned lo = k == 1 ? low : 0x80u;
            const unsigned hi = k == 1 ? high : 0xBFu;
            if (b < lo || b > hi) {
                return TextError{
                    i, "invalid UTF-8 (sequence starting with byte 0x" + Hex(b0, 2) + ")"};
            }
            // Each byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Tested on the decoded value because U+0080 to U+009F take two bytes.
        if ((cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F)) {
            return TextError{
                i, "control character U+" + Hex(static_cast<unsigned>(cp), 4) + " is not allowed"};
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace

int ScriptLexer::ColumnOf(std::string_view text, std::size_t offset, int startColumn) {
    int column = startColumn;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (!IsContinuation(text[i])) ++column;
    }
    return column;
}

ScriptLexer::Result ScriptLexer::Split(std::string_view line) {
    Result result;
    if (auto bad = CheckText(line)) {
        // CheckText has already passed the text before the offset, so ColumnOf may count it.
        result.errorColumn = ColumnOf(line, bad->offset, 1);
        result.error = std::move(bad->message);
        return result;
    }

    std::size_t i = 0;
    int column = 1;
    // One character forward; the text is valid UTF-8 by now.
    auto step = [&] {
        ++i;
        while (i < line.size() && IsContinuation(line[i]))
            ++i;
        ++column;
    };
    auto fail = [&](int at, std::string message) {
        result.words.clear();
        result.errorColumn = at;
        result.error = std::move(message);
        return result;
    };

    while (i < line.size()) {
        if (IsSpace(line[i])) {
            step();
            continue;
        }
        if (line[i] == '#') break;

        ScriptWord word;
        word.column = column;
        // Each pass takes one piece, so Level1/"HUD Canvas"/Start becomes three: bare, quoted,
        // bare.
        while (i < line.size() && !IsSpace(line[i]) && line[i] != '#') {
            ScriptPiece piece;
            piece.column = column;
            if (line[i] == '"') {
                piece.quoted = true;
                step();
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '"') {
                        step();
                        closed = true;
                        break;
                    }
                    const int charColumn = column;
                    if (line[i] == '\\') {
                        step();
                        // A backslash at the very end leaves the quote open, so it is reported as
                        // unterminated at the opening quote.
                        if (i >= line.size()) break;
                        if (line[i] != '"' && line[i] != '\\') {
                            const std::size_t start = i;
                            step();
                            return fail(charColumn, "unknown escape '\\" +
                                                        std::string(line.substr(start, i - start)) +
                                                        "' (only \\\" and \\\\ are escapes)");
                        }
                    }
                    // After an escape, `i` is already on the escaped character, so the backslash
                    // is dropped and \" adds a quote without closing the piece.
                    const std::size_t start = i;
                    step();
                    piece.text.append(line.substr(start, i - start));
                }
                if (!closed) return fail(piece.column, "unterminated quote");
            } else {
                const std::size_t start = i;
                while (i < line.size() && !IsSpace(line[i]) && line[i] != '#' && line[i] != '"') {
                    step();
                }
                piece.text = std::string(line.substr(start, i - start));
            }
            word.pieces.push_back(std::move(piece));
        }
        // Strict for now so that `load Level#2` is not quietly `load Level`; allowing it
        // later would break no script.
        if (i < line.size() && line[i] == '#') {
            return fail(column,
                        "'#' right after a word: put a space before a comment, or quote "
                        "text that contains '#'");
        }
        word.endColumn = column;
        result.endColumn = column;
        result.words.push_back(std::move(word));
    }
    return result;
}

}  // namespace runner
