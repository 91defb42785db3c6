// The legacy animation component: plays whole clips by name on its object and children,
// with a readable and settable state per clip. Clips are assets/clips/NAME.json, in the
// animator's clip format (docs/animation.md). A state's time may be set by hand and the
// pose applied with Sample(), which is how an element plays in real time while the game's
// time stands still.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/ClipTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class Animation : public Behaviour {
  public:
    // The default clip, by name; it is held even when `clips` does not list it.
    std::string clip;
    std::vector<std::string> clips;
    // Plays the default clip when the object is enabled.
    bool playAutomatically = true;

    // Plays the default clip, or the named one, and stops the others. A state already
    // playing goes on where it is; a stopped or finished one starts again from its start
    // (its end when its speed is negative).
    void Play();
    void Play(const std::string& name);
    // After every clip now playing has ended; at once when none plays.
    void PlayQueued(const std::string& name);
    // Stops playing and rewinds; the pose stays where it is.
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // The state of a clip this component holds, or null (warned about once per name).
    AnimationState* State(const std::string& name);
    // As State, but a name it does not hold gives a spare state that changes nothing.
    AnimationState& operator[](const std::string& name);
    // Poses the objects at the playing states' times now, without advancing them; when
    // nothing plays, at the time of the state played last, so a state set by hand to its
    // end rests on its final pose.
    void Sample();
    // The clip of that name, or null (warned about once).
    const AnimationClip* GetClip(const std::string& name);
    const AnimationClip* DefaultClip() { return GetClip(clip); }
    // The clip's length in seconds, or 0 (warned about once) when it is not held; what a
    // caller waits for before it hides what the clip moved.
    float ClipLength(const std::string& name);

    void Awake() override;
    void OnEnable() override;
    // After the frame's updates, so a time set by hand in Update is where play goes on.
    void LateUpdate() override;

    static void Describe(ClassBuilder<Animation>& c) {
        c.field("clip", &Animation::clip);
        c.field("clips", &Animation::clips);
        c.field("playAutomatically", &Animation::playAutomatically);
        c.op("Play", static_cast<void (Animation::*)(const std::string&)>(&Animation::Play));
        c.op("PlayQueued", &Animation::PlayQueued);
        c.op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    }

  private:
    struct Held {
        AnimationState state;
        std::shared_ptr<const AnimationClip> clip;
        // One per clip track; an unbound one (warned about when bound) is skipped.
        std::vector<ClipTarget> targets;
        // Order of the last Play: later states are applied over earlier ones.
        long long playedAt = -1;
    };

    // Reads the clips named by `clip` and `clips` the first time they are needed.
    void Load();
    Held* Find(const std::string& name);
    void Begin(Held& held);
    void Apply(const Held& held) const;
    void WarnOnce(const std::string& name, const std::string& text);

    // A deque, so a state handed out stays where it is when more clips are read.
    std::deque<Held> held_;
    // Names whose files were read (or refused), so a bad one is read and reported once.
    std::set<std::string> read_;
    std::deque<std::string> queue_;
    std::set<std::string> warned_;
    AnimationState spare_;
    long long plays_ = 0;
    bool loaded_ = false;
};

}  // namespace engine
