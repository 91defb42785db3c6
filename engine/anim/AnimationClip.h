// A keyframed clip: tracks of local position, rotation, scale or colour, each addressed by
// a child path under the object that plays it ("" for that object). Clips come from
// animator controllers (docs/animation.md) and are sampled by ClipSampler, so any player
// of clips reads and plays the same data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale, Color };

// "position", "rotation", "scale", "color".
const char* ClipPropertyName(ClipProperty p);

struct ClipKey {
    float time = 0.0f;
    // Position and scale use xyz; rotation is a unit quaternion (x, y, z, w), written in
    // files as Euler degrees; colour is rgba.
    glm::vec4 value{0.0f};
};

struct ClipTrack {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    // At least one, in strictly increasing time, all within the clip's length.
    std::vector<ClipKey> keys;
};

// Where a file is wrong and how: "clip.tracks[0].keys[1].time", "keys must go forward in time".
struct ClipFault {
    std::string where;
    std::string what;
};

class AnimationClip {
  public:
    // Seconds; more than zero.
    float length = 1.0f;
    bool loop = false;
    std::vector<ClipTrack> tracks;

    // Longest clip a file may give: a day of game time is beyond any scene's use.
    static constexpr float kMaxLength = 86400.0f;

    // Reads a clip object strictly; `at` names it in a fault ("layers[0].states[1].clip").
    static std::optional<ClipFault> Read(const json& j, const std::string& at, AnimationClip& out);
    // A clip file (assets/clips/NAME.json holds one clip object); nothing, with `error` set
    // to "clips/wave.json: tracks[0].keys: ...", when any of it is wrong.
    static std::optional<AnimationClip> Parse(std::string_view text, std::string_view fileName,
                                              std::string* error);
};

}  // namespace engine
