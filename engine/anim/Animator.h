// Plays named states on layers and holds integer, float and boolean parameters. The state
// in use per layer is readable, so tests and the runner can see what a character plays.
// With a controller asset the animator plays only the states the asset lists.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Animator : public Behaviour {
  public:
    // "player" for assets/animators/player.json (docs/animation.md). Empty, or an asset
    // that cannot be used: any state name is accepted.
    std::string controller;
    // The state each layer starts in, layer 0 first; "" takes the asset's default.
    std::vector<std::string> defaultStates;

    // A state the controller does not list on that layer is refused with a warning and
    // the layer keeps its state. A negative layer means the lowest layer that has it.
    void Play(const std::string& state, int layer = 0);
    // Blends into the state over `duration`, a fraction of the state's length; assets
    // give no lengths, so a state counts as one second long.
    void CrossFade(const std::string& state, float duration, int layer = 0);
    // Blends over `seconds` of game time. The target is the layer's state at once.
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = 0);
    // The state that the layer plays (the target while blending), or "" when none.
    std::string CurrentState(int layer = 0) const;
    // True while a cross-fade into the layer's state runs.
    bool IsInTransition(int layer = 0) const;
    // The asset in use, or null (no controller, or a bad one).
    const AnimatorAsset* asset() const { return asset_.get(); }

    void SetInteger(const std::string& name, int v) { ints_[name] = v; }
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;

    void Awake() override;
    // Layers that follow a parameter switch with it; posed children move to their state's
    // pose. Nothing to do for an asset without either.
    void Update() override;

    static void Describe(ClassBuilder<Animator>& c) {
        c.field("controller", &Animator::controller);
        c.field("defaultStates", &Animator::defaultStates);
        c.op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::PlayOnBase));
    }

  private:
    void PlayOnBase(const std::string& state) { Play(state, 0); }
    // Reads the asset when `controller` names another one than the one read.
    void LoadController();
    // The layer the state goes to, or nullopt (warned) when the asset refuses it.
    std::optional<int> Accept(const std::string& state, int layer, const char* how);
    bool Switch(const std::string& state, int layer, double blendSeconds, const char* how);

    // A running move of a posed child: where it set out from, and when.
    struct PoseRun {
        glm::vec3 fromPosition{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        double startedAt = -1.0;
        bool done = false;
    };
    void FollowParameters();
    void MovePosedChildren();

    std::map<int, std::string> states_;
    // Game time each layer last switched state.
    std::map<int, double> switchedAt_;
    std::vector<PoseRun> poseRuns_;
    // Game time at which each layer's blend ends.
    std::map<int, double> blendEnds_;
    std::shared_ptr<const AnimatorAsset> asset_;
    std::string loaded_;
    bool loadTried_ = false;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace engine
