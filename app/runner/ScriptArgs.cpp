/*
 * Reads the arguments of one script line from left to right and collects errors with their columns
 * instead of stopping at the first. Most readers take a word through Next, check its quoting with
 * Single, judge its spelling with ShapeOf and then convert it. A reader that fails returns zero or
 * an empty value, so a caller has to look at the collected errors before it trusts a result. Once
 * the line runs out, missing_ silences later reads and one shortage gives one message. Finish
 * belongs after the last read, where it reports a leftover word.
 */
#include "app/runner/ScriptArgs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "engine/input/KeyName.h"

namespace runner {

namespace {

// Shown in the unknown-key message. It is written by hand, so it has to be kept in step with
// engine::KeyName::All().
constexpr std::string_view kKeyList =
    "A-Z, 0-9, Escape, Space, Return, Left, Right, Up, Down, F1-F12, Back";

// Counted in characters, not bytes; Show cuts longer words here and adds dots.
constexpr std::size_t kShownCharacters = 40;

// Changes ASCII letters only and ignores the locale; bytes of other characters stay as they are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Optimal string alignment distance: a swap of two neighbours counts as one typo.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // d[i][j] is the cost of turning the first i characters of a into the first j of b. The first
    // row and column are therefore plain lengths, and the answer ends up in the last corner.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            // The cheapest of dropping a character, inserting one, and replacing one or keeping it
            // when both agree.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Spcae against Space costs 1 here, where two replacements would cost 2. The tests on
            // i and j keep the indexes two back inside the table.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[n][m];
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

using Shape = ScriptArgs::Shape;

// Looks at the first piece alone, so callers first make sure, through Single or a count, that the
// word has no second one.
const std::string& TextOf(const ScriptWord& word) {
    return word.pieces.front().text;
}

// Quotes take away special meaning: a quoted number, keyword or on/off is plain text to the
// readers that ask this.
bool IsBare(const ScriptWord& word) {
    return !word.pieces.front().quoted;
}

}  // namespace

// endColumn is where a missing argument gets reported, as there is no word to point at.
ScriptArgs::ScriptArgs(std::span<const ScriptWord> words, int endColumn, std::string_view usage,
                       ScriptContext* context)
    : words_(words), endColumn_(endColumn), usage_(usage), context_(context) {}

// Numbers are -?digits or -?digits.digits. A bare word that merely starts like a number
// (.5, 1e3, +2, 1,5) is refused rather than taken as text, since it is nearly always a
// number written another way.
ScriptArgs::Shape ScriptArgs::ShapeOf(std::string_view s) {
    // For -2.5 the sign is skipped, 2 is the whole part, and the digits after the point reach the
    // end, giving Decimal. A word such as 5. has no digit after the point and falls through to the
    // test below.
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    if (i > intStart) {
        if (i == s.size()) return Shape::Integer;
        if (s[i] == '.') {
            const std::size_t fracStart = ++i;
            while (i < s.size() && IsDigit(s[i]))
                ++i;
            if (i > fracStart && i == s.size()) return Shape::Decimal;
        }
    }
    // Skips one sign and one point; a digit right after them makes the word a bad number. This
    // also catches words such as 3rd, which must be quoted to be text, while a lone '-' or -x
    // stays text.
    std::size_t j = 0;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    if (j < s.size() && s[j] == '.') ++j;
    return j < s.size() && IsDigit(s[j]) ? Shape::BadNumber : Shape::Text;
}

std::span<const std::string_view> ScriptArgs::KeyNames() {
    return engine::KeyName::All();
}

// Guesses which name a mistyped word meant, first as an unfinished name and then by counting
// typos. Returns an empty view when nothing is near enough or two names are equally near, so
// callers must test for that.
std::string_view ScriptArgs::Closest(std::string_view word,
                                     std::span<const std::string_view> names) {
    if (word.empty() || word.size() > 64) return {};
    // A word that begins exactly one longer name is taken as its start, so Esc finds Escape. With
    // names F10, F11 and F12, F1 begins three of them and goes on to the distance search.
    if (word.size() >= 2) {
        std::string_view only;
        int count = 0;
        for (std::string_view name : names) {
            if (name.size() > word.size() && EqualNoCase(name.substr(0, word.size()), word)) {
                only = name;
                ++count;
            }
        }
        if (count == 1) return only;
    }
    // Short words may be one typo off, longer ones two, as two changes in three letters leave
    // little of the word. With Left and Right as names, Lft gives Left at distance 1.
    const std::size_t limit = word.size() <= 3 ? 1 : 2;
    std::string_view best;
    std::size_t bestDistance = limit + 1;
    bool tie = false;
    for (std::string_view name : names) {
        const std::size_t distance = EditDistance(word, name);
        if (distance < bestDistance) {
            // A nearer name also wipes out a tie among names farther away.
            best = name;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    return bestDistance <= limit && !tie ? best : std::string_view{};
}

// Puts the pieces back together as the script has them, for use in messages.
std::string ScriptArgs::Show(const ScriptWord& word) {
    std::string text;
    for (const ScriptPiece& piece : word.pieces)
        text += piece.quoted ? QuoteText(piece.text) : piece.text;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut falls
        // at the start of the forty-first character, so no character is split.
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u &&
            characters++ == kShownCharacters) {
            text.resize(i);
            text += "...";
            break;
        }
    }
    // A word that is one quoted piece already shows its own quotes; others are set in apostrophes.
    return word.pieces.size() == 1 && word.pieces.front().quoted ? text : "'" + text + "'";
}

// Reading goes on after a report. Unit, Direction and Degrees compare the number of errors before
// and after a read to learn whether it failed.
void ScriptArgs::Report(int column, std::string message) {
    errors_.push_back(Error{column, std::move(message)});
}

// Returns null when the line has run out, and reports that only the first time.
const ScriptWord* ScriptArgs::Next(std::string_view what) {
    if (missing_) return nullptr;
    if (next_ >= words_.size()) {
        missing_ = true;
        Report(endColumn_,
               "missing " + std::string(what) + " (usage: " + std::string(usage_) + ")");
        return nullptr;
    }
    // Cleared for each word taken, so Name, Text and ReadStoreValue have to set it after this
    // call, not before.
    lastWasText_ = false;
    return &words_[next_++];
}

// Refuses a word glued together from bare and quoted parts, such as ab"c d", and points at the
// second part, where the trouble starts.
bool ScriptArgs::Single(const ScriptWord& word) {
    if (word.pieces.size() == 1) return true;
    if (word.pieces.front().quoted) {
        Report(word.pieces[1].column, "expected a space after the closing quote");
    } else {
        Report(word.pieces[1].column, "a quote may only start a word (quote the whole text)");
    }
    return false;
}

template <class T>
T ScriptArgs::Whole(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr || !Single(*word)) return 0;
    const std::string& text = TextOf(*word);
    const Shape shape = IsBare(*word) ? ShapeOf(text) : Shape::Text;
    const std::string name(what);
    // Tested before the shape so that -1.5 is told it must be 0 or more, not that it must be
    // whole. The test goes by the sign, so -0 is refused too.
    if ((shape == Shape::Integer || shape == Shape::Decimal) && text.front() == '-') {
        Report(word->column, name + " must be 0 or more, not " + Show(*word));
        return 0;
    }
    if (shape != Shape::Integer) {
        Report(word->column, name + " must be a whole number, not " + Show(*word));
        return 0;
    }
    T value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digits are already known to be well formed, so a failure here means the number does not
    // fit T: 2147483648 is too large for an int.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        Report(word->column, name + " is out of range: " + Show(*word));
        return 0;
    }
    return value;
}

