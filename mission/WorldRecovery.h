// Keeps the level playable when the car or the player on foot leaves the world (falls below
// it or gets past its bounds) or the car ends on its roof or side: behind the HUD's fader
// it is put back where it last stood safely, and the level goes on untouched (timers,
// checkpoints, a seated player). One per level, on an object of its own under the level's
// root.
#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class SquaredScreenFader;
}

namespace mission {

class LevelManager;

class WorldRecovery : public engine::Behaviour {
  public:
    // Gives the player, the car and the HUD's fader; found by the tag "LevelManager" when
    // missing.
    engine::Ref<LevelManager> levelManager;
    // The world's fence: past the box that the box colliders below it enclose (seen from
    // above) a body has left the world. Without it only falling counts.
    engine::Ref<engine::GameObject> bounds;
    // Below this height a body has fallen out of the world.
    float fallHeight = -5.0f;
    // Seconds on its roof or side (tilted past 60 degrees) before the car is put back.
    float overturnedTime = 2.0f;
    // A pose is kept as safe only at or below this speed, units per second.
    float safeSpeed = 4.0f;
    // Seconds to cover the screen, and again to reveal it.
    float fadeTime = 0.5f;

    void Start() override;
    void LateUpdate() override;

    // Put back at once (behind the fader), for a trigger that marks a place the world's
    // rules do not see, such as water.
    void RecoverCar();
    void RecoverPlayer();
    bool recovering() const;

    static void Describe(engine::ClassBuilder<WorldRecovery>& c) {
        c.field("levelManager", &WorldRecovery::levelManager);
        c.field("bounds", &WorldRecovery::bounds);
        c.field("fallHeight", &WorldRecovery::fallHeight);
        c.field("overturnedTime", &WorldRecovery::overturnedTime);
        c.field("safeSpeed", &WorldRecovery::safeSpeed);
        c.field("fadeTime", &WorldRecovery::fadeTime);
        c.op("RecoverCar", &WorldRecovery::RecoverCar);
        c.op("RecoverPlayer", &WorldRecovery::RecoverPlayer);
    }

  private:
    // One body watched: where it last stood safely.
    struct Watched {
        engine::Ref<engine::GameObject> object;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // Where it was in the last frame, for a body that has no velocity of its own.
        glm::vec3 last{0.0f};
        // Game time it tipped over; negative while it stands.
        double overturnedSince = -1.0;
    };

    LevelManager* Levels();
    void FindBounds();
    bool OutsideWorld(const glm::vec3& p) const;
    void Watch(Watched& w, engine::GameObject& object, bool isCar);
    // The body's pose now as its safe pose, when it is a new body to this component.
    static void Adopt(Watched& w, engine::GameObject& object);
    void Begin(Watched& w, bool isCar);
    engine::Sequence Recover(engine::Ref<engine::GameObject> object, bool isCar);
    engine::SquaredScreenFader* Fader();

    Watched car_;
    Watched player_;
    bool hasBounds_ = false;
    glm::vec2 boundsMin_{0.0f};
    glm::vec2 boundsMax_{0.0f};
    engine::SequenceHandle recovery_;
};

}  // namespace mission
