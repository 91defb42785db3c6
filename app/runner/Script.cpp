/*
 * Turns parsed script commands and their parts back into script text. FormatCommand visits the
 * command variant, writes the keyword and hands each argument to a helper for its type: targets,
 * names, store values and numbers each have their own quoting or number rules. Those rules mirror
 * what ScriptArgs accepts, so a change to one side has to be matched on the other. The functions
 * keep no state and may be called in any order.
 */
#include "app/runner/Script.h"

#include "app/runner/ScriptValue.h"

#include <array>
#include <charconv>
#include <system_error>
#include <type_traits>

namespace runner {

namespace {

// Joins several lambdas into one callable, from which std::visit picks the one that fits the held
// type. The visitors have no catch-all case, so a new alternative of CommandBody without a case in
// FormatCommand fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets Overloaded{...} work out its base types from the lambdas it is given.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Written bare, an empty name would vanish from the line, a blank would split it in two and a
// quote would open a quoted piece. A '/' is not in the list because it only has a meaning in
// targets, and FormatTarget tests for it there.
bool NeedsQuotes(std::string_view name) {
    return name.empty() || name.find_first_of(" \t\"#") != std::string_view::npos;
}

// The shortest fixed notation that reads back to the same value, always with a fraction so
// that a float argument does not read back as an int.
template <class T>
std::string FormatFixed(T value) {
    // Fixed notation writes out all the zeros: the largest double has 309 digits before the point
    // and the smallest has 324 after it, so 512 characters leave room to spare.
    std::array<char, 512> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed);
    if (ec != std::errc{}) return "0.0";  // cannot happen: the buffer holds any finite value
    std::string text(buffer.data(), end);
    // A value of 2 comes out of to_chars as "2" and leaves here as "2.0", which ShapeOf reads as a
    // decimal.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

const char* KeyActionWord(KeyAction action) {
    switch (action) {
        case KeyAction::Down:
            return "down";
        case KeyAction::Up:
            return "up";
        case KeyAction::Tap:
            return "tap";
    }
    // Reached only by a value that is none of the enumerators.
    return "tap";
}

}  // namespace

std::string FormatDecimal(double value) {
    return FormatFixed(value);
}

// Kept apart from the double version because the shortest text depends on the type: 0.1f gives
// "0.1" here, but widened to double first it would give "0.10000000149011612".
std::string FormatDecimal(float value) {
    return FormatFixed(value);
}

// Leaves the tag empty. Equality compares kind, path and tag whatever the kind is, so a leftover
// tag would make two equal paths differ. ByTag leaves the path empty for the same reason.
Target Target::ByPath(std::vector<std::string> names) {
    Target target;
    target.kind = Kind::Path;
    target.path = std::move(names);
    return target;
}

Target Target::ByTag(std::string tagName) {
    Target target;
    target.kind = Kind::Tag;
    target.tag = std::move(tagName);
    return target;
}

// Only the quote and the backslash get a backslash in front: a"b becomes "a\"b". Other bytes pass
// through unchanged, and UTF-8 text survives because neither character occurs inside a multi-byte
// sequence.
std::string QuoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string FormatName(std::string_view name) {
    return NeedsQuotes(name) ? QuoteText(name) : std::string(name);
}

// The names Room and A/B give Room/"A/B", where the quotes keep the second name from being read as
// two. A tag is quoted after its '@', as in @"big door", and a tag with a '/' must be, since
// ParseTarget refuses it bare.
std::string FormatTarget(const Target& target) {
    if (target.kind == Target::Kind::Tag) {
        return "@" + (NeedsQuotes(target.tag) || target.tag.find('/') != std::string::npos
                          ? QuoteText(target.tag)
                          : target.tag);
    }
    std::string out;
    for (std::size_t i = 0; i < target.path.size(); ++i) {
        const std::string& name = target.path[i];
        if (i > 0) out += '/';
        // A leading '@' marks a tag only at the very start of a word, so later names may begin
        // with it unquoted. The order of the tests matters: NeedsQuotes is true for an empty name,
        // so front() is not reached for one.
        const bool quote = NeedsQuotes(name) || name.find('/') != std::string::npos ||
                           (i == 0 && name.front() == '@');
        out += quote ? QuoteText(name) : name;
    }
    return out;
}

// Text is quoted even when it is a single plain word. Otherwise the text true or 12 would read
// back as a bool or an int. An absent argument gives an empty string, and the send case tests for
// it first so that no space is left at the end of the line.
std::string FormatArgument(const Argument& argument) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](bool b) { return std::string(b ? "true" : "false"); },
                          [](int i) { return std::to_string(i); },
                          [](float f) { return FormatDecimal(f); },
                          [](const std::string& s) { return QuoteText(s); },
                      },
                      argument);
}