// Whole numbers are accepted as well. The limits come from sign, and a leading '-' is refused by
// its spelling unless any sign is allowed.
template <class T>
T ScriptArgs::Decimal(const ScriptWord& word, std::string_view what, Sign sign) {
    if (!Single(word)) return 0;
    const std::string& text = TextOf(word);
    const Shape shape = IsBare(word) ? ShapeOf(text) : Shape::Text;
    const std::string name(what);
    const char* rule = sign == Sign::Positive      ? " must be a number more than 0, not "
                       : sign == Sign::NonNegative ? " must be a number of 0 or more, not "
                                                   : " must be a number, not ";
    if (shape != Shape::Integer && shape != Shape::Decimal) {
        Report(word.column, name + rule + Show(word));
        return 0;
    }
    if (sign != Sign::Any && text.front() == '-') {
        Report(word.column, name + rule + Show(word));
        return 0;
    }
    T value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        Report(word.column, name + " is out of range: " + Show(word));
        return 0;
    }
    // Spelling cannot tell 0.0 from 0.001, so zero is caught only after the conversion.
    if (sign == Sign::Positive && !(value > 0)) {
        Report(word.column, name + rule + Show(word));
        return 0;
    }
    return value;
}

std::int64_t ScriptArgs::Count(std::string_view what) {
    return Whole<std::int64_t>(what);
}

