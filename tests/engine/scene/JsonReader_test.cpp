/*
 * Checks the JSON reader from three sides: rejected text, accepted text and files on disk. Each
 * row of a table of bad inputs must give a null value and a message that starts with path, line
 * and column. Accepted text is parsed a second time by nlohmann::json, which serves as the
 * reference for both values and number types. The file tests write into a temporary directory of
 * their own and check that ReadFile reports the real path, or no position at all when there is no
 * text to point into.
 */
#include "engine/scene/JsonReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::StartsWith;

// With closed false only the opening brackets remain, as in "[[[" for depth 3. The depth must not
// be negative, since the cast would turn it into a huge length.
std::string NestedArrays(int depth, bool closed = true) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           (closed ? std::string(static_cast<std::size_t>(depth), ']') : "");
}

// Depth 2 gives {"a":{"a":1}}; the innermost value is a number, so it adds no level.
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text;
}

// Integer, unsigned and float stay apart even where == calls them equal.
bool SameTypes(const nlohmann::json& a, const nlohmann::json& b) {
    // The size check keeps b[i] in range below. It also makes a one-way key check enough for
    // objects: with equal counts and unique keys, b has no room for an extra key.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameTypes(a[i], b[i])) return false;
    }
    if (a.is_object()) {
        // contains() must come first, because operator[] on a const object has undefined behaviour
        // for a missing key.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameTypes(it.value(), b[it.key()])) return false;
    }
    return true;
}

struct BadInput {
    std::string name;
    std::string text;
    // Line and column both start at 1; the column counts characters, not bytes.
    int line;
    int column;
    // Only a part of the message, so a row does not pin the full wording.
    std::string fragment;
};

// A repeated key is reported at its second opening quote, a trailing comma at the comma even if
// the bracket is on the next line, and cut-off text one past its end: {"a": [1, 2 has 11
// characters and fails at column 12. In ObjectsDeeperThanCap each level takes five characters, so
// the 65th brace stands at 64 * 5 + 1 = 321. The NUL rows need the s suffix, since a string built
// from a plain literal would stop at the NUL.
std::vector<BadInput> BadInputs() {
    return {
        {"DuplicateKeyTopLevel", R"({"name": 1, "name": 2})", 1, 13, R"(duplicate key "name")"},
        {"DuplicateKeyNested", "{\n  \"a\": {\n    \"x\": 1,\n    \"x\": 2\n  }\n}", 4, 5,
         R"(duplicate key "x")"},
        {"DuplicateKeyInSecondObjectOnly", R"([{"a":1},{"a":1,"a":2}])", 1, 17,
         R"(duplicate key "a")"},
        {"DuplicateKeyWithEscapedQuote", R"({"a\"b": 1, "a\"b": 2})", 1, 13,
         R"(duplicate key "a\"b")"},
        {"DuplicateKeyEndingInBackslash", R"({"a\\": 1, "a\\": 2})", 1, 12,
         R"(duplicate key "a\\")"},
        {"DuplicateKeySpelledAsEscape", "{\"\\u00e9\": 1, \"\xC3\xA9\": 2}", 1, 15,
         "duplicate key \"\xC3\xA9\""},
        {"ColumnCountsCharactersNotBytes", "{\"\xC3\xA9\": 1, \"\xC3\xA9\": 2}", 1, 10,
         "duplicate key"},
        {"CrLfIsOneLineBreak", "{\r\n  \"a\": 1,\r\n  \"a\": 2\r\n}", 3, 3, "duplicate key"},
        {"ByteOrderMarkTakesNoColumn", "\xEF\xBB\xBF{\"a\":1,\"a\":2}", 1, 8, "duplicate key"},
        {"ArraysDeeperThanCap", NestedArrays(65), 1, 65, "nesting deeper than 64 levels"},
        {"ObjectsDeeperThanCap", NestedObjects(65), 1, 321, "nesting deeper than 64 levels"},
        // Would overflow the stack if anything recursed over the partial value.
        {"HugeNesting", NestedArrays(200000, false), 1, 65, "nesting deeper than 64 levels"},
        {"Truncated", R"({"a": [1, 2)", 1, 12, "expected ']' but found end of file"},
        {"TruncatedMultiLine", "{\n  \"a\": {\n    \"b\": 1\n", 4, 1, "end of file"},
        {"TruncatedInString", R"({"a": "abc)", 1, 11, "no closing quote"},
        {"TrailingCommaInArray", "[1, 2,]", 1, 6, "trailing comma before ']'"},
        {"TrailingCommaInObject", "{\n  \"a\": 1,\n}", 2, 9, "trailing comma before '}'"},
        {"BadEscape", R"(["\q"])", 1, 4, "bad escape sequence"},
        {"ShortUnicodeEscape", R"(["\u12"])", 1, 7, "\\u needs 4 hex digits"},
        {"LoneSurrogate", R"(["\ud800"])", 1, 9, "surrogate"},
        {"RawNewlineInString", "{\"a\": \"x\ny\"}", 1, 9, "control character U+000A"},
        {"InvalidUtf8InString", "{\"a\": \"\xFF\"}", 1, 8, "invalid UTF-8 byte"},
        {"CutUtf8Sequence", "[\"caf\xC3(\"]", 1, 7, "invalid UTF-8 byte"},
        {"InvalidUtf8OutsideString", "[\xFF]", 1, 2, "invalid literal"},
        {"Empty", "", 1, 1, "the document is empty"},
        {"WhitespaceOnly", "  \n  ", 2, 3, "the document is empty"},
        {"GarbageAfterValue", R"({"a": 1} x)", 1, 10, "extra text after the end of the document"},
        {"SecondDocument", "{}\n{}", 2, 1, "extra text after the end of the document"},
        {"GarbageAfterNumber", "12x", 1, 3, "extra text after the end of the document"},
        {"NulAfterValue", "{}\0x"s, 1, 3, "NUL byte"},
        {"NulInsideValue", "[1\0]"s, 1, 3, "NUL byte"},
        {"LineComment", "{\n  // door\n  \"a\": 1\n}", 2, 3, "comments are not allowed"},
        {"SingleQuotes", "{'a': 1}", 1, 2, "double quotes"},
        {"MisspelledLiteral", "[tru]", 1, 5, "invalid literal"},
        {"NumberKey", "{1: 2}", 1, 2, "expected a key in double quotes but found a number"},
        {"MissingColon", R"({"a" 1})", 1, 6, "expected ':' but found a number"},
        {"MissingComma", "{\n  \"a\": 1\n  \"b\": 2\n}", 3, 3, "expected '}' but found a string"},
        {"NumberOutOfRange", "[1, -1e999]", 1, 5, "number out of range"},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
