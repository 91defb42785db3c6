/*
 * Plays a list of parsed commands against a live game world, stopping at the first one that fails.
 * Run hands the commands in order to Execute, where one branch per command type queues input,
 * changes the world, advances frames or compares the world with an expectation. A branch returns
 * true to go on; a failure goes through Fail, which records one message with the script's name and
 * line. State kept between commands makes their order matter: the frame length, the quit flag, the
 * last call and its result, the mark in the log and advert calls, and the count of completed
 * videos.
 */
#include "app/runner/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/runner/ScriptValue.h"
#include "engine/anim/Animator.h"
#include "engine/core/CallGuard.h"
#include "engine/input/TouchPicker.h"
#include "engine/kits/Joystick.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

namespace runner {

namespace {

// The screen a touch is put on, as the window opens and screenshots are taken.
constexpr glm::vec2 kTouchScreen{1280.0f, 720.0f};

// Merges several lambdas into one callable, so std::visit picks the branch by ordinary overload
// resolution. An alternative that no branch can accept is a compile error, so a new command type
// must get its branch in Execute before this builds.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} deduce its lambda types from the initialisers; before C++20 an aggregate
// like this needs the guide spelled out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A command written without an argument holds monostate and becomes a default-constructed Value.
// The other alternatives keep their own type, so an int is not turned into a float on the way.
engine::Value ToValue(const Argument& a) {
    return std::visit(
        Overloaded{[](std::monostate) { return engine::Value{}; },
                   [](bool b) { return engine::Value{b}; }, [](int i) { return engine::Value{i}; },
                   [](float f) { return engine::Value{f}; },
                   [](const std::string& s) { return engine::Value{s}; }},
        a);
}

// Rounded to 0.001 for a message: a rotation leaves 0.99999994 where 1 was meant.
std::string Rounded(double v) {
    // Adding 0.0 turns a negative zero into a plain one: -0.0004 scales to -0.4, rounds to -0.0,
    // and would otherwise keep its minus sign in the message.
    return FormatDecimal(std::round(v * 1000.0) / 1000.0 + 0.0);
}

// Gives the three numbers without brackets; the callers put the parentheses round them.
std::string FormatVector(glm::vec3 v) {
    return Rounded(v.x) + ", " + Rounded(v.y) + ", " + Rounded(v.z);
}

// Looks at direct children, not deeper ones, and the first match in child order wins, so a later
// sibling of the same name is not reached. The pointer is borrowed from the parent.
engine::GameObject* ChildNamed(const engine::GameObject& parent, const std::string& name) {
    for (auto& c : parent.children())
        if (c->name() == name) return c.get();
    return nullptr;
}
}  // namespace

// Returns false so that a branch can end with "return Fail(...)". A second call replaces failure_,
// so once a helper has failed, its caller must just return false or the first, more exact message
// is lost. The message also goes into the world's log as an error.
bool ScriptRunner::Fail(int line, const std::string& message) {
    failure_ = scriptName_ + ":" + std::to_string(line) + ": " + message;
    world_.log().Error("script failed: " + failure_);
    return false;
}

// The lookup for commands that need the object: a miss is already reported when this returns null.
// Where absence is an acceptable answer, use Find, which reports nothing.
engine::GameObject* ScriptRunner::Resolve(const Target& t, int line) {
    engine::GameObject* found = Find(t);
    if (!found) Fail(line, "no object " + FormatTarget(t));
    return found;
}

engine::GameObject* ScriptRunner::Find(const Target& t) const {
    return Find(world_, t);
}

// Uses no runner state. A tag is left to the world's own lookup; a path is walked name by name
// from a scene root, the active scene before the persistent one. An empty path finds nothing,
// which also guards the read of path[0] below.
engine::GameObject* ScriptRunner::Find(engine::World& world, const Target& t) {
    engine::GameObject* found = nullptr;
    if (t.kind == Target::Kind::Tag) {
        found = world.FindWithTag(t.tag);
    } else if (!t.path.empty()) {
        // Names are matched one by one, so a name may hold any character.
        for (engine::Scene* scene : {&world.activeScene(), &world.persistentScene()}) {
            // Roots may share a name, so a root whose descent fails does not end the search. For
            // the path Car, Wheel with two roots called Car, where the first has no Wheel, the
            // second is still tried.
            for (auto& root : scene->roots()) {
                if (root->name() != t.path[0]) continue;
                engine::GameObject* g = root.get();
                // Starts at 1 because the root has matched name 0; a path of one name skips the
                // loop and yields the root itself. The test of g stops the descent at the first
                // missing name, before it would be dereferenced.
                for (std::size_t i = 1; g && i < t.path.size(); ++i)
                    g = ChildNamed(*g, t.path[i]);
                if (g) {
                    found = g;
                    break;
                }
            }
            // An object found in the active scene hides one with the same path in the persistent
            // scene.
            if (found) break;
        }
    }
    return found;
}

// Compares the class name as an exact string and returns the first match, so a second component of
// the same class cannot be addressed. The target serves the message alone. A null return has
// already been reported through Fail.
engine::Component* ScriptRunner::ComponentOf(engine::GameObject& go, const std::string& className,
                                             const Target& t, int line) {
    for (auto& c : go.components())
        if (c->ClassName() == className) return c.get();
    Fail(line, FormatTarget(t) + " has no " + className);
    return nullptr;
}

// The shared comparison for store values, fields, the time scale and call results: the actual
// value comes in as JSON and Matches decides. `what` is the phrase for the message, such as "the
// time scale".
bool ScriptRunner::ExpectValue(int line, const Literal& expected, const nlohmann::json& actual,
                               const std::string& what) {
    std::optional<Target> missing;
    // Lets Matches turn an object named in the expected value into its path. It uses Find, so a
    // miss is handed back as nullopt and reported once below.
    const PathOf pathOf = [this](const Target& t) -> std::optional<std::string> {
        const engine::GameObject* go = Find(t);
        return go ? std::optional<std::string>(go->Path()) : std::nullopt;
    };
    if (Matches(expected, actual, pathOf, &missing)) return true;
    // Checked before the general mismatch, so that a mistyped object name is reported as such and
    // not as a wrong value.
    if (missing) return Fail(line, "no object " + FormatTarget(*missing));
    return Fail(line, "expected " + what + " to be " + FormatLiteral(expected) + ", it is " +
                          FormatActual(actual));
}

// Looks up the object, component and operation in turn, encodes the arguments as JSON, then
// invokes. A failed lookup fails the script, while a call that throws still returns true and shows
// up later if the script expects a result.
bool ScriptRunner::CallOperation(const Call& call, int line) {
    engine::GameObject* go = Resolve(call.target, line);
    if (!go) return false;
    engine::Component* component = ComponentOf(*go, call.component, call.target, line);
    if (!component) return false;
    const engine::ClassInfo* info = component->classInfo();
    // A component may have no class info; it is then treated as having no such operation.
    const engine::OpInfo* op = info ? info->FindOp(call.operation) : nullptr;
    if (!op) return Fail(line, call.component + " has no operation " + call.operation);

    // Objects go by index into a table, as a copy of live objects passes references.
    std::vector<engine::Object*> objects;
    // Cleared at the first object that cannot be found. Later objects are then not looked up, so
    // the failure message stays that of the first one.
    bool resolved = true;
    // A std::function rather than a plain lambda, because the list branch has to call it again for
    // nested items.
    std::function<nlohmann::json(const Literal&)> toJson = [&](const Literal& l) {
        return std::visit(Overloaded{[](bool b) { return nlohmann::json(b); },
                                     [](int i) { return nlohmann::json(i); },
                                     [](double d) { return nlohmann::json(d); },
                                     [](const std::string& s) { return nlohmann::json(s); },
                                     [](const NoObject&) { return nlohmann::json(nullptr); },
                                     [&](const Target& t) {
                                         engine::GameObject* target =
                                             resolved ? Resolve(t, line) : nullptr;
                                         if (!target) {
                                             resolved = false;
                                             // A placeholder to give the visitor something to
                                             // return; the whole argument array is dropped below
                                             // once `resolved` is false.
                                             return nlohmann::json(nullptr);
                                         }
                                         // The index is taken after the push. Arguments 5, A, [B,
                                         // A] become [5, {"$ref":0}, [{"$ref":1}, {"$ref":2}]]
                                         // with objects A, B, A: an object named twice simply gets
                                         // two entries.
                                         objects.push_back(target);
                                         return nlohmann::json{{"$ref", objects.size() - 1}};
                                     },
                                     [&](const LiteralList& list) {
                                         // Made an array explicitly, since a default JSON value is
                                         // null and an empty list would then arrive as null
                                         // instead of [].
                                         nlohmann::json array = nlohmann::json::array();
                                         for (const Literal& item : list)
                                             array.push_back(toJson(item));
                                         return array;
                                     }},
                          l.value);
    };
    nlohmann::json args = nlohmann::json::array();
    for (const Literal& argument : call.arguments)
        args.push_back(toJson(argument));
    if (!resolved) return false;

    // Both are set before the call. If it throws, the line points at this call and the result is
    // empty, so "expect result" reports the failed call instead of checking the result of an
    // earlier one.
    lastCallLine_ = line;
    lastResult_.reset();
    // Moved into lastResult_ when the guard reports success. A null JSON here still counts as a
    // result, unlike an empty lastResult_.
    nlohmann::json result;
    // A call that throws is logged and abandoned, as a message would be; the script goes on.
    if (engine::CallGuard::Run(
            world_.log(),
            [&] { return call.component + "." + call.operation + " on '" + go->Path() + "'"; },
            [&] { result = op->invoke(*component, args, objects); }))
        lastResult_ = std::move(result);
    return true;
}

// The radius is inclusive, and the slack makes even a radius of 0 usable: with radius 2, a
// distance of 2.000005 passes and 2.0001 fails. The message gives the actual position and
// distance.
bool ScriptRunner::ExpectWithin(int line, const engine::GameObject& go, const Target& t,
                                glm::vec3 point, const std::string& pointName, double radius) {
    const glm::vec3 position = go.transform().position();
    const double distance = glm::distance(position, point);
    // A little slack for the float maths of a world position.
    if (distance <= radius + 1e-5) return true;
    return Fail(line, "expected " + FormatTarget(t) + " within " + FormatDecimal(radius) + " of " +
                          pointName + ", it is at (" + FormatVector(position) + "), " +
                          Rounded(distance) + " away");
}

// The cast gives null both when there is no advert service and when it is of another kind, so both
// end in the same message. Failure is already reported when this returns null.
engine::ScriptedAds* ScriptRunner::Ads(int line, const char* command) {
    auto* ads = dynamic_cast<engine::ScriptedAds*>(world_.Service<engine::AdsSdk>());
    if (!ads)
        Fail(line, std::string(command) + " needs the scripted adverts: run with --ads scripted");
    return ads;
}

// Being the right kind of service is not enough: an advert must be covering the screen at this
// moment, or the command fails.
engine::HouseAds* ScriptRunner::CoveringAdvert(int line, const char* command) {
    auto* ads = dynamic_cast<engine::HouseAds*>(world_.Service<engine::AdsSdk>());
    if (!ads || !ads->CoversScreen())
        Fail(line, std::string(command) +
                       ": no house advert holds the game here (the recorded run showed one; "
                       "has the game changed since it was recorded?)");
    // The condition is tested again because Fail only records the message and does not leave the
    // function.
    return ads && ads->CoversScreen() ? ads : nullptr;
}

// Frames, wait and frame all advance the game through here. A frameRunner_ replaces the world's
// own step, so it has to advance the world's time itself; otherwise a wait runs until its frame
// limit and fails.
void ScriptRunner::RunFrame(double dt) {
    if (frameRunner_)
        frameRunner_(dt);
    else
        world_.RunFrame(dt);
}

// The key and brake commands both pass through here, so a keyRouter_ sees them in place of the
// world's input. Axes and pointer input go straight to the world.
void ScriptRunner::QueueKey(const std::string& key, bool down) {
    if (keyRouter_)
        keyRouter_(key, down);
    else
        world_.input().QueueKey(key, down);
}

// quit_ is tested before each frame: if it is set during frame 3 of 10, the other 7 are not
// played. A count of 0 or less plays none.
void ScriptRunner::RunFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !quit_; ++i)
        RunFrame(dt_);
}