std::uint64_t ScriptArgs::Unsigned(std::string_view what) {
    return Whole<std::uint64_t>(what);
}

double ScriptArgs::Seconds(std::string_view what) {
    const ScriptWord* word = Next(what);
    return word == nullptr ? 0.0 : Decimal<double>(*word, what, Sign::NonNegative);
}

double ScriptArgs::PositiveSeconds(std::string_view what) {
    const ScriptWord* word = Next(what);
    return word == nullptr ? 0.0 : Decimal<double>(*word, what, Sign::Positive);
}

float ScriptArgs::Unit(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr) return 0.0f;
    const std::size_t before = errors_.size();
    const float value = Decimal<float>(*word, what, Sign::Any);
    // Both ends are allowed: -1 and 1 pass, 1.5 is reported and becomes 0.
    if (errors_.size() == before && !(value >= -1.0f && value <= 1.0f)) {
        Report(word->column, std::string(what) + " must be from -1 to 1, not " + Show(*word));
        return 0.0f;
    }
    return value;
}

float ScriptArgs::Number(std::string_view what) {
    const ScriptWord* word = Next(what);
    return word == nullptr ? 0.0f : Decimal<float>(*word, what, Sign::Any);
}

bool ScriptArgs::OnOff(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr || !Single(*word)) return false;
    const std::string& text = TextOf(*word);
    // off and a failed read both give false; only the error list tells them apart.
    if (IsBare(*word) && (text == "on" || text == "off")) return text == "on";
    Report(word->column, "expected on or off, not " + Show(*word));
    return false;
}

glm::vec3 ScriptArgs::Position() {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    const std::array<std::string_view, 3> axes = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        const ScriptWord* word = Next(axes[static_cast<std::size_t>(axis)]);
        // The axes not reached stay 0. A bad number does not end the loop, so each of three wrong
        // words gets its own message.
        if (word == nullptr) break;
        position[axis] = Decimal<float>(*word, axes[static_cast<std::size_t>(axis)], Sign::Any);
    }
    return position;
}

Target ScriptArgs::ReadTarget(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr) return {};
    return ParseTarget(*word);
}

// Stops at the first mistake, reports it and returns an empty target. A bare '@' at the start
// means a tag; a quoted first name may begin with '@' and is still a path, which matches what
// FormatTarget writes.
Target ScriptArgs::ParseTarget(const ScriptWord& target) {
    const ScriptWord* word = &target;
    const std::vector<ScriptPiece>& pieces = word->pieces;

    if (!pieces.front().quoted && pieces.front().text.starts_with('@')) {
        const std::string& first = pieces.front().text;
        if (const std::size_t slash = first.find('/'); slash != std::string::npos) {
            Report(ScriptLexer::ColumnOf(first, slash, pieces.front().column),
                   "a tag target names one object, not a path (quote a tag that contains '/')");
            return {};
        }
        if (pieces.size() == 1) {
            if (first.size() == 1) {
                Report(word->column, "missing tag name after '@'");
                return {};
            }
            return Target::ByTag(first.substr(1));
        }
        // Text between the '@' and the quote, as in @ab"c", is refused; only the '@' alone may
        // stand before a quoted tag.
        if (first.size() > 1) {
            Report(pieces[1].column, "a quote may only start a word (write @\"tag\")");
            return {};
        }
        if (pieces.size() > 2) {
            Report(pieces[2].column, "expected a space after the closing quote");
            return {};
        }
        if (pieces[1].text.empty()) {
            Report(pieces[1].column, "empty tag name");
            return {};
        }
        return Target::ByTag(pieces[1].text);
    }

    // Bare '/' separates names; a quoted piece is one whole name, so it may hold '/'.
    enum class State { Empty, Bare, Quoted };
    // Tells whether a name is open and how it began. In Room/"A/B"/Lamp the first slash stores
    // Room, the quoted piece opens A/B whole, the next slash stores that, and Lamp is stored after
    // the loop.
    State state = State::Empty;
    std::vector<std::string> names;
    std::string current;
    int lastSlash = 0;
    for (const ScriptPiece& piece : pieces) {
        if (piece.quoted) {
            if (state != State::Empty) {
                Report(piece.column,
                       "a quoted name must be a whole path segment (put '/' before it)");
                return {};
            }
            if (piece.text.empty()) {
                Report(piece.column, "empty name in path");
                return {};
            }
            current = piece.text;
            state = State::Quoted;
            continue;
        }
        for (std::size_t k = 0; k < piece.text.size(); ++k) {
            const int column = ScriptLexer::ColumnOf(piece.text, k, piece.column);
            if (piece.text[k] == '/') {
                // Covers a slash at the start of the word and two slashes in a row.
                if (state == State::Empty) {
                    Report(column, "empty name in path");
                    return {};
                }
                names.push_back(std::move(current));
                // A moved-from string has no promised content, so it is emptied before the next
                // name is added to it.
                current.clear();
                state = State::Empty;
                lastSlash = column;
                continue;
            }
            if (state == State::Quoted) {
                Report(column, "expected '/' or a space after the closing quote");
                return {};
            }
            current += piece.text[k];
            state = State::Bare;
        }
    }
    // No name is open at the end, as in Room/, so the message points at the last slash.
    if (state == State::Empty) {
        Report(lastSlash, "path ends with '/'");
        return {};
    }
    names.push_back(std::move(current));
    return Target::ByPath(std::move(names));
}

