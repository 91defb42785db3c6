/*
 * Gives tests operations with several argument types, and a registry that holds the probe beside
 * the game's classes.
 */
#include "tests/support/ValueProbe.h"

#include "app/runner/Game.h"

namespace testing_support {

std::string ValueProbe::Join(std::vector<std::string> parts, std::string separator) {
    std::string out;
    // The separator goes before each part but the first: "a", "b" with "-" give "a-b", and no
    // parts give an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i > 0 ? separator : "") + parts[i];
    return out;
}

void ValueProbe::Aim(glm::vec3 at, engine::GameObject* who) {
    offset = at;
    target = engine::Ref<engine::GameObject>(who);
}

const engine::Registry& ValueProbe::Classes() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        runner::Game::RegisterClasses(r);
        r.Add<ValueProbe>("test::ValueProbe");
        return r;
    }();
    return registry;
}

}  // namespace testing_support