// Quitting counts as success, and the commands after it, expectations included, are skipped. Only
// the failure text is reset here; the frame length, mark and last call carry over into another Run
// on the same object.
bool ScriptRunner::Run(const std::vector<Command>& commands) {
    failure_.clear();
    for (const Command& c : commands) {
        if (quit_) break;
        if (!Execute(c)) return false;
    }
    return true;
}

// std::visit needs the same return type from all branches, so each must yield bool. `line` is the
// command's line in the script and goes into its messages.
bool ScriptRunner::Execute(const Command& c) {
    const int line = c.line;
    return std::visit(
        Overloaded{
            [&](const Frames& f) {
                RunFrames(f.count);
                return true;
            },
            [&](const Wait& w) {
                // Measured on the world's clock, so the number of frames depends on the time scale
                // as well as on dt_.
                const double end = world_.time().time() + w.seconds;
                std::int64_t frames = 0;
                // The 1e-9 absorbs rounding in the summed time. Waiting 0.1 in steps of 0.02 takes
                // 5 frames; without it, a sum just short of 0.1 would cost a sixth.
                while (!quit_ && world_.time().time() + 1e-9 < end) {
                    // Bounds the loop when time hardly moves. Exactly kMaxWaitFrames frames may be
                    // played; needing one more fails the command.
                    if (++frames > kMaxWaitFrames)
                        return Fail(line, "wait did not end within " +
                                              std::to_string(kMaxWaitFrames) +
                                              " frames (is the time scale near 0? use frames)");
                    RunFrame(dt_);
                }
                return true;
            },
            [&](const Dt& d) {
                // Holds for later frames and wait commands until changed again. The frame command
                // brings its own length and leaves this one alone.
                dt_ = d.seconds;
                return true;
            },
            [&](const Press& p) {
                auto* go = Resolve(p.target, line);
                if (!go) return false;
                // The optional check answers with an empty string to allow the press, or with the
                // reason it is refused. A refused press fails the script and queues nothing.
                if (pressCheck_)
                    if (std::string why = pressCheck_(*go); !why.empty()) return Fail(line, why);
                world_.input().QueuePress(*go);
                return true;
            },
            [&](const Touch& t) {
                auto* go = Resolve(t.target, line);
                if (!go) return false;
                // A flat shape is touched where a finger would land on it, so a copy lying
                // over it takes the touch; anything else is touched straight on.
                engine::GameObject* touched =
                    t.exactly ? go : engine::TouchPicker::AtCentreOf(world_, *go, kTouchScreen);
                // When the picker finds nothing at the centre, the touch goes to the named object
                // itself.
                world_.input().QueueTouch(touched ? *touched : *go);
                return true;
            },
            [&](const Key& k) {
                // An action that is neither Up nor Down passes both tests and becomes a tap. The
                // press must be queued ahead of the release, or the key would be left down.
                if (k.action != KeyAction::Up) QueueKey(k.name, true);
                if (k.action != KeyAction::Down) QueueKey(k.name, false);
                return true;
            },
            [&](const Move& m) {
                world_.input().SetAxis("Horizontal", m.horizontal);
                world_.input().SetAxis("Vertical", m.vertical);
                return true;
            },
            [&](const Drive& d) {
                // Sets one axis and leaves the other as it was, so drive and steer combine,
                // whereas move overwrites both.
                world_.input().SetAxis("Vertical", d.throttle);
                return true;
            },
            [&](const Steer& s) {
                world_.input().SetAxis("Horizontal", s.steering);
                return true;
            },
            [&](const Brake& b) {
                // "On" queues a press without a release, so the script has to switch the brake off
                // to let the key go.
                QueueKey("Space", b.on);
                return true;
            },
            [&](const Place& p) {
                auto* go = Resolve(p.target, line);
                if (go) go->transform().setPosition(p.position);
                return go != nullptr;
            },
            [&](const PlaceAt& p) {
                auto* go = Resolve(p.target, line);
                // The destination is looked up only once the first object is found, so a miss of
                // both reports the first. Only the position is copied; rotation stays as it was.
                auto* to = go ? Resolve(p.destination, line) : nullptr;
                if (to) go->transform().setPosition(to->transform().position());
                return to != nullptr;
            },
            [&](const Send& s) {
                auto* go = Resolve(s.target, line);
                // The outcome of the message is not examined: the command passes as soon as the
                // object exists.
                if (go) world_.SendMessage(*go, s.operation, ToValue(s.argument));
                return go != nullptr;
            },
            [&](const Load& l) {
                world_.scenes().LoadScene(l.scene);
                return true;
            },
            [&](const ExpectLog& e) {
                // Searches the whole log for a substring, whatever the mark.
                bool seen = world_.log().Contains(e.text);
                if (seen == e.present) return true;
                return Fail(line, e.present ? "expected a log line containing \"" + e.text + "\""
                                            : "expected no log line containing \"" + e.text + "\"");
            },
            [&](const ExpectScene& e) {
                std::string now = world_.scenes().activeSceneName();
                if (now == e.scene) return true;
                return Fail(line, "expected scene \"" + e.scene + "\", the active scene is \"" +
                                      now + "\"");
            },
            [&](const ExpectActive& e) {
                auto* go = Resolve(e.target, line);
                if (!go) return false;
                if (go->activeInHierarchy() == e.active) return true;
                return Fail(line, "expected " + FormatTarget(e.target) + " to be " +
                                      (e.active ? "active" : "inactive"));
            },
            [&](const ExpectText& e) {
                auto* go = Resolve(e.target, line);
                if (!go) return false;
                // A UI text, else a 3D text.
                const std::string* shown = nullptr;
                if (const auto* ui = go->GetComponent<engine::Text>())
                    shown = &ui->text;
                else if (const auto* mesh = go->GetComponent<engine::TextMesh>())
                    shown = &mesh->text;
                if (!shown) return Fail(line, FormatTarget(e.target) + " has no text");
                if (*shown == e.text) return true;
                return Fail(line, "expected " + FormatTarget(e.target) + " to show " +
                                      QuoteText(e.text) + ", it shows " + QuoteText(*shown));
            },
            [&](const ExpectStore& e) {
                auto* store = world_.Service<engine::KeyValueStore>();
                if (!store) return Fail(line, "no store");
                // A get of another type gives the default: two different defaults tell a
                // stored value apart from a type mismatch.
                nlohmann::json stored;
                // A stored 7 answers 7 to both gets and is taken as an int; a missing key or a
                // string answers 0 and then 1, so the next type is tried. A stored 0 is still
                // recognised, because the second get also gives 0.
                if (const int i = store->GetInt(e.key, 0); i == store->GetInt(e.key, 1))
                    stored = i;
                else if (const float f = store->GetFloat(e.key, 0.0f);
                         f == store->GetFloat(e.key, 1.0f))
                    stored = f;
                else if (std::string t = store->GetString(e.key, "");
                         t == store->GetString(e.key, "x"))
                    stored = std::move(t);
                // Still null means none of the three types answered consistently, which is
                // reported as an empty key.
                if (stored.is_null())
                    return Fail(line, "expected store key \"" + e.key + "\" to hold " +
                                          FormatStoreValue(e.value) + ", it holds nothing");
                return ExpectValue(line, LiteralOf(e.value), stored, "store key \"" + e.key + "\"");
            },
            [&](const StoreSet& s) {
                auto* store = world_.Service<engine::KeyValueStore>();
                if (!store) return Fail(line, "no store");
                // The script value's own type picks the setter, and that type is what the probing
                // in expect store will later find.
                std::visit(Overloaded{[&](int v) { store->SetInt(s.key, v); },
                                      [&](float v) { store->SetFloat(s.key, v); },
                                      [&](const std::string& v) { store->SetString(s.key, v); }},
                           s.value);
                return true;
            },
            [&](const Seed& s) {
                world_.random().Seed(s.value);
                return true;
            },
            [&](const ExpectGone& e) {
                // Uses Find because absence is the success here. A path lookup does not ask
                // whether the object is active, so an inactive one is still there.
                const engine::GameObject* go = Find(e.target);
                if (!go) return true;
                return Fail(line, "expected " + FormatTarget(e.target) +
                                      " to be gone, it is still there ('" + go->Path() + "')");
            },
            [&](const ExpectEnabled& e) {
                auto* go = Resolve(e.target, line);
                engine::Component* comp =
                    go ? ComponentOf(*go, e.component, e.target, line) : nullptr;
                // Null here means the object or the component was missing, and the lookup that
                // failed has already reported it.
                if (!comp) return false;
                if (comp->IsEnabledFlag() == e.enabled) return true;
                return Fail(line, "expected " + e.component + " on " + FormatTarget(e.target) +
                                      " to be " + (e.enabled ? "enabled" : "disabled"));
            },
            [&](const ExpectNear& e) {
                auto* go = Resolve(e.target, line);
                return go && ExpectWithin(line, *go, e.target, e.point,
                                          "(" + FormatVector(e.point) + ")", e.radius);
            },
            [&](const ExpectNearAt& e) {
                auto* go = Resolve(e.target, line);
                auto* other = go ? Resolve(e.other, line) : nullptr;
                return other && ExpectWithin(line, *go, e.target, other->transform().position(),
                                             FormatTarget(e.other), e.radius);
            },
            [&](const ExpectFacing& e) {
                auto* go = Resolve(e.target, line);
                if (!go) return false;
                const glm::vec3 forward = go->transform().forward();
                const float cosine = glm::dot(glm::normalize(forward), glm::normalize(e.direction));
                // Rounding can push the dot product of two unit vectors slightly above 1, where
                // acos gives NaN and a perfect match would fail. Forward (0, 0, 1) against
                // direction (1, 0, 1) gives 0.7071, so 45 degrees: that passes a limit of 45 and
                // fails one of 44.
                const double angle = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
                // A little slack: the forward axis goes through a quaternion and back.
                if (angle <= e.degrees + 1e-3) return true;
                return Fail(line, "expected " + FormatTarget(e.target) + " to face within " +
                                      FormatDecimal(e.degrees) + " degrees of (" +
                                      FormatVector(e.direction) + "), it faces (" +
                                      FormatVector(forward) + "), " + Rounded(angle) +
                                      " degrees off");
            },
            [&](const ExpectField& e) {
                auto* go = Resolve(e.target, line);
                engine::Component* comp =
                    go ? ComponentOf(*go, e.component, e.target, line) : nullptr;
                if (!comp) return false;
                const engine::ClassInfo* info = comp->classInfo();
                const engine::FieldInfo* field = info ? info->FindField(e.field) : nullptr;
                if (!field) return Fail(line, e.component + " has no field " + e.field);
                engine::SaveContext save(nullptr);
                // Reads the field through its reflected encoder, which yields the JSON that
                // ExpectValue compares. `info` cannot be null here, since a field was found
                // through it.
                return ExpectValue(line, e.value, field->encode(info->self(comp), save),
                                   e.component + "." + e.field + " on " + FormatTarget(e.target));
            },
            [&](const ExpectTimeScale& e) {
                return ExpectValue(line, Literal{e.value},
                                   nlohmann::json(world_.time().timeScale()), "the time scale");
            },
            [&](const ExpectAnimState& e) {
                auto* go = Resolve(e.target, line);
                if (!go) return false;
                const auto* animator = go->GetComponent<engine::Animator>();
                if (!animator) return Fail(line, FormatTarget(e.target) + " has no animator");
                const std::string state = animator->CurrentState(e.layer);
                if (state == e.state) return true;
                return Fail(line, "expected " + FormatTarget(e.target) + " to play " +
                                      QuoteText(e.state) + " on layer " + std::to_string(e.layer) +
                                      ", it plays " + QuoteText(state));
            },
            [&](const ExpectLogCount& e) {
                const std::size_t count = world_.log().Count(e.text);
                // Needs the exact number over the whole log, not since the mark; a count of 0
                // asserts that the text is absent.
                if (count == static_cast<std::size_t>(e.count)) return true;
                return Fail(line, "expected " + std::to_string(e.count) +
                                      " log line(s) containing \"" + e.text + "\", found " +
                                      std::to_string(count));
            },
            [&](const LogMark&) {
                // Remembers positions, not copies, in both the log and the list of advert calls. A
                // new mark replaces the old one. Without scripted adverts the advert position is
                // 0.
                markLines_ = world_.log().Lines().size();
                auto* ads = dynamic_cast<engine::ScriptedAds*>(world_.Service<engine::AdsSdk>());
                markAdCalls_ = ads ? ads->calls().size() : 0;
                marked_ = true;
                return true;
            },
            [&](const ExpectLogSince& e) {
                const auto& lines = world_.log().Lines();
                // With the mark at 40 and 45 lines now, the last 5 are searched. The min keeps the
                // start within the log if it has become shorter than the mark, where the iterator
                // would otherwise run past the end.
                const bool seen = std::any_of(
                    lines.begin() + static_cast<std::ptrdiff_t>(std::min(markLines_, lines.size())),
                    lines.end(), [&](const engine::LogLine& l) {
                        return l.text.find(e.text) != std::string::npos;
                    });
                if (seen == e.present) return true;
                return Fail(
                    line, std::string(e.present ? "expected a log line" : "expected no log line") +
                              " containing \"" + e.text + "\" since the mark");
            },
            [&](const Call& call) { return CallOperation(call, line); },
            [&](const ExpectResult& e) {
                if (lastCallLine_ == 0) return Fail(line, "no call before expect result");
                if (!lastResult_)
                    return Fail(line, "the call of line " + std::to_string(lastCallLine_) +
                                          " failed, so it returned nothing");
                return ExpectValue(line, e.value, *lastResult_,
                                   "the result of line " + std::to_string(lastCallLine_));
            },
            [&](const AdsReady& a) {
                engine::ScriptedAds* ads = Ads(line, "ads ready");
                if (ads) ads->SetReady(a.placement, a.ready);
                return ads != nullptr;
            },
            [&](const AdsComplete&) {
                engine::ScriptedAds* ads = Ads(line, "ads complete");
                if (!ads) return false;
                // The calls are a history, so a showing video is found by counting: 3 rewarded
                // requests with 2 completed leave one open, while 3 with 3 leave none and the
                // command fails.
                const auto shown = static_cast<std::size_t>(std::count_if(
                    ads->calls().begin(), ads->calls().end(),
                    [](const engine::ScriptedAds::Call& made) { return made.what == "rewarded"; }));
                if (shown <= completedVideos_)
                    return Fail(line, "ads complete: no rewarded video is showing");
                ++completedVideos_;
                ads->CompleteRewardedVideo();
                return true;
            },
            [&](const ExpectAd& e) {
                engine::ScriptedAds* ads = Ads(line, "expect ad");
                if (!ads) return false;
                const char* what = e.kind == AdKind::Interstitial ? "interstitial" : "rewarded";
                const auto& calls = ads->calls();
                std::string asked;
                // Requests before the mark do not count. The advert requests passed over are
                // gathered for the message, for example "interstitial 2, rewarded 1"; other kinds
                // of call are left out of it.
                for (std::size_t i = std::min(markAdCalls_, calls.size()); i < calls.size(); ++i) {
                    if (calls[i].what == what && calls[i].placement == e.placement) return true;
                    if (calls[i].what == "interstitial" || calls[i].what == "rewarded")
                        asked += (asked.empty() ? "" : ", ") + calls[i].what + " " +
                                 std::to_string(calls[i].placement);
                }
                return Fail(line, std::string("expected a request for the ") + what +
                                      " advert at placement " + std::to_string(e.placement) +
                                      (marked_ ? " since the mark" : "") +
                                      "; asked for: " + (asked.empty() ? "none" : asked));
            },
            [&](const Frame& f) {
                // Plays one frame of its own length without touching dt_, and tests quit_ itself
                // because it does not go through RunFrames.
                if (!quit_) RunFrame(f.seconds);
                return true;
            },
            [&](const PointerAt& p) {
                world_.input().SetPointer(p.position);
                return true;
            },
            [&](const PointerPress&) {
                world_.input().QueuePointerPress();
                return true;
            },
            [&](const Drag& d) {
                world_.input().QueuePointerDrag(d.amount);
                return true;
            },
            [&](const Stick& st) {
                auto* go = Resolve(st.target, line);
                if (!go) return false;
                auto* stick = go->GetComponent<engine::Joystick>();
                if (!stick) return Fail(line, FormatTarget(st.target) + " has no engine::Joystick");
                // Let go, the knob comes back even while frozen, as a lifted finger's does.
                if (st.knob == glm::vec2(0.0f))
                    stick->Recenter();
                else
                    stick->Drag(st.knob);
                return true;
            },
            [&](const ScreenSize& s) {
                auto* screen = world_.Service<engine::Screen>();
                if (!screen) return Fail(line, "no screen");
                screen->SetWindowSize(s.width, s.height);
                return true;
            },
            [&](const AdvertWait& a) {
                engine::HouseAds* ads = CoveringAdvert(line, "advert wait");
                // The seconds are given to the advert directly and no game frame is played.
                if (ads) ads->PassRealTime(a.seconds);
                return ads != nullptr;
            },
            [&](const AdvertClose&) {
                engine::HouseAds* ads = CoveringAdvert(line, "advert close");
                // Close answers false while the advert cannot be closed yet. With no covering
                // advert this test is skipped, and the false below keeps the message already
                // recorded.
                if (ads && !ads->Close())
                    return Fail(line, "advert close: the advert shows no close button yet");
                return ads != nullptr;
            },
            // The runner's caller starts the run from these (RecordingStart).
            [](const StartScene&) { return true; },
            [](const StartAds&) { return true; },
            [](const StartSeed&) { return true; },
            [](const StartStore&) { return true; },
        },
        c.body);
}

}  // namespace runner