std::string ScriptArgs::Name(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr) return {};
    // Set before the checks, so Finish can give its hint about quoting even when this word was
    // refused.
    lastWasText_ = true;
    if (!Single(*word)) return {};
    if (TextOf(*word).empty()) {
        Report(word->column, std::string(what) + " must not be empty");
        return {};
    }
    return TextOf(*word);
}

// Unlike Name, accepts a pair of empty quotes as a value.
std::string ScriptArgs::Text(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr) return {};
    lastWasText_ = true;
    if (!Single(*word)) return {};
    return TextOf(*word);
}

int ScriptArgs::Index(std::string_view what) {
    return Whole<int>(what);
}

glm::vec3 ScriptArgs::Direction() {
    // Numbers that failed to read come back as 0, so without this count three bad words would also
    // be reported as a zero direction.
    const std::size_t before = errors_.size();
    // Taken before Position moves on, so that the message points at X.
    const int column = next_ < words_.size() ? words_[next_].column : endColumn_;
    const glm::vec3 direction = Position();
    if (errors_.size() == before && direction == glm::vec3(0.0f))
        Report(column, "the direction X Y Z must not be 0 0 0");
    return direction;
}

double ScriptArgs::Degrees(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr) return 0.0;
    const std::size_t before = errors_.size();
    const double value = Decimal<double>(*word, what, Sign::NonNegative);
    if (errors_.size() == before && value > 180.0) {
        Report(word->column, std::string(what) + " must be from 0 to 180, not " + Show(*word));
        return 0.0;
    }
    return value;
}

// Returns the place of the word in the list, counted from 0. A failure also gives 0, the same as
// the first choice, so the errors must be checked.
std::size_t ScriptArgs::OneOf(std::string_view what,
                              std::initializer_list<std::string_view> choices) {
    const ScriptWord* word = Next(what);
    if (word == nullptr || !Single(*word)) return 0;
    std::size_t index = 0;
    for (std::string_view choice : choices) {
        if (IsBare(*word) && TextOf(*word) == choice) return index;
        ++index;
    }
    std::string message = "expected ";
    index = 0;
    for (std::string_view choice : choices)
        message += std::string(index++ == 0 ? "" : " or ") + std::string(choice);
    Report(word->column, message + ", not " + Show(*word));
    return 0;
}

std::string ScriptArgs::KeyName() {
    const ScriptWord* word = Next("NAME");
    if (word == nullptr || !Single(*word)) return {};
    const std::string& text = TextOf(*word);
    // Returns the spelling from Canonical rather than the word as typed, so that stored names are
    // uniform. A quoted key name is accepted as well.
    if (const auto name = engine::KeyName::Canonical(text)) return std::string(*name);
    std::string message = "unknown key " + Show(*word);
    if (const std::string_view close = Closest(text, engine::KeyName::All()); !close.empty()) {
        message += "; did you mean '" + std::string(close) + "'?";
    }
    message += " (keys: " + std::string(kKeyList) + ")";
    Report(word->column, std::move(message));
    return {};
}