// raw, possibly invalid bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class JsonReaderBadInput : public testing::TestWithParam<BadInput> {};

// Parse only uses the path as a label for the message; no such file has to exist. Even text that
// fails after a complete value, such as {"a": 1} x, must leave the value null.
TEST_P(JsonReaderBadInput, SaysWhereAndWhyAndKeepsNoValue) {
    const BadInput& c = GetParam();
    const JsonReadResult r = JsonReader().Parse(c.text, "assets/scenes/1.json");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.value.is_null()) << r.value.type_name();
    EXPECT_EQ(r.line, c.line) << r.error;
    EXPECT_EQ(r.column, c.column) << r.error;
    EXPECT_THAT(r.error, StartsWith("assets/scenes/1.json:" + std::to_string(c.line) + ":" +
                                    std::to_string(c.column) + ": "));
    EXPECT_THAT(r.error, HasSubstr(c.fragment));
    // Messages end up in logs and JSON reports, so the bad bytes must not be echoed.
    EXPECT_NO_THROW((void)nlohmann::json(r.error).dump()) << r.error;
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, JsonReaderBadInput, testing::ValuesIn(BadInputs()),
                         [](const auto& param) { return param.param.name; });

// The table above covers the other side of the default cap: 64 levels pass here, 65 fail there.
TEST(JsonReader, DepthCapIsInclusiveAndSettable) {
    EXPECT_TRUE(JsonReader().Parse(NestedArrays(64), "a.json").ok);
    EXPECT_TRUE(JsonReader().Parse(NestedObjects(64), "a.json").ok);

    const JsonReader shallow(2);
    // Depth is what is open at once, not a running total: [1] closes before the object opens, so
    // neither goes past level 2.
    EXPECT_TRUE(shallow.Parse("[[1], {\"a\": 2}]", "a.json").ok);
    // The braces stand at columns 1, 7 and 13, and the third is the first beyond the cap.
    const JsonReadResult r = shallow.Parse(R"({"a": {"b": {"c": 1}}})", "a.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "a.json:1:13: nesting deeper than 2 levels");

    // Only arrays and objects count as levels, so a cap of 0 still admits a bare number.
    const JsonReader flat(0);
    EXPECT_TRUE(flat.Parse("7", "a.json").ok);
    EXPECT_FALSE(flat.Parse("[]", "a.json").ok);
}

class JsonReaderGoodInput : public testing::TestWithParam<std::string> {};

TEST_P(JsonReaderGoodInput, MatchesNlohmannParse) {
    const std::string& text = GetParam();
    const JsonReadResult r = JsonReader().Parse(text, "a.json");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.error.empty());
    // This call throws on bad JSON, so every text in the list must be valid for nlohmann::json
    // too.
    const nlohmann::json expected = nlohmann::json::parse(text);
    EXPECT_EQ(r.value, expected);
    // The comparison above treats 1 and 1.0 as equal; this one catches a number stored as the
    // wrong kind.
    EXPECT_TRUE(SameTypes(r.value, expected)) << r.value.dump() << " vs " << expected.dump();
}

