/*
 * Turns the JSON text of a clip into checked tracks and keys, or into one fault that says where
 * and why. Parse reads the text and hands the object to Read, which goes down through tracks, keys
 * and values, each level adding its own step to the place named in a fault. The first fault stops
 * the reading and is passed straight up. What was filled in by then is incomplete, so Parse gives
 * out a clip only when the whole of it was accepted.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <set>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/JsonReader.h"

namespace engine {

namespace {

// A clip nests tracks, keys and values; deeper is a hostile file, cheap to refuse.
constexpr int kMaxClipDepth = 8;

// Beyond this a value is a typing error, and blends of such values would overflow a float.
constexpr double kMaxValue = 1e6;

// Checks the value as well as the JSON type, so the range tests that follow never meet a NaN or an
// infinity.
bool IsNumber(const json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

// A list of `n` finite numbers.
std::optional<ClipFault> ReadNumbers(const json& j, const std::string& at, std::size_t n,
                                     glm::vec4& out) {
    // The length must match exactly: a position with four numbers is refused, not cut to three.
    if (!j.is_array() || j.size() != n)
        return ClipFault{
            at, "expected a list of " + std::to_string(n) + " numbers, got " +
                    (j.is_array() ? "a list of " + std::to_string(j.size()) : JsonTypeName(j))};
    for (std::size_t i = 0; i < n; ++i) {
        const std::string item = at + "[" + std::to_string(i) + "]";
        if (!IsNumber(j[i])) return ClipFault{item, "expected a number, got " + JsonTypeName(j[i])};
        // Both limits are themselves allowed. The test is made on the double, before the value is
        // narrowed to a float.
        if (std::abs(j[i].get<double>()) > kMaxValue)
            return ClipFault{item, "a value lies within -1000000 and 1000000"};
        // Components past `n` keep what the caller put there, and those before a bad item are
        // already written when the fault is returned.
        out[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    return std::nullopt;
}

std::optional<ClipFault> ReadValue(const json& j, const std::string& at, ClipProperty p,
                                   glm::vec4& out) {
    // Colour takes four numbers and is stored as written; nothing here holds it within 0 to 1.
    if (p == ClipProperty::Color) return ReadNumbers(j, at, 4, out);
    glm::vec4 v(0.0f);
    if (auto fault = ReadNumbers(j, at, 3, v)) return fault;
    if (p == ClipProperty::Rotation) {
        // The angles are turned to radians and then to a quaternion. Its parts are copied by name,
        // so the stored order is x, y, z, w whatever order glm uses. Degrees (0, 90, 0) become
        // about (0, 0.707, 0, 0.707).
        const glm::quat q(glm::radians(glm::vec3(v)));
        out = glm::vec4(q.x, q.y, q.z, q.w);
    } else {
        out = glm::vec4(glm::vec3(v), 0.0f);
    }
    return std::nullopt;
}

std::optional<ClipFault> ReadKey(const json& j, const std::string& at, ClipProperty p,
                                 ClipKey& out) {
    if (!j.is_object()) return ClipFault{at, "expected an object, got " + JsonTypeName(j)};
    // Pointers into `j` are collected first, so the two keys may come in either order and a
    // missing one shows as null. An unknown key is a fault, which brings a misspelt name to light
    // instead of ignoring it.
    const json* time = nullptr;
    const json* value = nullptr;
    for (const auto& [key, v] : j.items()) {
        if (key == "time")
            time = &v;
        else if (key == "value")
            value = &v;
        else
            return ClipFault{at + "." + key, "unknown key (expected time or value)"};
    }
    if (!time) return ClipFault{at, "missing \"time\""};
    if (!value) return ClipFault{at, "missing \"value\""};
    if (!IsNumber(*time))
        return ClipFault{at + ".time", "expected a number, got " + JsonTypeName(*time)};
    // Range and order are left to ReadTrack, which knows the clip's length and the key before this
    // one.
    out.time = time->get<float>();
    return ReadValue(*value, at + ".value", p, out.value);
}

std::optional<ClipFault> ReadTrack(const json& j, const std::string& at, float length,
                                   ClipTrack& out) {
    if (!j.is_object()) return ClipFault{at, "expected an object, got " + JsonTypeName(j)};
    const json* path = nullptr;
    const json* property = nullptr;
    const json* keys = nullptr;
    for (const auto& [key, v] : j.items()) {
        if (key == "path")
            path = &v;
        else if (key == "property")
            property = &v;
        else if (key == "keys")
            keys = &v;
        else
            return ClipFault{at + "." + key, "unknown key (expected path, property or keys)"};
    }
    if (!path) return ClipFault{at, "missing \"path\""};
    if (!property) return ClipFault{at, "missing \"property\""};
    if (!keys) return ClipFault{at, "missing \"keys\""};
    if (!path->is_string())
        return ClipFault{at + ".path", "expected a string, got " + JsonTypeName(*path)};
    out.path = path->get<std::string>();
    if (!property->is_string())
        return ClipFault{at + ".property", "expected a string, got " + JsonTypeName(*property)};
    // The property has to be settled before the keys are read, because it decides how many numbers
    // a value has and how they are converted.
    const std::string name = property->get<std::string>();
    bool known = false;
    // Names are compared with ClipPropertyName, so reading and fault messages share one spelling.
    // The match is exact: "Position" is refused. A new property must be added to this list as well
    // as to the enum and the switch.
    for (ClipProperty p :
         {ClipProperty::Position, ClipProperty::Rotation, ClipProperty::Scale, ClipProperty::Color})
        if (name == ClipPropertyName(p)) {
            out.property = p;
            known = true;
        }
    if (!known)
        return ClipFault{at + ".property", "\"" + name +
                                               "\" is not a property (expected position, "
                                               "rotation, scale or color)"};
    if (!keys->is_array() || keys->empty())
        return ClipFault{at + ".keys", keys->is_array()
                                           ? "a track needs at least one key"
                                           : "expected a list of keys, got " + JsonTypeName(*keys)};
    out.keys.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string item = at + ".keys[" + std::to_string(i) + "]";
        ClipKey k;
        if (auto fault = ReadKey((*keys)[i], item, out.property, k)) return fault;
        // Both ends are included, so a 2 s clip may have keys at 0 and at 2.
        if (k.time < 0.0f || k.time > length)
            return ClipFault{item + ".time", "key time " + std::to_string(k.time) +
                                                 " is outside the clip's 0 to " +
                                                 std::to_string(length) + " s"};
        // Equal times are refused too, so neighbouring keys always have a gap above zero. Times 0,
        // 0.5, 0.5 fail at keys[2]. The comparison is between floats, so times that differ by less
        // than a float can show count as equal.
        if (!out.keys.empty() && !(k.time > out.keys.back().time))
            return ClipFault{item + ".time", "keys must go forward in time"};
        out.keys.push_back(k);
    }
    return std::nullopt;
}

}  // namespace

const char* ClipPropertyName(ClipProperty p) {
    switch (p) {
        case ClipProperty::Position:
            return "position";
        case ClipProperty::Rotation:
            return "rotation";
        case ClipProperty::Scale:
            return "scale";
        case ClipProperty::Color:
            return "color";
    }
    // Reached only by a value outside the enum, since each named property returns above.
    return "?";
}

// Expects a newly made clip in `out`: tracks are added to those already there, and a file without
// "loop" leaves that field as it was.
std::optional<ClipFault> AnimationClip::Read(const json& j, const std::string& at,
                                             AnimationClip& out) {
    if (!j.is_object()) return ClipFault{at, "expected an object, got " + JsonTypeName(j)};
    const json* length = nullptr;
    const json* tracks = nullptr;
    for (const auto& [key, v] : j.items()) {
        const std::string where = at + "." + key;
        if (key == "length") {
            length = &v;
        } else if (key == "loop") {
            if (!v.is_boolean())
                return ClipFault{where, "expected true or false, got " + JsonTypeName(v)};
            out.loop = v.get<bool>();
        } else if (key == "tracks") {
            tracks = &v;
        } else {
            return ClipFault{where, "unknown key (expected length, loop or tracks)"};
        }
    }
    // Length is checked after the loop and before the tracks, whatever their order in the file,
    // because ReadTrack measures key times against it.
    if (!length) return ClipFault{at, "missing \"length\""};
    if (!IsNumber(*length))
        return ClipFault{at + ".length", "expected a number, got " + JsonTypeName(*length)};
    const double seconds = length->get<double>();
    // The first test is negated so that anything not above zero fails. Exactly 86400 is accepted.
    if (!(seconds > 0.0) || seconds > kMaxLength)
        return ClipFault{at + ".length", "a clip lasts more than 0 and at most " +
                                             std::to_string(static_cast<int>(kMaxLength)) + " s"};
    out.length = static_cast<float>(seconds);
    if (!tracks) return ClipFault{at, "missing \"tracks\""};
    if (!tracks->is_array())
        return ClipFault{at + ".tracks", "expected a list of tracks, got " + JsonTypeName(*tracks)};
    // Two tracks driving one property of one object would fight; the file is refused.
    std::set<std::pair<std::string, int>> seen;
    // An empty list passes, giving a clip that has a length but moves nothing.
    out.tracks.reserve(tracks->size());
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const std::string item = at + ".tracks[" + std::to_string(i) + "]";
        ClipTrack track;
        if (auto fault = ReadTrack((*tracks)[i], item, out.length, track)) return fault;
        // The pair of path and property must be new: one object may have a position and a rotation
        // track, but not two positions. This comes before the move below, which empties
        // track.path.
        if (!seen.emplace(track.path, static_cast<int>(track.property)).second)
            return ClipFault{item, "a second " + std::string(ClipPropertyName(track.property)) +
                                       " track for \"" + track.path + "\""};
        out.tracks.push_back(std::move(track));
    }
    return std::nullopt;
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view fileName,
                                                  std::string* error) {
    // The reader is given the file name itself, so its error is passed on unchanged, while faults
    // from Read get the name put in front.
    JsonReadResult parsed = JsonReader(kMaxClipDepth).Parse(text, fileName);
    if (!parsed.ok) {
        if (error) *error = parsed.error;
        return std::nullopt;
    }
    AnimationClip clip;
    // Starting from an empty place, a fault in the length is named ".length" and one in the clip
    // object itself is named "". The second kind is reported with just the file name and the
    // reason.
    if (auto fault = Read(parsed.value, "", clip)) {
        // Read names places from the clip object down: ".tracks[0]" reads as "tracks[0]".
        std::string where = fault->where;
        if (!where.empty() && where.front() == '.') where.erase(0, 1);
        if (error)
            *error =
                std::string(fileName) + ": " + (where.empty() ? "" : where + ": ") + fault->what;
        return std::nullopt;
    }
    return clip;
}

}  // namespace engine
