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

#include <glm/vec2.hpp>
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

// The object value `none`: a reference to nothing.
struct NoObject {
    bool operator==(const NoObject&) const = default;
};

struct Literal;
using LiteralList = std::vector<Literal>;

// A value of `call`, `expect field` and `expect result`, read as the class descriptions
// say the field, parameter or result is written (docs/script-format.md, Values).
struct Literal {
    std::variant<bool, int, double, std::string, Target, NoObject, LiteralList> value;
    bool operator==(const Literal&) const = default;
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
    // That very object, as a recorded touch found it; else a flat shape is touched where
    // a finger on its centre lands.
    bool exactly = false;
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

// No object answers the target any more.
struct ExpectGone {
    Target target;
    bool operator==(const ExpectGone&) const = default;
};

// `expect enabled` and `expect disabled`: the first component of the class on the object.
struct ExpectEnabled {
    Target target;
    std::string component;  // as scene files name the class: "engine::Canvas"
    bool enabled = true;
    bool operator==(const ExpectEnabled&) const = default;
};

// The object's world position is within `radius` of the point.
struct ExpectNear {
    Target target;
    glm::vec3 point{0.0f, 0.0f, 0.0f};
    double radius = 0.0;
    bool operator==(const ExpectNear&) const = default;
};

// The object's world position is within `radius` of the other object's.
struct ExpectNearAt {
    Target target;
    Target other;
    double radius = 0.0;
    bool operator==(const ExpectNearAt&) const = default;
};

// The object's forward axis is within `degrees` of the direction.
struct ExpectFacing {
    Target target;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    double degrees = 0.0;
    bool operator==(const ExpectFacing&) const = default;
};

struct ExpectField {
    Target target;
    std::string component;
    std::string field;
    Literal value;
    bool operator==(const ExpectField&) const = default;
};

struct ExpectTimeScale {
    double value = 1.0;
    bool operator==(const ExpectTimeScale&) const = default;
};

// The state the animator on the object plays on the layer ("" for none).
struct ExpectAnimState {
    Target target;
    int layer = 0;
    std::string state;
    bool operator==(const ExpectAnimState&) const = default;
};

// Exactly `count` log lines so far contain the text.
struct ExpectLogCount {
    std::string text;
    std::int64_t count = 0;
    bool operator==(const ExpectLogCount&) const = default;
};

// Later `since mark` checks and `expect ad` look only at what comes after this point.
struct LogMark {
    bool operator==(const LogMark&) const = default;
};

// `expect log since mark` (present) and `expect nolog since mark` (absent).
struct ExpectLogSince {
    std::string text;
    bool present = true;
    bool operator==(const ExpectLogSince&) const = default;
};

// A described operation of the first component of the class on the object, called at once.
struct Call {
    Target target;
    std::string component;
    std::string operation;
    std::vector<Literal> arguments;
    bool operator==(const Call&) const = default;
};

// What the last `call` returned.
struct ExpectResult {
    Literal value;
    bool operator==(const ExpectResult&) const = default;
};

// The scripted adverts (`--ads scripted`): a rewarded video at the placement ready or not.
struct AdsReady {
    int placement = 0;
    bool ready = true;
    bool operator==(const AdsReady&) const = default;
};

// The rewarded video shown is watched to its end.
struct AdsComplete {
    bool operator==(const AdsComplete&) const = default;
};

enum class AdKind { Interstitial, Rewarded };

// That advert was asked for since the start or the last mark.
struct ExpectAd {
    AdKind kind = AdKind::Interstitial;
    int placement = 0;
    bool operator==(const ExpectAd&) const = default;
};

// One frame of exactly this length, whatever `dt` says: a frame of a recorded run.
struct Frame {
    double seconds = 0.0;
    bool operator==(const Frame&) const = default;
};

// The pointer's position, in pixels of the game's area from its bottom left.
struct PointerAt {
    glm::vec2 position{0.0f, 0.0f};
    bool operator==(const PointerAt&) const = default;
};

// A press of the pointer (a mouse button or a finger) begins in the next frame.
struct PointerPress {
    bool operator==(const PointerPress&) const = default;
};

// A drag over the screen's free area that turns the view, in screen heights (x right, y up).
struct Drag {
    glm::vec2 amount{0.0f, 0.0f};
    bool operator==(const Drag&) const = default;
};

// The on-screen stick's knob, moved by a pointer to this offset from its centre (UI units);
// 0 0 lets it go.
struct Stick {
    Target target;
    glm::vec2 knob{0.0f, 0.0f};
    bool operator==(const Stick&) const = default;
};

// The window's drawable size in pixels: the game lays itself out for it.
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// Real time passes while a house advert holds the world: the advert's clock runs, the
// world's does not.
struct AdvertWait {
    double seconds = 0.0;
    bool operator==(const AdvertWait&) const = default;
};

// The house advert's close button is pressed (or the back key closes it).
struct AdvertClose {
    bool operator==(const AdvertClose&) const = default;
};

// Where a recorded run began: these lines come first, and the runner starts from them
// instead of its command line's scene, store and adverts.
struct StartScene {
    std::string scene;
    bool operator==(const StartScene&) const = default;
};

struct StartAds {
    bool house = true;  // else off
    bool operator==(const StartAds&) const = default;
};

// The seed of the game's random numbers, given before the first scene was built.
struct StartSeed {
    std::uint64_t value = 0;
    bool operator==(const StartSeed&) const = default;
};

// A value the store held when the run began.
struct StartStore {
    std::string key;
    StoreValue value;
    bool operator==(const StartStore&) const = default;
};

using CommandBody =
    std::variant<Frames, Wait, Dt, Press, Touch, Key, Place, PlaceAt, Send, Load, ExpectLog,
                 ExpectScene, ExpectActive, ExpectText, ExpectStore, StoreSet, Seed, Move, Drive,
                 Steer, Brake, ExpectGone, ExpectEnabled, ExpectNear, ExpectNearAt, ExpectFacing,
                 ExpectField, ExpectTimeScale, ExpectAnimState, ExpectLogCount, LogMark,
                 ExpectLogSince, Call, ExpectResult, AdsReady, AdsComplete, ExpectAd, Frame,
                 PointerAt, PointerPress, Drag, AdvertWait, AdvertClose, StartScene, StartAds,
                 StartSeed, StartStore, Stick, ScreenSize>;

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
// The shortest fixed notation that reads back to the same value, always with a fraction.
std::string FormatDecimal(double value);
std::string FormatDecimal(float value);
std::string FormatTarget(const Target& target);
std::string FormatArgument(const Argument& argument);
std::string FormatStoreValue(const StoreValue& value);
std::string FormatCommand(const CommandBody& body);

}  // namespace runner
