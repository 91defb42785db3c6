// Plays named states on layers and holds integer, float and boolean parameters. The state
// in use per layer is readable, so tests and the runner can see what a character plays.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Animator : public Behaviour {
  public:
    // The animator asset that lists the states ("anim/player"); may be empty.
    std::string controller;
    // The state each layer starts in; layer 0 first.
    std::vector<std::string> defaultStates;

    void Play(const std::string& state, int layer = 0);
    // Blends into the state over `duration` (a fraction of the state's length).
    void CrossFade(const std::string& state, float duration, int layer = 0);
    // Blends over `seconds` of game time.
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = 0);
    // The state that the layer plays, or "" when none.
    std::string CurrentState(int layer = 0) const;

    void SetInteger(const std::string& name, int v) { ints_[name] = v; }
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;

    void Awake() override;

    static void Describe(ClassBuilder<Animator>& c) {
        c.field("controller", &Animator::controller);
        c.field("defaultStates", &Animator::defaultStates);
        c.op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::PlayOnBase));
    }

  private:
    void PlayOnBase(const std::string& state) { Play(state, 0); }
    std::map<int, std::string> states_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace engine
