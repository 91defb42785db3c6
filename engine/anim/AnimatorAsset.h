// The states an animator may play, per layer, with the clips they play and the parameter
// tests that switch them, read from assets/animators/NAME.json (the format is in
// docs/animation.md). Parsing is strict: any fault refuses the whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorAssetResult;

class AnimatorAsset {
  public:
    // What a state plays; a state without a clip leaves the pose to the layers under it.
    struct Motion {
        std::optional<AnimationClip> clip;
        // The asset's channel of each of the clip's tracks.
        std::vector<int> channels;
        // Where a clip that does not loop goes when it ends ("" to stay), over `nextFade` s.
        std::string next;
        float nextFade = 0.25f;
    };

    // A switch to `to` while a parameter passes a test.
    struct Transition {
        enum class Test { Greater, Less, Equals };
        // "" for any state but `to`.
        std::string from;
        std::string to;
        std::string parameter;
        Test test = Test::Greater;
        // Booleans compare as 0 and 1.
        double threshold = 0.0;
        float fade = 0.25f;
    };

    struct Layer {
        int index = 0;
        std::string name;
        // "" when the layer starts in no state.
        std::string defaultState;
        std::vector<std::string> states;
        // One per state, in the order of `states`.
        std::vector<Motion> motions;
        // Tried in order; the first that applies switches the layer.
        std::vector<Transition> transitions;

        // The state's position in `states`, or -1.
        int StateIndex(const std::string& state) const;

        std::unordered_map<std::string, int> stateIndex;
    };

    // An animated property of an object, shared by every clip of the asset that drives it.
    struct Channel {
        std::string path;
        ClipProperty property = ClipProperty::Position;
    };

    // Layer numbers an asset may use; the game's characters use 0 to 5.
    static constexpr int kMaxLayer = 31;

    static AnimatorAssetResult Parse(std::string_view text, std::string_view fileName);

    // Sorted by index.
    const std::vector<Layer>& layers() const { return layers_; }
    const Layer* FindLayer(int index) const;
    bool Has(int layer, const std::string& state) const;
    // The lowest layer that holds the state, or -1.
    int LayerOf(const std::string& state) const;
    const std::vector<Channel>& channels() const { return channels_; }

  private:
    std::vector<Layer> layers_;
    std::vector<Channel> channels_;
};

struct AnimatorAssetResult {
    std::optional<AnimatorAsset> asset;
    // "animators/player.json: layers[1].states[0]: expected a string, got an integer"
    std::string error;
};

}  // namespace engine
