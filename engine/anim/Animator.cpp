#include "engine/anim/Animator.h"

namespace engine {

namespace {

// A negative layer means "the layer that has the state"; without state assets that is
// the base layer.
int LayerOf(int layer) {
    return layer < 0 ? 0 : layer;
}

template <class Map>
auto ValueOr(const Map& m, const typename Map::key_type& key, typename Map::mapped_type fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
}

}  // namespace

void Animator::Play(const std::string& state, int layer) {
    states_[LayerOf(layer)] = state;
}

// Without a blend to show, a cross-fade switches at once, so that the new state is what
// the layer reports straight after the call.
void Animator::CrossFade(const std::string& state, float duration, int layer) {
    (void)duration;
    Play(state, layer);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer) {
    (void)seconds;
    Play(state, layer);
}

std::string Animator::CurrentState(int layer) const {
    return ValueOr(states_, LayerOf(layer), std::string());
}

int Animator::GetInteger(const std::string& name) const {
    return ValueOr(ints_, name, 0);
}

float Animator::GetFloat(const std::string& name) const {
    return ValueOr(floats_, name, 0.0f);
}

bool Animator::GetBool(const std::string& name) const {
    return ValueOr(bools_, name, false);
}

void Animator::Awake() {
    // The first activation binds the layers to their defaults; what was played on the
    // object before it ever woke is dropped, as a rebind would.
    states_.clear();
    for (std::size_t i = 0; i < defaultStates.size(); ++i)
        if (!defaultStates[i].empty()) states_[static_cast<int>(i)] = defaultStates[i];
}

}  // namespace engine
