// Where a recorded run began, read from the `start` lines at the top of its script: the
// scene, the adverts and what the store held. The headless runner starts the replay from
// there, on a store in memory, so that it sees what the recorded run saw and never
// touches the player's own store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/Game.h"
#include "app/runner/Script.h"

namespace runner {

class RecordingStart {
  public:
    // Nothing when the script has no `start scene` line.
    static std::optional<RecordingStart> Of(const std::vector<Command>& commands);

    const std::string& scene() const { return scene_; }
    std::optional<std::uint64_t> seed() const { return seed_; }
    // A store in memory holding the recorded values, and the recorded adverts.
    void ApplyTo(Game::Options& options) const;

  private:
    std::string scene_;
    bool houseAds_ = true;
    std::optional<std::uint64_t> seed_;
    std::vector<std::pair<std::string, StoreValue>> store_;
};

}  // namespace runner
