// A level's objective table. Indexes count from 0; an index past the last row is not an
// error (the getters log "No Objective Found" and return a default), a negative one is.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "mission/Objectives.h"

namespace mission {

class ObjectiveManager : public engine::Behaviour {
  public:
    std::vector<Objectives> objectives;

    std::string getObjectiveName(int ObjectiveValue) const;
    std::string getObjectiveDescription(int ObjectiveValue) const;
    // A row whose time is 0 or less counts as missing, log line included.
    float getObjectiveTime(int ObjectiveValue) const;
    // Overwrites name, description and time of an existing row; the table never grows.
    void setObjective(int ObjectiveValue, std::string Name, std::string Descrition, float time);
    int getObjectivesCount() const;

    static void Describe(engine::ClassBuilder<ObjectiveManager>& c) {
        c.field("objectives", &ObjectiveManager::objectives).heading("Objective");
        c.op("getObjectivesCount", &ObjectiveManager::getObjectivesCount);
    }

  private:
    const Objectives* Row(int index) const;
};

}  // namespace mission
