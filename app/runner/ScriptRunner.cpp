#include "app/runner/ScriptRunner.h"

#include <cmath>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

namespace runner {

namespace {
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

engine::Value ToValue(const Argument& a) {
    return std::visit(
        Overloaded{[](std::monostate) { return engine::Value{}; },
                   [](bool b) { return engine::Value{b}; }, [](int i) { return engine::Value{i}; },
                   [](float f) { return engine::Value{f}; },
                   [](const std::string& s) { return engine::Value{s}; }},
        a);
}

engine::GameObject* ChildNamed(const engine::GameObject& parent, const std::string& name) {
    for (auto& c : parent.children())
        if (c->name() == name) return c.get();
    return nullptr;
}
}  // namespace

bool ScriptRunner::Fail(int line, const std::string& message) {
    failure_ = scriptName_ + ":" + std::to_string(line) + ": " + message;
    world_.log().Error("script failed: " + failure_);
    return false;
}

engine::GameObject* ScriptRunner::Resolve(const Target& t, int line) {
    engine::GameObject* found = nullptr;
    if (t.kind == Target::Kind::Tag) {
        found = world_.FindWithTag(t.tag);
    } else if (!t.path.empty()) {
        // Names are matched one by one, so a name may hold any character.
        for (engine::Scene* scene : {&world_.activeScene(), &world_.persistentScene()}) {
            for (auto& root : scene->roots()) {
                if (root->name() != t.path[0]) continue;
                engine::GameObject* g = root.get();
                for (std::size_t i = 1; g && i < t.path.size(); ++i)
                    g = ChildNamed(*g, t.path[i]);
                if (g) {
                    found = g;
                    break;
                }
            }
            if (found) break;
        }
    }
    if (!found) Fail(line, "no object " + FormatTarget(t));
    return found;
}

void ScriptRunner::RunFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !quit_; ++i)
        world_.RunFrame(dt_);
}

bool ScriptRunner::Run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        if (quit_) break;
        if (!Execute(c)) return false;
    }
    return true;
}

bool ScriptRunner::Execute(const Command& c) {
    const int line = c.line;
    return std::visit(
        Overloaded{
            [&](const Frames& f) {
                RunFrames(f.count);
                return true;
            },
            [&](const Wait& w) {
                const double end = world_.time().time() + w.seconds;
                std::int64_t frames = 0;
                while (!quit_ && world_.time().time() + 1e-9 < end) {
                    if (++frames > kMaxWaitFrames)
                        return Fail(line, "wait did not end within " +
                                              std::to_string(kMaxWaitFrames) +
                                              " frames (is the time scale near 0? use frames)");
                    world_.RunFrame(dt_);
                }
                return true;
            },
            [&](const Dt& d) {
                dt_ = d.seconds;
                return true;
            },
            [&](const Press& p) {
                auto* go = Resolve(p.target, line);
                if (!go) return false;
                if (pressCheck_)
                    if (std::string why = pressCheck_(*go); !why.empty()) return Fail(line, why);
                world_.input().QueuePress(*go);
                return true;
            },
            [&](const Touch& t) {
                auto* go = Resolve(t.target, line);
                if (go) world_.input().QueueTouch(*go);
                return go != nullptr;
            },
            [&](const Key& k) {
                if (k.action != KeyAction::Up) world_.input().QueueKey(k.name, true);
                if (k.action != KeyAction::Down) world_.input().QueueKey(k.name, false);
                return true;
            },
            [&](const Move& m) {
                world_.input().SetAxis("Horizontal", m.horizontal);
                world_.input().SetAxis("Vertical", m.vertical);
                return true;
            },
            [&](const Drive& d) {
                world_.input().SetAxis("Vertical", d.throttle);
                return true;
            },
            [&](const Steer& s) {
                world_.input().SetAxis("Horizontal", s.steering);
                return true;
            },
            [&](const Brake& b) {
                world_.input().QueueKey("Space", b.on);
                return true;
            },
            [&](const Place& p) {
                auto* go = Resolve(p.target, line);
                if (go) go->transform().setPosition(p.position);
                return go != nullptr;
            },
            [&](const PlaceAt& p) {
                auto* go = Resolve(p.target, line);
                auto* to = go ? Resolve(p.destination, line) : nullptr;
                if (to) go->transform().setPosition(to->transform().position());
                return to != nullptr;
            },
            [&](const Send& s) {
                auto* go = Resolve(s.target, line);
                if (go) world_.SendMessage(*go, s.operation, ToValue(s.argument));
                return go != nullptr;
            },
            [&](const Load& l) {
                world_.scenes().LoadScene(l.scene);
                return true;
            },
            [&](const ExpectLog& e) {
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
                const auto* shown = go->GetComponent<engine::Text>();
                if (!shown) return Fail(line, FormatTarget(e.target) + " has no text");
                if (shown->text == e.text) return true;
                return Fail(line, "expected " + FormatTarget(e.target) + " to show " +
                                      QuoteText(e.text) + ", it shows " + QuoteText(shown->text));
            },
            [&](const ExpectStore& e) {
                auto* store = world_.Service<engine::KeyValueStore>();
                if (!store) return Fail(line, "no store");
                // A get of another type gives the default: two different defaults tell a
                // stored value apart from a type mismatch.
                bool ok = std::visit(
                    Overloaded{[&](int v) {
                                   return store->GetInt(e.key, 0) == v &&
                                          store->GetInt(e.key, 1) == v;
                               },
                               [&](float v) {
                                   return std::fabs(store->GetFloat(e.key, 0.0f) - v) < 1e-6f &&
                                          std::fabs(store->GetFloat(e.key, 1.0f) - v) < 1e-6f;
                               },
                               [&](const std::string& v) {
                                   return store->GetString(e.key, "") == v &&
                                          store->GetString(e.key, "x") == v;
                               }},
                    e.value);
                if (ok) return true;
                return Fail(line, "expected store key \"" + e.key + "\" to hold " +
                                      FormatStoreValue(e.value));
            },
            [&](const StoreSet& s) {
                auto* store = world_.Service<engine::KeyValueStore>();
                if (!store) return Fail(line, "no store");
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
        },
        c.body);
}

}  // namespace runner
