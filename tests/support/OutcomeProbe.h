// Stands in for the game manager where a test only needs to see which outcome a level
// asked for, and how often.
#pragma once

#include "mission/LevelManager.h"

namespace testing_support {

class OutcomeProbe : public mission::GameManagerBase {
  public:
    int successes = 0;
    int fails = 0;
    void onSuccess() override {
        ++successes;
        outcomeReported = true;
    }
    void onFail() override {
        ++fails;
        outcomeReported = true;
    }
};

}  // namespace testing_support