// The long integers sit at the edges of the 64-bit types: 18446744073709551615 is the largest
// unsigned value, and one more no longer fits and becomes a float. 1e-400 is too small for a
// double and must be accepted as zero, unlike the overflowing -1e999 among the bad inputs.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonReaderGoodInput,
    testing::Values("{}", "[]", "0", "-0", "-1", "1.0", "-0.0", "1e2", "1E-2", "1e-400",
                    "18446744073709551615", "-9223372036854775808", "18446744073709551616", "true",
                    "false", "null", R"("")", R"("a\"b\\c\/\b\f\n\r\t\u0001")",
                    "\"\xC3\xA9\\u00e9\\ud83d\\ude00\"", " \t\r\n [1 , 2 ] \n",
                    "\xEF\xBB\xBF{\"a\":1}", R"({"": 1, "b": {}, "a": [[], {}]})",
                    R"({"name":"Door","active":true,"tag":null,"children":[{"name":"Knob",)"
                    R"("transform":{"position":[0,1.5,-2],"scale":[1,1,1]}}]})"));

// Thousands of siblings reallocate each array many times while the builder holds pointers
// into the tree.
TEST(JsonReader, LargeSceneMatchesNlohmannParse) {
    std::string text = "{\"objects\":[";
    // Each position mixes number kinds: for i = 1 it is [1,-1.5,1e3], an integer and two floats.
    for (int i = 0; i < 5000; ++i) {
        if (i > 0) text += ",";
        text += R"({"name":"obj)" + std::to_string(i) + R"(","active":)" +
                (i % 2 ? "true" : "false") + R"(,"position":[)" + std::to_string(i) + ",-" +
                std::to_string(i) + ".5,1e3]" + R"(,"children":[{"name":"c","tags":["a","b"]}]})";
    }
    text += "]}";
    const JsonReadResult r = JsonReader().Parse(text, "big.json");
    ASSERT_TRUE(r.ok) << r.error;
    const nlohmann::json expected = nlohmann::json::parse(text);
    EXPECT_EQ(r.value, expected);
    EXPECT_TRUE(SameTypes(r.value, expected));
}

class JsonReaderFile : public testing::Test {
  protected:
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's directory.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("homeday_json_reader_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        auto path = dir_ / name;
        // Binary mode keeps line endings as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(JsonReaderFile, ReadsAFile) {
    const std::string text = "{\n  \"name\": \"Door\",\n  \"size\": [1, 2.5]\n}\n";
    const JsonReadResult r = JsonReader().ReadFile(Write("door.json", text));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, nlohmann::json::parse(text));
}

TEST_F(JsonReaderFile, ErrorNamesThePath) {
    const auto path = Write("level.json", "{\n  \"name\": 1,\n  \"name\": 2\n}\n");
    const JsonReadResult r = JsonReader().ReadFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, path.string() + ":3:3: duplicate key \"name\"");
}

// Two separate failures: a missing path cannot be opened, while a directory exists but cannot be
// read as a file.
TEST_F(JsonReaderFile, MissingOrUnreadableFileIsAClearError) {
    const auto missing = dir_ / "missing.json";
    const JsonReadResult r = JsonReader().ReadFile(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.value.is_null());
    // Zero means no position, as real ones start at 1; the message likewise has no line and column
    // after the path.
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.column, 0);
    EXPECT_EQ(r.error, missing.string() + ": cannot open file: No such file or directory");

    const JsonReadResult dir = JsonReader().ReadFile(dir_);
    EXPECT_FALSE(dir.ok);
    EXPECT_THAT(dir.error, StartsWith(dir_.string() + ": cannot read file"));
}

}  // namespace
}  // namespace engine
