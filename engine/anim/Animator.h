// Plays named states on layers and holds integer, float and boolean parameters. The state
// in use per layer is readable, so tests and the runner can see what a character plays.
// With a controller asset the animator plays only the states the asset lists, poses the
// object and its children with the states' clips (higher layers over lower ones, blended
// over cross-fades) and follows the asset's parameter transitions.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/ClipTarget.h"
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
    // Blends into the state over `duration`, a fraction of the state's clip length; a
    // state without a clip counts as one second long.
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
    // After the frame's updates, so that parameters set in Update switch states at once.
    void LateUpdate() override;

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
    // Finds the objects the asset's tracks move and keeps their poses as the rest pose.
    void BindTargets();
    // Clip ends with a next state, then the asset's transitions.
    void FollowTransitions(double now);
    float Parameter(const std::string& name) const;
    void Pose(double now);

    struct LayerPlay {
        std::string state;
        double enteredAt = 0.0;
        // The state faded out of, while blendEnd lies ahead.
        std::string previous;
        double previousEnteredAt = 0.0;
        double blendStart = 0.0;
        double blendEnd = 0.0;
    };

    std::map<int, LayerPlay> layers_;
    std::shared_ptr<const AnimatorAsset> asset_;
    // One per asset channel; an unbound target (warned about at binding) is skipped.
    std::vector<ClipTarget> targets_;
    std::vector<glm::vec4> rest_;
    std::vector<glm::vec4> pose_;
    std::vector<glm::vec4> from_;
    std::string loaded_;
    bool loadTried_ = false;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace engine
