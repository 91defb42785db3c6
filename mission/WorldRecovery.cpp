/*
 * Watches the car and the player on foot and puts a body back at its last safe pose when it leaves
 * the world or, for the car, stays tipped over. Start looks up the level manager and measures the
 * fence; after that each LateUpdate passes the active bodies to Watch, which either renews the
 * stored pose or calls Begin. RecoverCar and RecoverPlayer reach Begin directly, after Adopt has
 * made sure the record belongs to the current object. The sequence handle recovery_ is the shared
 * guard: while it runs, nothing is watched or adopted, so the stored pose stays as it was.
 */
#include "mission/WorldRecovery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/World.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"

namespace mission {

namespace {

// The up direction's height: above the first it stands, below the second it has tipped
// over (past 60 degrees).
constexpr float kUpright = 0.9f;
// Between the two limits, about 26 to 60 degrees of tilt, the car is not recovered, but its pose
// is not stored either.
constexpr float kOverturned = 0.5f;

// An inactive object ends the descent, so boxes on its children are left out as well.
void CollectBoxes(engine::GameObject& g, std::vector<engine::BoxCollider*>& out) {
    if (!g.activeSelf()) return;
    for (auto* box : g.GetComponents<engine::BoxCollider>())
        if (box->enabled() && !box->isTrigger) out.push_back(box);
    for (const auto& child : g.children())
        CollectBoxes(*child, out);
}

}  // namespace

// Looks again by tag whenever the reference is empty and may still return null, so callers must
// check the result.
LevelManager* WorldRecovery::Levels() {
    if (!levelManager)
        if (engine::GameObject* g = world().FindWithTag("LevelManager"))
            levelManager = g->GetComponent<LevelManager>();
    return levelManager.Get();
}

void WorldRecovery::Start() {
    Levels();
    FindBounds();
}

// Runs from Start alone, so a fence that moves later is not followed. hasBounds_ turns true only
// after at least one box was measured.
void WorldRecovery::FindBounds() {
    hasBounds_ = false;
    engine::GameObject* fence = bounds.Get();
    if (!fence) return;
    std::vector<engine::BoxCollider*> boxes;
    CollectBoxes(*fence, boxes);
    constexpr float inf = std::numeric_limits<float>::infinity();
    glm::vec2 lo{inf}, hi{-inf};
    for (const engine::BoxCollider* box : boxes) {
        const glm::mat4 m = box->transform().localToWorldMatrix();
        const glm::vec3 c = glm::vec3(m * glm::vec4(box->center, 1.0f));
        const glm::vec3 h = 0.5f * box->size;
        // The box's half extent along world x and z, however it is turned.
        for (int axis : {0, 2}) {
            // A box of size (10, 2, 4) turned 90 degrees about y has half extents (5, 1, 2) and so
            // reaches 2 along world x and 5 along world z.
            const float reach = std::abs(m[0][axis]) * h.x + std::abs(m[1][axis]) * h.y +
                                std::abs(m[2][axis]) * h.z;
            // World z is kept in the y component of the 2D bounds, which is why OutsideWorld
            // compares p.z with boundsMin_.y.
            const int k = axis == 0 ? 0 : 1;
            lo[k] = std::min(lo[k], c[axis] - reach);
            hi[k] = std::max(hi[k], c[axis] + reach);
        }
    }
    if (boxes.empty()) {
        world().log().Warning("WorldRecovery: no solid box colliders under '" + fence->Path() +
                              "'; only falling out of the world is caught");
        return;
    }
    boundsMin_ = lo;
    boundsMax_ = hi;
    hasBounds_ = true;
}

bool WorldRecovery::OutsideWorld(const glm::vec3& p) const {
    // A NaN coordinate makes every comparison false and would pass as inside, so it is caught
    // first through the sum.
    if (!std::isfinite(p.x + p.y + p.z) || p.y < fallHeight) return true;
    return hasBounds_ &&
           (p.x < boundsMin_.x || p.x > boundsMax_.x || p.z < boundsMin_.y || p.z > boundsMax_.y);
}

// The handle is not cleared when a sequence ends, so the scheduler has to be asked.
bool WorldRecovery::recovering() const {
    return recovery_ && world().scheduler().IsRunning(recovery_);
}

void WorldRecovery::LateUpdate() {
    if (recovering()) return;
    LevelManager* lm = Levels();
    if (!lm) return;
    // A seated player is inactive inside the car and travels with it.
    if (engine::GameObject* car = lm->Playervehicle.Get(); car && car->activeInHierarchy())
        Watch(car_, *car, true);
    // Watching the car may just have begun a recovery; the player then waits until it is over.
    if (recovering()) return;
    if (engine::GameObject* p = lm->Player.Get(); p && p->activeInHierarchy())
        Watch(player_, *p, false);
}

void WorldRecovery::Adopt(Watched& w, engine::GameObject& object) {
    if (w.object.Get() == &object) return;
    // Its first pose is the fallback until it has stood safely.
    w = {};
    w.object = &object;
    w.position = w.last = object.transform().position();
    w.rotation = object.transform().rotation();
}

// Order matters here: the checks that start a recovery return before the pose is stored, so a bad
// pose never replaces the safe one.
void WorldRecovery::Watch(Watched& w, engine::GameObject& object, bool isCar) {
    Adopt(w, object);
    const engine::Transform& t = object.transform();
    const glm::vec3 p = t.position();
    const float dt = world().time().deltaTime();
    float speed = 0.0f;
    // Without a Rigidbody the speed comes from the distance since the last frame: 0.1 units in
    // 0.02 s is 5, above the default safeSpeed of 4. A zero time step leaves the speed at 0.
    if (const auto* rb = object.GetComponent<engine::Rigidbody>())
        speed = glm::length(rb->velocity());
    else if (dt > 0.0f)
        speed = glm::length(p - w.last) / dt;
    w.last = p;

    const float up = t.up().y;
    bool overturned = false;
    // The car must stay tipped without a break: tipped at 10.0 s, it is recovered at 12.0 s by
    // default, and one frame at or above the limit resets the count.
    if (isCar && up < kOverturned) {
        const double now = world().time().time();
        if (w.overturnedSince < 0.0) w.overturnedSince = now;
        overturned = now - w.overturnedSince >= overturnedTime;
    } else {
        w.overturnedSince = -1.0;
    }
    if (overturned || OutsideWorld(p)) {
        Begin(w, isCar);
        return;
    }

    // A player without a CharacterController counts as grounded, while a car without a
    // VehicleController never does and keeps its first pose as the fallback.
    bool grounded = true;
    if (isCar) {
        const auto* vc = object.GetComponent<engine::VehicleController>();
        grounded = vc && vc->grounded();
    } else if (const auto* cc = object.GetComponent<engine::CharacterController>()) {
        grounded = cc->isGrounded();
    }
    if (grounded && up > kUpright && speed <= safeSpeed) {
        w.position = p;
        w.rotation = t.rotation();
    }
}

void WorldRecovery::RecoverCar() {
    if (recovering()) return;
    LevelManager* lm = Levels();
    if (engine::GameObject* car = lm ? lm->Playervehicle.Get() : nullptr) {
        Adopt(car_, *car);
        Begin(car_, true);
    }
}

void WorldRecovery::RecoverPlayer() {
    if (recovering()) return;
    LevelManager* lm = Levels();
    if (engine::GameObject* p = lm ? lm->Player.Get() : nullptr) {
        Adopt(player_, *p);
        Begin(player_, false);
    }
}

void WorldRecovery::Begin(Watched& w, bool isCar) {
    if (recovering()) return;
    recovery_ = StartSequence(Recover(w.object, isCar));
}

engine::SquaredScreenFader* WorldRecovery::Fader() {
    LevelManager* lm = Levels();
    HUD_PopupManager* hud = lm ? lm->hudPopupManager.Get() : nullptr;
    return hud ? hud->fader.Get() : nullptr;
}

// Runs across frames, so it takes the object by value and picks the record again by isCar after
// the wait.
engine::Sequence WorldRecovery::Recover(engine::Ref<engine::GameObject> object, bool isCar) {
    engine::Ref<engine::SquaredScreenFader> fader = Fader();
    if (fader) {
        fader->FadeIn(fadeTime);
        // Requests queued before this one run first; a fader switched off holds its fade.
        // The awaitable is a named local: GCC 12 destroys a capturing lambda made inside a
        // co_await expression twice, which drops the Ref's count once too often.
        engine::Until covered([fader] {
            // A missing or disabled fader also ends the wait; otherwise the sequence would hang
            // and recovering() would block every later recovery.
            return !fader || !fader->isActiveAndEnabled() || fader->coverage() >= 1.0f;
        });
        co_await covered;
    }
    if (engine::GameObject* g = object.Get()) {
        Watched& w = isCar ? car_ : player_;
        g->transform().SetPositionAndRotation(w.position, w.rotation);
        // Without this the body would keep its falling or rolling speed at the restored pose.
        if (auto* rb = g->GetComponent<engine::Rigidbody>()) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
        // Keeps the jump back from being measured as speed in the next frame.
        w.last = w.position;
        w.overturnedSince = -1.0;
        char where[96];
        std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", static_cast<double>(w.position.x),
                      static_cast<double>(w.position.y), static_cast<double>(w.position.z));
        world().log().Print("Recovered " + g->name() + " to " + where);
    }
    // Outside the object check, so the screen is revealed even if the body is gone.
    if (fader) fader->FadeOut(fadeTime);
}

}  // namespace mission
