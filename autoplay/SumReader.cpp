#include "autoplay/SumReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace autoplay {

namespace {

void SkipSpaces(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
}

// A whole number with an optional sign; advances past it.
std::optional<std::int64_t> Whole(std::string_view& s) {
    SkipSpaces(s);
    std::int64_t v = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(ptr - s.data()));
    return v;
}

bool Take(std::string_view& s, std::string_view token) {
    if (s.substr(0, token.size()) != token) return false;
    s.remove_prefix(token.size());
    return true;
}

// The operation's sign, advancing past it: '+', '-', '*' or '/'; 0 for none.
char Operation(std::string_view& s) {
    SkipSpaces(s);
    if (Take(s, "+")) return '+';
    if (Take(s, "-") || Take(s, "\u2212")) return '-';
    if (Take(s, "\u00d7") || Take(s, "*") || Take(s, "x") || Take(s, "X")) return '*';
    if (Take(s, "\u00f7") || Take(s, "/") || Take(s, ":")) return '/';
    return 0;
}

}  // namespace

std::optional<double> SumReader::Work(std::string_view text) {
    const auto first = Whole(text);
    if (!first) return std::nullopt;
    const char op = Operation(text);
    if (op == 0) return std::nullopt;
    const auto second = Whole(text);
    if (!second) return std::nullopt;
    SkipSpaces(text);
    // "= ?" after the sum is how boards often ask it.
    if (Take(text, "=")) {
        SkipSpaces(text);
        Take(text, "?");
        SkipSpaces(text);
    }
    if (!text.empty()) return std::nullopt;
    const auto a = static_cast<double>(*first);
    const auto b = static_cast<double>(*second);
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            if (*second == 0) return std::nullopt;
            return a / b;
    }
}

std::optional<double> SumReader::Number(std::string_view text) {
    SkipSpaces(text);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    std::string plain(text);
    // The minus sign a typeset number may use.
    if (plain.rfind("\u2212", 0) == 0) plain.replace(0, 3, "-");
    double v = 0;
    const char* end = plain.data() + plain.size();
    const auto [ptr, ec] = std::from_chars(plain.data(), end, v, std::chars_format::fixed);
    // "nan" and "inf" parse too, but no button shows them as an answer.
    if (ec != std::errc() || ptr != end || plain.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool SumReader::Matches(double value, double shown) {
    // Within half a hundredth, with room for the binary fractions of both.
    return std::abs(value - shown) <= 0.005 + 1e-9 * std::max(1.0, std::abs(value));
}

}  // namespace autoplay
