/*
 * Reads and overwrites rows of the objective table by index. The two text getters share one
 * bounds-checked lookup, while the time getter checks for itself because a row can exist and still
 * have no usable time.
 */
#include "mission/ObjectiveManager.h"

#include "engine/core/IndexError.h"

namespace mission {

// The pointer aims into the vector's storage, so callers copy the text out at once and never keep
// it.
const Objectives* ObjectiveManager::Row(int index) const {
    if (index < 0)
        throw engine::IndexError("Index was out of range: objective " + std::to_string(index));
    // The negative check must come first: cast to size_t, -1 would become a huge index and pass
    // for a missing row.
    if (static_cast<std::size_t>(index) >= objectives.size()) {
        print("No Objective Found");
        return nullptr;
    }
    return &objectives[static_cast<std::size_t>(index)];
}

std::string ObjectiveManager::getObjectiveName(int ObjectiveValue) const {
    const Objectives* row = Row(ObjectiveValue);
    return row ? row->ObjectiveName : std::string();
}

std::string ObjectiveManager::getObjectiveDescription(int ObjectiveValue) const {
    const Objectives* row = Row(ObjectiveValue);
    return row ? row->ObjectiveDescription : std::string();
}

float ObjectiveManager::getObjectiveTime(int ObjectiveValue) const {
    if (ObjectiveValue < 0)
        throw engine::IndexError("Index was out of range: objective " +
                                 std::to_string(ObjectiveValue));
    if (static_cast<std::size_t>(ObjectiveValue) < objectives.size()) {
        float t = objectives[static_cast<std::size_t>(ObjectiveValue)].ObjectiveTime;
        // With times 30 and 0, index 0 returns 30, while index 1 falls through to the log line
        // like index 2.
        if (t > 0) return t;
    }
    print("No Objective Found");
    return 0.0f;
}

void ObjectiveManager::setObjective(int ObjectiveValue, std::string Name, std::string Descrition,
                                    float time) {
    Objectives& row = engine::At(objectives, ObjectiveValue);
    row.ObjectiveName = std::move(Name);
    row.ObjectiveDescription = std::move(Descrition);
    row.ObjectiveTime = time;
}

int ObjectiveManager::getObjectivesCount() const {
    return static_cast<int>(objectives.size());
}

}  // namespace mission
