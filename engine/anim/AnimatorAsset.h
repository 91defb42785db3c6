// The states an animator may play, per layer, read from assets/animators/NAME.json (the
// format is in docs/animation.md). Parsing is strict: any fault refuses the whole file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct AnimatorAssetResult;

class AnimatorAsset {
  public:
    struct Layer {
        int index = 0;
        std::string name;
        // "" when the layer starts in no state.
        std::string defaultState;
        std::vector<std::string> states;
        // An integer parameter the layer follows, with the state each value plays; empty
        // when the layer plays only what code asks for.
        std::string parameter;
        std::map<int, std::string> values;
    };
    // Where a state puts a child of the animator's object (a door's panel), reached over
    // `seconds` of game time from wherever the child was when the state began.
    struct Pose {
        std::string state;
        std::string child;
        std::optional<glm::vec3> position;
        // Euler angles in degrees, as scenes give them.
        std::optional<glm::vec3> rotation;
        float seconds = 0.0f;
    };

    // Layer numbers an asset may use; the game's characters use 0 to 5.
    static constexpr int kMaxLayer = 31;

    static AnimatorAssetResult Parse(std::string_view text, std::string_view fileName);

    // Sorted by index.
    const std::vector<Layer>& layers() const { return layers_; }
    const Layer* FindLayer(int index) const;
    const std::vector<Pose>& poses() const { return poses_; }
    bool Has(int layer, const std::string& state) const;
    // The lowest layer that holds the state, or -1.
    int LayerOf(const std::string& state) const;

  private:
    std::vector<Layer> layers_;
    std::vector<Pose> poses_;
};

struct AnimatorAssetResult {
    std::optional<AnimatorAsset> asset;
    // "animators/player.json: layers[1].states[0]: expected a string, got an integer"
    std::string error;
};

}  // namespace engine
