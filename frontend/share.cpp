/*
 * Makes the same bridge calls on every platform and asks only after startActivity whether they
 * reached a phone. If not, shareus copies the invitation and starts ShowNote, whose handle stays
 * in note_ so that the next press can stop it.
 */
#include "frontend/share.h"

#include <string>

#include "engine/core/NullReferenceError.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"
#include "engine/sequence/Awaitables.h"
#include "frontend/StoreLinks.h"

namespace frontend {

namespace {
constexpr const char* kIntent = "android.content.Intent";
}  // namespace

void share::shareus() {
    auto* found = world().Service<engine::AndroidBridge>();
    if (!found) throw engine::NullReferenceError("no Android bridge to share through");
    engine::AndroidBridge& bridge = *found;
    const std::string address(StoreLinks::game);

    const engine::JavaObject intent = bridge.NewObject(kIntent, {});
    bridge.Call(intent, "setAction", {bridge.GetStatic(kIntent, "ACTION_SEND")});
    bridge.Call(intent, "setType", {std::string("text/plain")});
    bridge.Call(intent, "putExtra",
                {bridge.GetStatic(kIntent, "EXTRA_SUBJECT"), std::string(kSubject)});
    bridge.Call(intent, "putExtra", {bridge.GetStatic(kIntent, "EXTRA_TEXT"), address});
    const engine::JavaObject activity = bridge.CurrentActivity();
    bridge.Call(activity, "startActivity", {intent});

    if (bridge.reachesAndroid()) return;
    auto* platform = world().Service<engine::Platform>();
    if (!platform || !platform->CopyToClipboard(std::string(kSubject) + " " + address)) return;
    // ShowNote uses the reference unchecked, so an empty one must end here, after the copy is
    // made.
    if (!copiedNote) return;
    // A second press shows the note for its full time again.
    if (note_) StopSequence(note_);
    // With the default 2 seconds, presses at 0 and 1.5 hide the note at 3.5; the first sequence,
    // left running, would hide it at 2.
    note_ = StartSequence(ShowNote());
}

engine::Sequence share::ShowNote() {
    copiedNote->SetActive(true);
    co_await engine::Seconds(noteSeconds);
    copiedNote->SetActive(false);
}

}  // namespace frontend
