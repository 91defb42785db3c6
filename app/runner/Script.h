// The parsed form of a headless-runner input script: plain data, one Command per script
// line, each with its source line so the runner's messages point back into the file.
// docs/script-format.md is the contract. A new command adds a struct here, an alternative
// of CommandBody, a row in ScriptParser's table and a case in FormatCommand; it never
// changes an existing one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

namespace runner {

// An object named by its path of names from a scene root, or by tag (the first active object
// that carries it).
struct Target {
    enum class Kind { Path, Tag };

    Kind kind = Kind::Path;
    std::vector<std::string> path;  // Kind::Path: the root object's name first
    std::string tag;                // Kind::Tag

    static Target ByPath(std::vector<std::string> names);
    static Target ByTag(std::string tagName);

    bool operator==(const Target&) const = default;
};

// The argument of `send`: nothing, or one of the types an operation can take.
using Argument = std::variant<std::monostate, bool, int, float, std::string>;
// The types the persistent store holds.
using StoreValue = std::variant<int, float, std::string>;

enum class KeyAction { Down, Up, Tap };

struct Frames {
    std::int64_t count = 0;
    bool operator==(const Frames&) const = default;
};

struct Wait {
    double seconds = 0.0;
    bool operator==(const Wait&) const = default;
};

// The frame length from this command on.
struct Dt {
    double seconds = 0.0;
    bool operator==(const Dt&) const = default;
};

struct Press {
    Target target;
    bool operator==(const Press&) const = default;
};

struct Touch {
    Target target;
    bool operator==(const Touch&) const = default;
};

struct Key {
    KeyAction action = KeyAction::Tap;
    std::string name;  // canonical spelling, one of ScriptArgs::KeyNames()
    bool operator==(const Key&) const = default;
};

struct Place {
    Target target;
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    bool operator==(const Place&) const = default;
};

struct PlaceAt {
    Target target;
    Target destination;
    bool operator==(const PlaceAt&) const = default;
};

struct Send {
    Target target;
    std::string operation;
    Argument argument;
    bool operator==(const Send&) const = default;
};

struct Load {
    std::string scene;
    bool operator==(const Load&) const = default;
};

// `expect log` (present) and `expect nolog` (absent).
struct ExpectLog {
    std::string text;
    bool present = true;
    bool operator==(const ExpectLog&) const = default;
};

struct ExpectScene {
    std::string scene;
    bool operator==(const ExpectScene&) const = default;
};

// `expect active` and `expect inactive`.
struct ExpectActive {
    Target target;
    bool active = true;
    bool operator==(const ExpectActive&) const = default;
};

// The text shown by the UI text on the object.
struct ExpectText {
    Target target;
    std::string text;
    bool operator==(const ExpectText&) const = default;
};

struct ExpectStore {
    std::string key;
    StoreValue value;
    bool operator==(const ExpectStore&) const = default;
};

// A value put into the store, as the game would store it (stored progress to start from).
struct StoreSet {
    std::string key;
    StoreValue value;
    bool operator==(const StoreSet&) const = default;
};

struct Seed {
    std::uint64_t value = 0;
    bool operator==(const Seed&) const = default;
};

// The input axes "Horizontal" and "Vertical", held until changed; each -1..1.
struct Move {
    float horizontal = 0.0f;
    float vertical = 0.0f;
    bool operator==(const Move&) const = default;
};

// The axis "Vertical" alone: the throttle, negative to reverse.
struct Drive {
    float throttle = 0.0f;
    bool operator==(const Drive&) const = default;
};

// The axis "Horizontal" alone: steering, positive to the right.
struct Steer {
    float steering = 0.0f;
    bool operator==(const Steer&) const = default;
};

// The key "Space" held (on) or released (off).
struct Brake {
    bool on = false;
    bool operator==(const Brake&) const = default;
};

using CommandBody = std::variant<Frames, Wait, Dt, Press, Touch, Key, Place, PlaceAt, Send, Load,
                                 ExpectLog, ExpectScene, ExpectActive, ExpectText, ExpectStore,
                                 StoreSet, Seed, Move, Drive, Steer, Brake>;

struct Command {
    int line = 0;  // 1-based line of the script file
    CommandBody body;
    bool operator==(const Command&) const = default;
};

// Script syntax for each piece, quoted where needed, so that messages show what the author
// would write and a written command parses back to the same value.
// A text in double quotes, with \" and \\ escaped.
std::string QuoteText(std::string_view text);
std::string FormatName(std::string_view name);
std::string FormatTarget(const Target& target);
std::string FormatArgument(const Argument& argument);
std::string FormatStoreValue(const StoreValue& value);
std::string FormatCommand(const CommandBody& body);

}  // namespace runner
