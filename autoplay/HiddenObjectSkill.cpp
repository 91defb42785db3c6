/*
 * Plays the search as a person would: reads what the top bar asks for, finds a matching copy on
 * the board, waits a moment, then touches it. Step runs once a frame and first deals with the
 * start screen through PressPlay, then asks Spot for a target, and turns to Hinted when nothing
 * has matched for a while. PressPlay and Step share one delay, kept in looking_ and actAt_ on the
 * skill's own clock now_. The touched_ list keeps an object from being touched again while the
 * first touch takes effect.
 */
#include "autoplay/HiddenObjectSkill.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "autoplay/Hands.h"
#include "autoplay/Sight.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/TouchPicker.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "hiddenobject/KelmButtonFunction.h"
#include "hiddenobject/KelmGameController.h"
#include "hiddenobject/KelmHiddenObject.h"

namespace autoplay {

namespace {

constexpr const char* kIconPrefix = "HiddenIcon";

const engine::SpriteRenderer* ArtOf(const engine::GameObject& object) {
    const engine::GameObject* art = object.Find("Art");
    return art ? art->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// The first two matrix columns are the object's x and y axes in world space, so their lengths are
// its scale. An object shrunk to nothing along either one cannot be seen, though it is still
// active.
bool HasSize(const engine::GameObject& object) {
    const glm::mat4 m = object.transform().localToWorldMatrix();
    return glm::length(glm::vec3(m[0])) > 1e-4f && glm::length(glm::vec3(m[1])) > 1e-4f;
}

// Seen on the board: there, drawn, not thrown off, not on its way out after a find.
bool OnBoard(const engine::GameObject& copy) {
    if (!copy.activeInHierarchy() || copy.destroyMarked()) return false;
    if (copy.GetComponent<engine::Rigidbody2D>()) return false;
    const auto* hidden = copy.GetComponent<hiddenobject::KelmHiddenObject>();
    if (!hidden || hidden->found()) return false;
    const engine::SpriteRenderer* art = ArtOf(copy);
    return art && art->isActiveAndEnabled() && HasSize(art->gameObject());
}

// What the top bar asks for: the icons' pictures, else the names its text gives
// ("FIND A Ball", "FIND 3 Balls").
struct Wanted {
    std::vector<engine::Sprite> pictures;
    std::string name;
    bool Empty() const { return pictures.empty() && name.empty(); }
    bool LooksLike(const engine::GameObject& copy) const {
        // Pictures settle the matter when there are any; the name is compared only without them,
        // against both singular and plural, since the text may ask for one or several.
        if (!pictures.empty()) {
            const engine::SpriteRenderer* art = ArtOf(copy);
            for (const engine::Sprite& p : pictures)
                if (art && art->sprite == p) return true;
            return false;
        }
        const auto* hidden = copy.GetComponent<hiddenobject::KelmHiddenObject>();
        return hidden && !name.empty() &&
               (hidden->objectName == name || hidden->namePlural == name);
    }
};

// Traced: "FIND 3 Balls" loses its first five characters, leaving "3 Balls", and the part after
// the space is "Balls". "FIND Ball" has no second space and gives "Ball". Text that does not begin
// with "FIND " gives an empty name, which Spot takes as nothing asked for.
std::string NameInFindText(std::string text) {
    constexpr std::string_view kFind = "FIND ";
    if (text.rfind(kFind, 0) != 0) return {};
    text.erase(0, kFind.size());
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) return text;
    // A count or an article before the name.
    return text.substr(space + 1);
}

Wanted ReadTopBar(const hiddenobject::KelmGameController& game) {
    Wanted wanted;
    if (!game.topBar || !game.topBar->activeInHierarchy()) return wanted;
    for (const auto& child : game.topBar->children()) {
        // rfind with position 0 can match only at the start, so this is a prefix test. An icon
        // marked for destruction may still be among the children and would ask for something no
        // longer wanted.
        if (child->name().rfind(kIconPrefix, 0) != 0 || child->destroyMarked() ||
            !child->activeInHierarchy())
            continue;
        if (const engine::SpriteRenderer* art = ArtOf(*child))
            wanted.pictures.push_back(art->sprite);
    }
    if (wanted.pictures.empty())
        if (const engine::GameObject* text = game.topBar->Find("Base/FindObjectText"))
            wanted.name = NameInFindText(Sight::TextOf(*text));
    return wanted;
}

// Something lying over the object's centre would take the touch instead, so only an exact match
// counts. Callers move on to another candidate when it fails.
bool TouchLandsOn(engine::World& world, const engine::GameObject& object) {
    return engine::TouchPicker::AtCentreOf(world, object, Sight::kScreen) == &object;
}

// Called on the roots, testing activeSelf is enough: an inactive parent stops the walk before its
// children are reached.
void Visit(engine::GameObject& go, const std::function<void(engine::GameObject&)>& f) {
    if (!go.activeSelf()) return;
    f(go);
    for (const auto& child : go.children())
        Visit(*child, f);
}

}  // namespace

HiddenObjectSkill::HiddenObjectSkill(PlayerPace pace) : pace_(pace) {}

engine::GameObject* HiddenObjectSkill::Spot(engine::World& world,
                                            const hiddenobject::KelmGameController& game) {
    const Wanted wanted = ReadTopBar(game);
    // Kept for Describe, and refreshed even when the search below finds nothing.
    wanted_ = wanted.pictures.empty() ? wanted.name : "the icons' picture";
    if (wanted.Empty() || !game.edgeTop) return nullptr;
    for (const auto& child : game.edgeTop->children()) {
        engine::GameObject& copy = *child;
        if (Touched(copy) || !OnBoard(copy) || !wanted.LooksLike(copy)) continue;
        if (TouchLandsOn(world, copy)) return &copy;
    }
    return nullptr;
}

engine::GameObject* HiddenObjectSkill::Hinted(engine::World& world,
                                              const hiddenobject::KelmGameController& game) const {
    if (!game.edgeTop) return nullptr;
    for (const auto& child : game.edgeTop->children()) {
        engine::GameObject& copy = *child;
        if (Touched(copy) || !OnBoard(copy)) continue;
        // OnBoard has already made sure this component is there, so it is used without a null
        // test.
        const auto* hidden = copy.GetComponent<hiddenobject::KelmHiddenObject>();
        const auto* animation = copy.GetComponent<engine::Animation>();
        if (!animation || hidden->animationHint.empty() ||
            !animation->IsPlaying(hidden->animationHint))
            continue;
        if (TouchLandsOn(world, copy)) return &copy;
    }
    return nullptr;
}

bool HiddenObjectSkill::Touched(const engine::GameObject& object) const {
    return std::any_of(touched_.begin(), touched_.end(),
                       [&](const Touch& t) { return t.object == &object; });
}

// True means a play button is up, whether or not it was touched this frame, and Step then leaves
// the board alone. After the touch the button counts as Touched for kTouchShows seconds and is
// passed over, so the search can begin.
bool HiddenObjectSkill::PressPlay(engine::World& world, Hands& hands) {
    engine::GameObject* play = nullptr;
    for (const auto& root : world.activeScene().roots())
        Visit(*root, [&](engine::GameObject& go) {
            // Visit cannot be stopped early, so the first match is kept by ignoring the objects
            // after it.
            if (play) return;
            for (const auto* f : go.GetComponents<hiddenobject::KelmButtonFunction>())
                if (f->isActiveAndEnabled() && f->functionName == "StartTimer" && HasSize(go) &&
                    !Touched(go) && TouchLandsOn(world, go)) {
                    play = &go;
                    return;
                }
        });
    if (!play) return false;
    if (!looking_) {
        looking_ = true;
        actAt_ = now_ + pace_.Next();
    }
    if (now_ < actAt_) return true;
    hands.Touch(*play);
    looking_ = false;
    touched_.push_back({play, now_ + kTouchShows});
    return true;
}

bool HiddenObjectSkill::Step(engine::World& world, Hands& hands, double dt) {
    // Advances before the checks below, so a delay already begun goes on running while the screen
    // is covered.
    now_ += dt;
    auto* game = world.FindObjectOfType<hiddenobject::KelmGameController>();
    if (!game || game->timeIsUp() || Sight::Covered(world)) return false;
    // Entries go when their object is gone or their time is up. A copy still on the board after
    // that may be touched again, which retries a touch that had no effect.
    std::erase_if(touched_, [this](const Touch& t) { return !t.object || now_ >= t.until; });
    // The start screen over the board: its play button.
    if (PressPlay(world, hands)) {
        stuckFor_ = 0.0;
        return true;
    }
    engine::GameObject* target = Spot(world, *game);
    if (!target) {
        stuckFor_ += dt;
        // The wobble is short: the copy it showed is remembered.
        if (stuckFor_ >= kStuckAfter)
            if (engine::GameObject* wobbled = Hinted(world, *game)) hinted_ = wobbled;
        // Not tied to stuckFor_, which is zeroed below once there is a target. On the following
        // frames Hinted is therefore not asked, and hinted_ alone carries the copy through the
        // delay.
        if (hinted_ && !Touched(*hinted_) && OnBoard(*hinted_)) target = hinted_.Get();
        if (!target) {
            // With nothing to aim at the delay is dropped, so the next target gets a full one.
            looking_ = false;
            return false;
        }
    }
    stuckFor_ = 0.0;
    // The delay starts when a target first appears. Seen at now_ = 5.0 with a pace of 0.4, it is
    // touched on the first frame where now_ reaches 5.4. If another copy becomes the target
    // meanwhile, the moment stays the same.
    if (!looking_) {
        looking_ = true;
        actAt_ = now_ + pace_.Next();
    }
    if (now_ < actAt_) return true;
    hands.Touch(*target);
    touched_.push_back({target, now_ + kTouchShows});
    lastTouched_ = target->name();
    // Goes up with the touch itself, without waiting for the game to mark the copy as found.
    ++finds_;
    looking_ = false;
    return true;
}

std::string HiddenObjectSkill::Describe(const engine::World& world) const {
    if (!world.FindObjectOfType<hiddenobject::KelmGameController>()) return {};
    std::string s = "searching for " +
                    (wanted_.empty() ? std::string("what the top bar shows") : wanted_) + " (" +
                    std::to_string(finds_) + " found)";
    // Step clears stuckFor_ whenever it has a target, so this shows only while the search is truly
    // at a loss.
    if (stuckFor_ >= kStuckAfter) s += ", nothing like it on the board: waiting for the hint";
    return s;
}

}  // namespace autoplay
