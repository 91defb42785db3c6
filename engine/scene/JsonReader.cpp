#include "engine/scene/JsonReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// The SAX events carry no positions, so the lexer reads the text through this iterator,
// which publishes how far it has got. nlohmann's lexer reads a bracket or a string exactly
// to its last byte before the parser reports it (only a number is followed by one byte of
// look-ahead), so at start_object/start_array the last byte read is the bracket and at key()
// it is the key's closing quote. A pre-scan would need a second JSON lexer kept in step.
class ReadTracker {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ReadTracker(const char* at, const char** readEnd) : at_(at), readEnd_(readEnd) {}

    reference operator*() const { return *at_; }
    ReadTracker& operator++() {
        *readEnd_ = ++at_;
        return *this;
    }
    ReadTracker operator++(int) {
        ReadTracker before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ReadTracker& other) const { return at_ == other.at_; }

  private:
    const char* at_;
    const char** readEnd_;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Inside a JSON string every quote is escaped, i.e. preceded by an odd run of backslashes;
// the opening quote follows a structural byte or whitespace.
std::size_t OpeningQuote(std::string_view text, std::size_t closing) {
    std::size_t i = closing;
    while (i > 0) {
        --i;
        if (text[i] != '"') continue;
        std::size_t slashes = 0;
        while (slashes < i && text[i - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0) return i;
    }
    return closing;
}

int ClampToInt(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

// Lines end at LF, CRLF or a lone CR, as editors count them; columns count code points so
// that a name with accents does not shift the column the designer sees.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t lineStart = 0;
    if (text.starts_with("\xEF\xBB\xBF") && offset >= 3) lineStart = 3;
    std::size_t line = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return {ClampToInt(line), ClampToInt(column)};
}

std::string_view After(std::string_view s, std::string_view marker) {
    const std::size_t p = s.find(marker);
    return p == std::string_view::npos ? std::string_view{} : s.substr(p + marker.size());
}

// nlohmann's token names, as a designer would say them.
std::string TokenName(std::string_view token, std::string_view context) {
    if (token == "end of input") return "end of file";
    if (token == "'[', '{', or a literal") return "a value";
    if (token == "string literal")
        return context == "object key" ? "a key in double quotes" : "a string";
    if (token == "number literal") return "a number";
    if (token == "true literal") return "true";
    if (token == "false literal") return "false";
    if (token == "null literal") return "null";
    return std::string(token);
}

std::string LexerMessage(std::string_view message, char at) {
    if (message == "invalid literal") {
        if (at == '/') return "comments are not allowed in JSON";
        if (at == '\'') return "strings and keys need double quotes";
        return "invalid literal or unexpected character";
    }
    if (message == "invalid string: ill-formed UTF-8 byte") return "invalid UTF-8 byte";
    if (message == "invalid string: missing closing quote") return "string has no closing quote";
    if (message == "invalid string: forbidden character after backslash")
        return "bad escape sequence in string";
    if (message == "invalid string: '\\u' must be followed by 4 hex digits")
        return "bad escape sequence in string: \\u needs 4 hex digits";
    return std::string(message);
}

// Builds the value from SAX events, the way nlohmann's own DOM parser does, and stops at the
// first error with its byte offset. Pointers on the stack stay valid: a container only grows
// while it is the innermost open one.
class Builder {
  public:
    Builder(std::string_view text, const char* const& readEnd, std::size_t maxDepth)
        : text_(text), readEnd_(readEnd), maxDepth_(maxDepth) {}

    bool null() { return AddScalar(Json(nullptr), false); }
    bool boolean(bool v) { return AddScalar(Json(v), false); }
    bool number_integer(Json::number_integer_t v) { return AddScalar(Json(v), true); }
    bool number_unsigned(Json::number_unsigned_t v) { return AddScalar(Json(v), true); }
    bool number_float(Json::number_float_t v, const Json::string_t& /*text*/) {
        return AddScalar(Json(v), true);
    }
    bool string(Json::string_t& v) { return AddScalar(Json(std::move(v)), false); }
    bool binary(Json::binary_t& /*v*/) { return false; }  // JSON text has none

    bool start_object(std::size_t /*size*/) { return Open(Json::value_t::object); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*size*/) { return Open(Json::value_t::array); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        auto& members = open_.back()->get_ref<Json::object_t&>();
        // try_emplace leaves `name` untouched when the key is already there.
        auto [it, inserted] = members.try_emplace(std::move(name));
        if (!inserted) {
            return Fail(
                OpeningQuote(text_, Read() - 1),
                "duplicate key " + Json(name).dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        slot_ = &it->second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception& e);

    // sax_parse stops at a NUL byte as if the text ended there. A refusal without a reason
    // cannot happen with this handler, but must still not pass a partial value off as done.
    void Finish(bool parsed) {
        if (!parsed) {
            if (!failed_) Fail(Read(), "invalid JSON");
            return;
        }
        const std::size_t rest = SkipSpace(text_, rootEnd_);
        if (rest < text_.size()) Fail(rest, "unexpected NUL byte (U+0000) after the document");
    }

    bool Failed() const { return failed_; }
    std::size_t ErrorOffset() const { return errorOffset_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    Json TakeRoot() { return std::move(root_); }

  private:
    std::size_t Read() const { return static_cast<std::size_t>(readEnd_ - text_.data()); }

    bool Fail(std::size_t offset, std::string message) {
        failed_ = true;
        errorOffset_ = offset;
        errorMessage_ = std::move(message);
        return false;
    }

    Json* Add(Json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }

    bool AddScalar(Json&& v, bool isNumber) {
        Add(std::move(v));
        if (open_.empty()) FinishRoot(isNumber);
        return true;
    }

    bool Open(Json::value_t type) {
        if (open_.size() >= maxDepth_)
            return Fail(Read() - 1, "nesting deeper than " + std::to_string(maxDepth_) + " levels");
        open_.push_back(Add(Json(type)));
        return true;
    }

    bool Close() {
        open_.pop_back();
        if (open_.empty()) FinishRoot(false);
        return true;
    }

    // A number is known to have ended only after one more byte was read, unless the text
    // ended; a number always ends in a digit and that byte never is one.
    void FinishRoot(bool isNumber) {
        rootDone_ = true;
        rootEnd_ = Read();
        if (isNumber && rootEnd_ > 0 && (text_[rootEnd_ - 1] < '0' || text_[rootEnd_ - 1] > '9'))
            --rootEnd_;
    }

    std::string_view text_;
    const char* const& readEnd_;
    std::size_t maxDepth_;
    Json root_;
    std::vector<Json*> open_;
    Json* slot_ = nullptr;
    bool rootDone_ = false;
    std::size_t rootEnd_ = 0;
    bool failed_ = false;
    std::size_t errorOffset_ = 0;
    std::string errorMessage_;
};

// e.what() reads "[json.exception.parse_error.101] parse error at line 1, column 4: syntax
// error while parsing value - unexpected ']'; expected '[', '{', or a literal". nlohmann's
// own line and column are dropped: ours count code points and CR line ends.
bool Builder::parse_error(std::size_t position, const std::string& lastToken,
                          const Json::exception& e) {
    // `position` counts bytes read, so the byte the lexer stopped at is the one before it.
    std::size_t at = std::min(position > 0 ? position - 1 : 0, text_.size());
    const char atByte = at < text_.size() ? text_[at] : '\0';
    // After a number the lexer's token holds exactly its bytes (the look-ahead is put back),
    // so the number starts that many bytes before `position`.
    auto numberStart = [&] {
        const std::size_t n = lastToken.size();
        return n <= position && position <= text_.size() &&
                       text_.substr(position - n, n) == lastToken
                   ? position - n
                   : at;
    };

    if (rootDone_) {
        at = SkipSpace(text_, rootEnd_);
        return Fail(at, "extra text after the end of the document");
    }

    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) what = After(what, "] ");
    if (what.starts_with("parse error")) what = After(what, ": ");
    if (what.starts_with("number overflow parsing ")) {
        return Fail(numberStart(), "number out of range: " + std::string(After(what, "parsing ")));
    }
    std::string_view context;
    if (what.starts_with("syntax error while parsing ")) {
        context = After(what, "while parsing ");
        context = context.substr(0, context.find(" - "));
    }
    if (what.starts_with("syntax error ")) what = After(what, "- ");

    if (!what.starts_with("unexpected ")) {
        // A lexer error; what it last read may be long and is not valid UTF-8 when the error
        // is a bad byte, so it stays out of the message.
        const std::size_t lastRead = what.find("; last read: '");
        return Fail(at, LexerMessage(what.substr(0, lastRead), atByte));
    }

    std::string_view found = After(what, "unexpected ");
    std::string_view expected = After(found, "; expected ");
    found = found.substr(0, found.find("; expected "));

    if (found == "end of input" && at < text_.size() && atByte == '\0')
        return Fail(at, "unexpected NUL byte (U+0000)");
    if (found == "']'" || found == "'}'") {
        std::size_t before = at;
        while (before > 0 && IsSpace(text_[before - 1]))
            --before;
        if (before > 0 && text_[before - 1] == ',')
            return Fail(before - 1, "trailing comma before " + std::string(found));
    }
    if (found == "end of input" &&
        SkipSpace(text_, text_.starts_with("\xEF\xBB\xBF") ? 3 : 0) == at)
        return Fail(at, "the document is empty");
    // A string or number is reported at its last byte; its start is where the designer looks.
    if (found == "string literal" && atByte == '"') at = OpeningQuote(text_, at);
    if (found == "number literal") at = numberStart();

    if (expected.empty()) return Fail(at, "unexpected " + TokenName(found, context));
    return Fail(
        at, "expected " + TokenName(expected, context) + " but found " + TokenName(found, context));
}

JsonReadResult FileError(const std::string& name, const std::string& message) {
    JsonReadResult result;
    result.error = name + ": " + message;
    return result;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

JsonReader::JsonReader(int maxDepth) : maxDepth_(std::max(0, maxDepth)) {}

JsonReadResult JsonReader::Parse(std::string_view text, std::string_view fileName) const {
    const char* readEnd = text.data();
    Builder builder(text, readEnd, static_cast<std::size_t>(maxDepth_));
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool parsed =
        Json::sax_parse(ReadTracker(begin, &readEnd), ReadTracker(end, &readEnd), &builder);
    builder.Finish(parsed);

    JsonReadResult result;
    if (builder.Failed()) {
        const auto [line, column] = LineAndColumn(text, builder.ErrorOffset());
        result.line = line;
        result.column = column;
        result.error = std::string(fileName) + ":" + std::to_string(line) + ":" +
                       std::to_string(column) + ": " + builder.ErrorMessage();
        return result;
    }
    result.ok = true;
    result.value = builder.TakeRoot();
    return result;
}

JsonReadResult JsonReader::ReadFile(const std::filesystem::path& path) const {
    const std::string name = path.string();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return FileError(name, "cannot open file: " + std::generic_category().message(errno));

    // Read straight into the string, sized from the file system, growing if the file grew.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    std::string text(sizeError ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1, '\0');
    std::size_t used = 0;
    while (true) {
        used += std::fread(text.data() + used, 1, text.size() - used, file.get());
        if (used < text.size()) break;
        text.resize(text.size() * 2);
    }
    if (std::ferror(file.get()))
        return FileError(name, "cannot read file: " + std::generic_category().message(errno));
    text.resize(used);
    return Parse(text, name);
}

}  // namespace engine
