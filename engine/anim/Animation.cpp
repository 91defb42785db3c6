/*
 * Reads named clips when they are first needed, keeps a playback state for each, and writes
 * sampled values onto the bound objects once a frame. Play, State and GetClip look a name up
 * through Find, which loads before it searches, so they work even before Awake has run. Starting
 * and stopping change states and the queue; the pose is written by LateUpdate, which advances
 * time, and by Sample, which does not. Both apply enabled states in the order they were last
 * started, so a later one lies over an earlier one.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/AssetFileRead.h"
#include "engine/anim/ClipSampler.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// A clip file as read once per assets folder for every component that names it.
struct ClipFile {
    std::shared_ptr<const AnimationClip> clip;
    // Set when there is no clip: why, and whether the file is simply not there.
    std::string error;
    bool missing = false;
};

// A failure comes back as a value and is not logged here, so that each component sharing the
// result can report it under its own object's path.
ClipFile ReadClip(const AssetFiles& files, const std::string& file) {
    ClipFile out;
    AssetFileRead read = AssetFileRead::From(files, file);
    if (!read.text) {
        out.missing = read.missing;
        out.error = std::move(read.error);
        return out;
    }
    if (auto clip = AnimationClip::Parse(*read.text, file, &out.error))
        out.clip = std::make_shared<const AnimationClip>(std::move(*clip));
    return out;
}

// Ends of a clip are met within this, so a sum of frame times lands on them.
constexpr float kTimeEpsilon = 1e-5f;

}  // namespace

// The name is the key, not the text, so one name gives one warning whatever the reason. Load puts
// a refused clip's name in the same set, which keeps Find from adding "no clip" after the file's
// own error.
void Animation::WarnOnce(const std::string& name, const std::string& text) {
    if (!warned_.insert(name).second) return;
    world().log().Warning("Animation on '" + gameObject().Path() + "': " + text);
}

void Animation::Load() {
    auto read = [this](const std::string& name) {
        // The name is marked before the file is read, so a failed read is not tried again on the
        // next call. It also drops a default clip that `clips` lists a second time.
        if (name.empty() || !read_.insert(name).second) return;
        const std::string file = "clips/" + name + ".json";
        const std::shared_ptr<const ClipFile> got = world().scenes().Cached<ClipFile>(
            file, [&file](const AssetFiles& files) { return ReadClip(files, file); });
        if (!got->clip) {
            // A scene may name a clip before it is written: that is a warning; a file that
            // is there but wrong is an error. Either way the rest of the component plays.
            warned_.insert(name);
            world().log().Write(
                got->missing ? LogLevel::Warning : LogLevel::Error,
                "Animation on '" + gameObject().Path() + "': clip \"" + name + "\": " + got->error);
            return;
        }
        // Length and loop are copied into the state because the clip is shared and const: changing
        // them on a state touches this component alone.
        Held& held = held_.emplace_back();
        held.clip = got->clip;
        held.state.name = name;
        held.state.length = got->clip->length;
        held.state.loop = got->clip->loop;
        std::set<std::string> missing;
        for (const ClipTrack& track : got->clip->tracks) {
            std::string why;
            // A target is pushed even when binding fails, because Apply pairs targets[k] with
            // tracks[k]; leaving one out would shift all the later tracks onto the wrong objects.
            held.targets.push_back(
                ClipTarget::Bind(gameObject(), track.path, track.property, &why));
            // Once per path: the other tracks still play.
            if (!held.targets.back().valid() && missing.insert(track.path).second)
                world().log().Warning("Animation on '" + gameObject().Path() + "': clip \"" + name +
                                      "\": " + why + "; its tracks are skipped");
        }
    };
    read(clip);
    for (const std::string& name : clips)
        read(name);
}

Animation::Held* Animation::Find(const std::string& name) {
    // Loading again is cheap once the names are in read_, and it picks up names added to `clips`
    // since the last call.
    Load();
    for (Held& held : held_)
        if (held.state.name == name) return &held;
    WarnOnce(name, "no clip \"" + name + "\"");
    return nullptr;
}

void Animation::Begin(Held& held) {
    AnimationState& s = held.state;
    // A state that is already enabled keeps its time. Otherwise a 2 s clip starts at 0, or at 2
    // when its speed is -1.
    if (!s.enabled) s.time = s.speed < 0.0f ? s.length : 0.0f;
    s.enabled = true;
    // Counts up from 1, so -1 marks a state that was never started and no two starts share a
    // number.
    held.playedAt = ++plays_;
}

void Animation::Play() {
    if (clip.empty()) return WarnOnce("", "no default clip to play");
    Play(clip);
}

void Animation::Play(const std::string& name) {
    // Looked up before anything is changed: an unknown name leaves the playing clip and the queue
    // as they were.
    Held* held = Find(name);
    if (!held) return;
    queue_.clear();
    for (Held& other : held_)
        if (&other != held && other.state.enabled) {
            other.state.enabled = false;
            other.state.time = 0.0f;
        }
    Begin(*held);
}

void Animation::PlayQueued(const std::string& name) {
    // Names that are not held are turned away here, so they are warned about at the call and not
    // when their turn comes.
    if (!Find(name)) return;
    if (!IsPlaying())
        Play(name);
    else
        queue_.push_back(name);
}

void Animation::Stop() {
    queue_.clear();
    for (Held& held : held_) {
        held.state.enabled = false;
        held.state.time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    // Drops every queued copy of the name and leaves the other names waiting.
    std::erase(queue_, name);
    if (Held* held = Find(name)) {
        held->state.enabled = false;
        held->state.time = 0.0f;
    }
}

bool Animation::IsPlaying() const {
    return std::any_of(held_.begin(), held_.end(), [](const Held& h) { return h.state.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.state.enabled && h.state.name == name; });
}

AnimationState* Animation::State(const std::string& name) {
    Held* held = Find(name);
    return held ? &held->state : nullptr;
}

AnimationState& Animation::operator[](const std::string& name) {
    if (AnimationState* s = State(name)) return *s;
    // The one spare is reset on each miss, so values set through an earlier miss are lost and both
    // references see the same object.
    spare_ = {};
    spare_.name = name;
    return spare_;
}

const AnimationClip* Animation::GetClip(const std::string& name) {
    Held* held = Find(name);
    return held ? held->clip.get() : nullptr;
}

float Animation::ClipLength(const std::string& name) {
    const AnimationClip* c = GetClip(name);
    return c ? c->length : 0.0f;
}

void Animation::Apply(const Held& held) const {
    const AnimationState& s = held.state;
    // Written as a negated test so that a NaN weight is skipped along with zero and negative ones.
    if (!(s.weight > 0.0f)) return;
    // Code may set any time by hand, so it is brought into the clip's range for sampling while the
    // state itself stays as set.
    const float t = std::isfinite(s.time) ? std::clamp(s.time, 0.0f, s.length) : 0.0f;
    const auto& tracks = held.clip->tracks;
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        const ClipTarget& target = held.targets[k];
        if (!target.valid()) continue;
        glm::vec4 value = ClipSampler::Sample(tracks[k], t);
        // Blending starts from what the object holds now, which includes what earlier states wrote
        // in this pass; that is why the order of application matters. A weight of 1 or more
        // replaces the value without reading it.
        if (s.weight < 1.0f)
            value = ClipSampler::Blend(tracks[k].property, target.Read(), value, s.weight);
        target.Write(value);
    }
}

void Animation::Sample() {
    Load();
    std::vector<const Held*> order;
    for (const Held& held : held_)
        if (held.state.enabled) order.push_back(&held);
    // With nothing enabled, the state with the highest playedAt is posed alone. If no state was
    // ever started the list stays empty and the objects are left untouched.
    if (order.empty()) {
        const Held* last = nullptr;
        for (const Held& held : held_)
            if (held.playedAt >= 0 && (!last || held.playedAt > last->playedAt)) last = &held;
        if (last) order.push_back(last);
    }
    std::sort(order.begin(), order.end(),
              [](const Held* a, const Held* b) { return a->playedAt < b->playedAt; });
    for (const Held* held : order)
        Apply(*held);
}

void Animation::Awake() {
    Load();
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::LateUpdate() {
    const float dt = world().time().deltaTime();
    std::vector<Held*> order;
    for (Held& held : held_)
        if (held.state.enabled) order.push_back(&held);
    std::sort(order.begin(), order.end(),
              [](const Held* a, const Held* b) { return a->playedAt < b->playedAt; });
    for (Held* held : order) {
        AnimationState& s = held->state;
        if (!std::isfinite(s.time)) s.time = 0.0f;
        // A speed of zero, or one that is not finite, meets neither end test below, so a state
        // that does not loop stays enabled and holds its pose.
        const float speed = std::isfinite(s.speed) ? s.speed : 0.0f;
        s.time += dt * speed;
        bool ended = false;
        if (s.loop) {
            // fmod keeps the sign of the time, so playing backwards needs the second step. With a
            // length of 2, 2.1 becomes 0.1, while -0.2 stays -0.2 and is then lifted to 1.8.
            s.time = std::fmod(s.time, s.length);
            if (s.time < 0.0f) s.time += s.length;
        } else if (speed > 0.0f && s.time >= s.length - kTimeEpsilon) {
            // Set to the exact length before Apply, so the last pose is the clip's end and not a
            // point just short of it.
            s.time = s.length;
            ended = true;
        } else if (speed < 0.0f && s.time <= kTimeEpsilon) {
            s.time = 0.0f;
            ended = true;
        }
        Apply(*held);
        // An ended clip keeps its time, and so its last pose, until it is played again.
        if (ended) s.enabled = false;
    }
    // Checked after the loop has disabled ended states, so the next clip is enabled in the frame
    // the last one ends. Its first pose is written in the next LateUpdate, and time run past the
    // end is not carried over.
    if (!queue_.empty() && !IsPlaying()) {
        const std::string next = queue_.front();
        queue_.pop_front();
        Held* held = Find(next);
        if (held) {
            // Play clears the queue, so the names still waiting are set aside and put back
            // afterwards.
            std::deque<std::string> rest = std::move(queue_);
            Play(next);
            queue_ = std::move(rest);
        }
    }
}

}  // namespace engine
