/*
 * Folds a script's start commands into one value, which ApplyTo then turns into game options. The
 * seed is not among those options; callers read it through seed().
 */
#include "app/runner/RecordingStart.h"

#include "engine/store/KeyValueStore.h"

namespace runner {

std::optional<RecordingStart> RecordingStart::Of(const std::vector<Command>& commands) {
    RecordingStart start;
    bool found = false;
    for (const Command& c : commands) {
        // The whole list is scanned. A repeated scene, advert or seed line replaces the earlier
        // one, while store lines add up in script order.
        if (const auto* scene = std::get_if<StartScene>(&c.body)) {
            start.scene_ = scene->scene;
            found = true;
        } else if (const auto* ads = std::get_if<StartAds>(&c.body)) {
            start.houseAds_ = ads->house;
        } else if (const auto* seed = std::get_if<StartSeed>(&c.body)) {
            start.seed_ = seed->value;
        } else if (const auto* stored = std::get_if<StartStore>(&c.body)) {
            start.store_.emplace_back(stored->key, stored->value);
        }
    }
    if (!found) return std::nullopt;
    return start;
}

void RecordingStart::ApplyTo(Game::Options& options) const {
    options.memoryStore = true;
    options.storePath.clear();
    options.ads = houseAds_ ? Game::Options::Ads::House : Game::Options::Ads::Off;
    options.adsFromStore = false;
    // The callback captures this copy by value, so it stays usable after the RecordingStart is
    // gone.
    const auto values = store_;
    options.prepareStore = [values](engine::KeyValueStore& store) {
        // Script order is kept, so for a repeated key the later value is set last.
        for (const auto& [key, value] : values) {
            if (const int* i = std::get_if<int>(&value))
                store.SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value))
                store.SetFloat(key, *f);
            else
                store.SetString(key, std::get<std::string>(value));
        }
    };
}

}  // namespace runner
