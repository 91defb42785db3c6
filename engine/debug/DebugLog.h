// Writes a line to the log on start, on a repeating timer or when its Print operation is
// called (by a button, a message or a delayed call). For examples and for checking scenes.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class DebugLog : public Behaviour {
  public:
    std::string text;
    bool onStart = false;
    // Seconds of game time between lines; 0: no timer.
    float repeatEvery = 0.0f;

    void Start() override;
    void Print();
    void PrintText(std::string line);

    static void Describe(ClassBuilder<DebugLog>& c) {
        c.field("text", &DebugLog::text);
        c.field("onStart", &DebugLog::onStart).tooltip("write the text when the scene starts");
        c.field("repeatEvery", &DebugLog::repeatEvery).tooltip("seconds between lines; 0: none");
        c.op("Print", &DebugLog::Print);
        c.op("PrintText", &DebugLog::PrintText);
    }
};

}  // namespace engine
