// The autopilot at the wheel: while the player sits in the car it drives over the level's
// road network to what the level asks for, and where the level wants the player on foot it
// stops by the place and presses "Get out".
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/DriverControl.h"
#include "autoplay/Skill.h"

namespace engine {
class GameObject;
class VehicleController;
}  // namespace engine

namespace autoplay {

class Driver : public Skill {
  public:
    // What the driver needs to know of the level this frame.
    struct Ask {
        engine::VehicleController* car = nullptr;
        bool seated = false;
        // The car's controls are shown (not while getting in or out, nor in a cutscene).
        bool controls = true;
        // A goal exists, and whether only the player on foot can take it.
        bool hasGoal = false;
        bool wantsFoot = false;
        glm::vec3 goal{0.0f};
        std::string goalName;
        // The HUD's get-out button when it is shown.
        engine::GameObject* getOut = nullptr;
    };

    std::string name() const override { return "driver"; }
    bool Step(engine::World& world, Hands& hands, double dt) override;
    std::string Describe(const engine::World& world) const override;

    // The frame's decision from what it is asked: testable without a level.
    bool Act(const engine::World& world, const Ask& ask, Hands& hands, double dt);

    const DriverControl& control() const { return control_; }

  private:
    static Ask Read(engine::World& world);
    void Plan(const engine::World& world, const Ask& ask, glm::vec3 destination);

    DriverControl control_;
    // What the route was planned for, to plan again only when the level asks for more.
    std::string plannedFor_;
    glm::vec3 destination_{0.0f};
    bool planned_ = false;
    bool byRoad_ = false;
    bool wantsFoot_ = false;
    double sincePlan_ = 0.0;
    std::vector<glm::vec3> routePoints_;
    std::vector<std::string> nodeNames_;
    float speed_ = 0.0f;
    bool seated_ = false;
    bool gettingOut_ = false;
    std::string goalName_;
};

}  // namespace autoplay
