// Walks the player on foot to the goal: the active checkpoint, or the car's door when the
// goal wants the car. It plans a path on the level's navigation mesh and follows it corner
// by corner with the stick, read in the frame of the camera the stick walks against,
// slowing near the end; it plans again when pushed off the path or held up, and steps out
// and back in when standing on the marker does nothing (a checkpoint that acts on leaving).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/Skill.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace autoplay {

class Goal;

class Walker : public Skill {
  public:
    std::string name() const override { return "walker"; }
    bool Step(engine::World& world, Hands& hands, double dt) override;
    std::string Describe(const engine::World& world) const override;

    // The stick's axes that walk `direction` (flat, world space) for a stick read against
    // a camera facing `cameraForward` with `cameraRight` to its right.
    static glm::vec2 StickFor(glm::vec3 direction, glm::vec3 cameraForward, glm::vec3 cameraRight);

  private:
    // Where the walk ends, and whether it ends facing the car.
    bool Target(const Goal& goal, glm::vec3& target, bool& toCar) const;
    void Plan(engine::World& world, glm::vec3 from, glm::vec3 to);
    void Walk(Hands& hands, const Goal& goal, glm::vec3 towards, float speed) const;

    std::vector<glm::vec3> path_;
    std::size_t corner_ = 0;
    glm::vec3 target_{0.0f};
    const engine::GameObject* goalObject_ = nullptr;
    bool planned_ = false;
    bool noPath_ = false;
    double sincePlan_ = 0.0;
    // Held up: the stick pushed and the player not moving.
    double heldUp_ = 0.0;
    glm::vec3 lastPosition_{0.0f};
    // Standing at the end with nothing happening; then a step out and back.
    double waited_ = 0.0;
    double stepOut_ = 0.0;
    glm::vec3 position_{0.0f};
};

}  // namespace autoplay
