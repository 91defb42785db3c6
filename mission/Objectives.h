// One row of a level's objective table, stored by value inside the table.
#pragma once

#include <string>

#include "engine/reflect/RecordBuilder.h"

namespace mission {

struct Objectives {
    // The key a finished task is reported by; compared exactly, case-sensitive.
    std::string ObjectiveName;
    std::string ObjectiveDescription;
    // Seconds allowed when the level's timer runs; 0 or less: no time of its own.
    float ObjectiveTime = 0.0f;
    // Not stored with the scene; nothing sets or reads it.
    bool ObjectiveStatus = false;

    static void Describe(engine::RecordBuilder<Objectives>& r) {
        r.field("ObjectiveName", &Objectives::ObjectiveName);
        r.field("ObjectiveDescription", &Objectives::ObjectiveDescription);
        r.field("ObjectiveTime", &Objectives::ObjectiveTime);
        r.field("ObjectiveStatus", &Objectives::ObjectiveStatus).runtime();
    }
};

}  // namespace mission
