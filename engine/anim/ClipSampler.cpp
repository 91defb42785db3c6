/*
 * Turns play time into values and keeps no state. ClipTime maps elapsed seconds to a clip time,
 * Sample finds the two keys around that time, and Blend mixes them by the kind of property.
 */
#include "engine/anim/ClipSampler.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// Keys store x, y, z, w, but the glm constructor takes w first.
glm::quat Quat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

glm::vec4 Vec(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

}  // namespace

float ClipSampler::ClipTime(const AnimationClip& clip, double elapsed) {
    // Written as a negation so that NaN gives 0 too.
    if (!(elapsed > 0.0)) return 0.0f;
    const double length = clip.length;
    if (!clip.loop) return static_cast<float>(std::min(elapsed, length));
    // A 2 s loop is at 1 s after 5 s, and back at 0 after exactly 2 s.
    return static_cast<float>(std::fmod(elapsed, length));
}

bool ClipSampler::Finished(const AnimationClip& clip, double elapsed) {
    return !clip.loop && elapsed >= static_cast<double>(clip.length);
}

glm::vec4 ClipSampler::Sample(const ClipTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return glm::vec4(0.0f);
    // These two returns ensure that the search below has a key on both sides. With keys at 0, 1
    // and 3, time 1.5 lies between 1 and 3 with weight 0.25.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; keys are strictly increasing, so the span is never empty.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const ClipKey& k) { return t < k.time; });
    const ClipKey& b = *after;
    const ClipKey& a = *(after - 1);
    const float w = (time - a.time) / (b.time - a.time);
    return Blend(track.property, a.value, b.value, w);
}

glm::vec4 ClipSampler::Blend(ClipProperty property, const glm::vec4& from, const glm::vec4& to,
                             float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (property != ClipProperty::Rotation) return glm::mix(from, to, w);
    return Vec(glm::normalize(glm::slerp(Quat(from), Quat(to), w)));
}

}  // namespace engine
