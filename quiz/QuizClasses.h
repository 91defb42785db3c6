// Adds the quiz subsystem's component classes (question sources, the quiz controller, its
// animated screens) to a registry.
#pragma once

namespace engine {
class Registry;
}

namespace quiz {

void RegisterQuizClasses(engine::Registry& registry);

}  // namespace quiz