// Lets the spelling choose the type: 5 is an int, 5.0 a float, true a bool where allowed, and
// anything in quotes is text. A refused word gives the empty alternative.
Argument ScriptArgs::Value(const ScriptWord& word, std::string_view what, bool allowBool) {
    if (!Single(word)) return {};
    const std::string& text = TextOf(word);
    if (!IsBare(word)) return text;
    const std::string name(what);
    if (text == "true" || text == "false") {
        if (allowBool) return text == "true";
        Report(word.column, name + " cannot be " + text +
                                ": the store holds no true/false (quote it to compare text)");
        return {};
    }
    if (text.starts_with('@')) {
        Report(word.column,
               "a word starting with '@' is kept for object values (quote it for text)");
        return {};
    }
    switch (ShapeOf(text)) {
        case Shape::Integer: {
            // A whole number too large for an int, such as 3000000000, is refused rather than
            // turned into a float, which could change its value.
            int value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc{} || end != text.data() + text.size()) {
                Report(word.column, name + " is out of range for an int: " + Show(word) +
                                        " (write a decimal such as 1.0, or quote it for text)");
                return {};
            }
            return value;
        }
        case Shape::Decimal: {
            float value = 0.0f;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                             std::chars_format::fixed);
            if (ec != std::errc{} || end != text.data() + text.size()) {
                Report(word.column, name + " is out of range: " + Show(word));
                return {};
            }
            return value;
        }
        case Shape::BadNumber:
            Report(word.column, name + " is not a number: " + Show(word) +
                                    " (write digits with an optional fraction, such as 2 or 0.5, "
                                    "or quote it for text)");
            return {};
        case Shape::Text:
            break;
    }
    return text;
}

// Does not go through Next, because a line that ends here is no error. An absent word and a
// refused one both give the empty alternative.
Argument ScriptArgs::OptionalArgument() {
    if (missing_ || next_ >= words_.size()) return {};
    lastWasText_ = false;
    return Value(words_[next_++], "ARG", true);
}

StoreValue ScriptArgs::ReadStoreValue(std::string_view what) {
    const ScriptWord* word = Next(what);
    if (word == nullptr) return 0;
    lastWasText_ = true;
    const Argument value = Value(*word, what, false);
    if (const int* i = std::get_if<int>(&value)) return *i;
    if (const float* f = std::get_if<float>(&value)) return *f;
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
    // Bools were not allowed above, so only a refused word gets here; the 0 becomes the int
    // alternative.
    return 0;
}

// Takes the next word only if it matches, so a caller can try one form of a command and then
// another. A quoted word does not count as the keyword.
bool ScriptArgs::Keyword(std::string_view keyword) {
    if (missing_ || next_ >= words_.size()) return false;
    const ScriptWord& word = words_[next_];
    if (word.pieces.size() != 1 || !IsBare(word) || TextOf(word) != keyword) return false;
    ++next_;
    return true;
}

bool ScriptArgs::Keywords(std::initializer_list<std::string_view> keywords) {
    // At least one word must follow the keywords. If since mark ends the line, this returns false
    // and since is left to be read as ordinary text.
    if (missing_ || next_ + keywords.size() >= words_.size()) return false;
    std::size_t at = next_;
    for (std::string_view keyword : keywords) {
        const ScriptWord& word = words_[at++];
        if (word.pieces.size() != 1 || !IsBare(word) || TextOf(word) != keyword) return false;
    }
    // Moves on only after all keywords have matched; a partial match takes nothing.
    next_ = at;
    return true;
}

// Shows the next word without taking it, or null when there is none to read.
const ScriptWord* ScriptArgs::Peek() const {
    return missing_ || next_ >= words_.size() ? nullptr : &words_[next_];
}

// Names only the first leftover word, and stays silent if the line was already reported as too
// short.
void ScriptArgs::Finish() {
    if (missing_ || next_ >= words_.size()) return;
    std::string message =
        "unexpected " + Show(words_[next_]) + " (usage: " + std::string(usage_) + ")";
    // For a scene name typed as Main Menu without quotes, Name takes Main, Menu is left over, and
    // this hint explains why.
    if (lastWasText_) message += "; quote text that contains spaces";
    Report(words_[next_].column, std::move(message));
}

}  // namespace runner
