/*
 * Prints the component's text at start and on a timer that calls Print by name.
 */
#include "engine/debug/DebugLog.h"

namespace engine {

void DebugLog::Start() {
    if (onStart) Print();
    if (repeatEvery > 0) InvokeRepeating("Print", repeatEvery, repeatEvery);
}

void DebugLog::Print() {
    print(text);
}

void DebugLog::PrintText(std::string line) {
    print(line);
}

}  // namespace engine
