// A test component with a field of every kind the scene format knows, and hooks that
// write to the log so tests can see which objects woke and which operations ran.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/RecordBuilder.h"
#include "engine/ui/Button.h"

namespace scene_test {

class Probe : public engine::Behaviour {
  public:
    enum class Kind { Idle = 0, Walk = 1, Run = 5 };
    // Found by argument-dependent lookup: Probe is the enum's enclosing class.
    friend constexpr auto EnumEntries(Kind*) {
        return std::array{std::pair{"Idle", 0}, std::pair{"Walk", 1}, std::pair{"Run", 5}};
    }

    // A row that refers to objects, with a list of its own inside.
    struct Row {
        std::string label;
        engine::Ref<engine::GameObject> target;
        std::vector<engine::Ref<engine::GameObject>> hits;

        static void Describe(engine::RecordBuilder<Row>& r) {
            r.field("label", &Row::label);
            r.field("target", &Row::target);
            r.field("hits", &Row::hits);
        }
    };

    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    double precise = 0.25;
    std::string label = "default";
    Kind kind = Kind::Idle;
    glm::vec2 uv{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Component> any;
    std::vector<int> numbers;
    std::vector<Row> rows;
    int secret = 0;
    int scratch = 0;

    void Awake() override { world().log().Print("Awake " + gameObject().Path()); }
    void Ping() { world().log().Print("Ping " + gameObject().Path()); }
    void Say(std::string text) { world().log().Print("Say " + text + " " + gameObject().Path()); }

    static void Describe(engine::ClassBuilder<Probe>& c) {
        c.field("flag", &Probe::flag);
        c.field("count", &Probe::count);
        c.field("speed", &Probe::speed);
        c.field("precise", &Probe::precise);
        c.field("label", &Probe::label);
        c.field("kind", &Probe::kind);
        c.field("uv", &Probe::uv);
        c.field("offset", &Probe::offset);
        c.field("tint", &Probe::tint);
        c.field("turn", &Probe::turn);
        c.field("target", &Probe::target);
        c.field("anchor", &Probe::anchor);
        c.field("button", &Probe::button);
        c.field("any", &Probe::any);
        c.field("numbers", &Probe::numbers);
        c.field("rows", &Probe::rows);
        c.field("secret", &Probe::secret).hidden();
        c.field("scratch", &Probe::scratch).runtime();
        c.op("Ping", &Probe::Ping);
        c.op("Say", &Probe::Say);
    }
};

}  // namespace scene_test