// As with arguments, the quotes carry the type: the int 5 is written 5, the float 5.0 and the text
// "5".
std::string FormatStoreValue(const StoreValue& value) {
    return std::visit(Overloaded{
                          [](int i) { return std::to_string(i); },
                          [](float f) { return FormatDecimal(f); },
                          [](const std::string& s) { return QuoteText(s); },
                      },
                      value);
}

// Gives one line without a line break or line number. The words must stand in the order the script
// uses, or the text would not parse back. All cases must return std::string, since std::visit
// needs one return type, which is why fixed phrases are wrapped in it.
std::string FormatCommand(const CommandBody& body) {
    return std::visit(
        Overloaded{
            [](const Frames& c) { return "frames " + std::to_string(c.count); },
            [](const Wait& c) { return "wait " + FormatDecimal(c.seconds); },
            [](const Dt& c) { return "dt " + FormatDecimal(c.seconds); },
            [](const Press& c) { return "press " + FormatTarget(c.target); },
            [](const Touch& c) {
                return "touch " + FormatTarget(c.target) + (c.exactly ? " exactly" : "");
            },
            [](const Key& c) {
                // Begins with a std::string because two character pointers cannot be joined with
                // +.
                return std::string("key ") + KeyActionWord(c.action) + " " + FormatName(c.name);
            },
            [](const Place& c) {
                return "place " + FormatTarget(c.target) + " " + FormatDecimal(c.position.x) + " " +
                       FormatDecimal(c.position.y) + " " + FormatDecimal(c.position.z);
            },
            [](const PlaceAt& c) {
                // The word at sets this form apart from the one with three numbers: "place Box at
                // Door" against "place Box 1.0 0.0 2.5".
                return "place " + FormatTarget(c.target) + " at " + FormatTarget(c.destination);
            },
            [](const Send& c) {
                std::string out = "send " + FormatTarget(c.target) + " " + FormatName(c.operation);
                if (!std::holds_alternative<std::monostate>(c.argument)) {
                    out += " " + FormatArgument(c.argument);
                }
                return out;
            },
            [](const Load& c) { return "load " + FormatName(c.scene); },
            [](const ExpectLog& c) {
                // A one-word text stays bare and a longer one is quoted: expect log Started, but
                // expect log "Level done".
                return std::string(c.present ? "expect log " : "expect nolog ") +
                       FormatName(c.text);
            },
            [](const ExpectScene& c) { return "expect scene " + FormatName(c.scene); },
            [](const ExpectActive& c) {
                return std::string(c.active ? "expect active " : "expect inactive ") +
                       FormatTarget(c.target);
            },
            [](const ExpectText& c) {
                return "expect text " + FormatTarget(c.target) + " " + FormatName(c.text);
            },
            [](const ExpectStore& c) {
                return "expect store " + FormatName(c.key) + " " + FormatStoreValue(c.value);
            },
            [](const StoreSet& c) {
                return "store set " + FormatName(c.key) + " " + FormatStoreValue(c.value);
            },
            [](const Seed& c) { return "seed " + std::to_string(c.value); },
            [](const Move& c) {
                return "move " + FormatDecimal(c.horizontal) + " " + FormatDecimal(c.vertical);
            },
            [](const Drive& c) { return "drive " + FormatDecimal(c.throttle); },
            [](const Steer& c) { return "steer " + FormatDecimal(c.steering); },
            [](const Brake& c) { return std::string(c.on ? "brake on" : "brake off"); },
            [](const ExpectGone& c) { return "expect gone " + FormatTarget(c.target); },
            [](const ExpectEnabled& c) {
                return std::string(c.enabled ? "expect enabled " : "expect disabled ") +
                       FormatTarget(c.target) + " " + FormatName(c.component);
            },
            [](const ExpectNear& c) {
                // The point is made of floats and the radius is a double, so each picks its own
                // FormatDecimal overload and keeps its shortest form.
                return "expect near " + FormatTarget(c.target) + " " + FormatDecimal(c.point.x) +
                       " " + FormatDecimal(c.point.y) + " " + FormatDecimal(c.point.z) + " " +
                       FormatDecimal(c.radius);
            },
            [](const ExpectNearAt& c) {
                return "expect near " + FormatTarget(c.target) + " at " + FormatTarget(c.other) +
                       " " + FormatDecimal(c.radius);
            },
            [](const ExpectFacing& c) {
                return "expect facing " + FormatTarget(c.target) + " " +
                       FormatDecimal(c.direction.x) + " " + FormatDecimal(c.direction.y) + " " +
                       FormatDecimal(c.direction.z) + " " + FormatDecimal(c.degrees);
            },
            [](const ExpectField& c) {
                return "expect field " + FormatTarget(c.target) + " " + FormatName(c.component) +
                       " " + FormatName(c.field) + " " + FormatLiteral(c.value);
            },
            [](const ExpectTimeScale& c) { return "expect timescale " + FormatDecimal(c.value); },
            [](const ExpectAnimState& c) {
                // The state is quoted even when it is one word, and no state shows as a pair of
                // empty quotes.
                return "expect animstate " + FormatTarget(c.target) + " " +
                       std::to_string(c.layer) + " " + QuoteText(c.state);
            },
            [](const ExpectLogCount& c) {
                return "expect logcount " + FormatName(c.text) + " " + std::to_string(c.count);
            },
            [](const LogMark&) { return std::string("log mark"); },
            [](const ExpectLogSince& c) {
                // A searched text that itself reads since mark contains a space, so FormatName
                // quotes it and it cannot be taken for these keywords.
                return std::string(c.present ? "expect log since mark "
                                             : "expect nolog since mark ") +
                       FormatName(c.text);
            },
            [](const Call& c) {
                std::string out = "call " + FormatTarget(c.target) + " " + FormatName(c.component) +
                                  " " + FormatName(c.operation);
                // Each argument brings its own leading space, so a call without arguments ends
                // right after the operation.
                for (const Literal& argument : c.arguments)
                    out += " " + FormatLiteral(argument);
                return out;
            },
            [](const ExpectResult& c) { return "expect result " + FormatLiteral(c.value); },
            [](const AdsReady& c) {
                return "ads ready " + std::to_string(c.placement) + (c.ready ? " on" : " off");
            },
            [](const AdsComplete&) { return std::string("ads complete"); },
            [](const ExpectAd& c) {
                // Any kind other than Interstitial is written as rewarded, so a new AdKind needs
                // its own word here.
                return std::string(c.kind == AdKind::Interstitial ? "expect ad interstitial "
                                                                  : "expect ad rewarded ") +
                       std::to_string(c.placement);
            },
            [](const Frame& c) { return "frame " + FormatDecimal(c.seconds); },
            [](const PointerAt& c) {
                return "pointer at " + FormatDecimal(c.position.x) + " " +
                       FormatDecimal(c.position.y);
            },
            [](const PointerPress&) { return std::string("pointer press"); },
            [](const Drag& c) {
                return "drag " + FormatDecimal(c.amount.x) + " " + FormatDecimal(c.amount.y);
            },
            [](const AdvertWait& c) { return "advert wait " + FormatDecimal(c.seconds); },
            [](const AdvertClose&) { return std::string("advert close"); },
            [](const StartScene& c) { return "start scene " + FormatName(c.scene); },
            [](const StartAds& c) {
                return std::string(c.house ? "start ads house" : "start ads off");
            },
            [](const Stick& c) {
                return "stick " + FormatTarget(c.target) + " " + FormatDecimal(c.knob.x) + " " +
                       FormatDecimal(c.knob.y);
            },
            [](const ScreenSize& c) {
                return "screen " + std::to_string(c.width) + " " + std::to_string(c.height);
            },
            [](const StartSeed& c) { return "start seed " + std::to_string(c.value); },
            [](const StartStore& c) {
                return "start store " + FormatName(c.key) + " " + FormatStoreValue(c.value);
            },
        },
        body);
}

}  // namespace runner
