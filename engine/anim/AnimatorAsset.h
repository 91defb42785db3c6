// The states an animator may play, per layer, read from assets/animators/NAME.json (the
// format is in docs/animation.md). Parsing is strict: any fault refuses the whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  private:
    std::vector<Layer> layers_;
};

struct AnimatorAssetResult {
    std::optional<AnimatorAsset> asset;
    // "animators/player.json: layers[1].states[0]: expected a string, got an integer"
    std::string error;
};

}  // namespace engine
