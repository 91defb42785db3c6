#include "autoplay/Driver.h"

#include <cmath>
#include <cstdio>

#include "autoplay/Goal.h"
#include "autoplay/Hands.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "world/RoadNetwork.h"

namespace autoplay {

namespace {
// A checkpoint the car only has to enter is driven through at this speed.
constexpr float kThroughSpeed = 3.0f;
// Within this much more than the road's nearest point is from an on-foot goal, the car
// stops and the player gets out.
constexpr float kGetOutReach = 8.0f;
// A goal that moves less than this keeps its route.
constexpr float kSameGoal = 1.0f;
// A car that stopped this far from where it was going plans again, at most this often.
constexpr float kReplanDistance = 3.0f;
constexpr double kReplanEvery = 3.0;
// The car lets the player out only below this speed.
constexpr float kStanding = 0.1f;

std::string Format(const char* fmt, double a, double b = 0.0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
}  // namespace

Driver::Ask Driver::Read(engine::World& world) {
    const Goal goal = Goal::Read(world);
    Ask ask;
    ask.car = goal.car ? goal.car->GetComponent<engine::VehicleController>() : nullptr;
    ask.seated = goal.inCar;
    ask.controls = goal.controls;
    ask.hasGoal = goal.checkpoint && goal.wants != Goal::Wants::Nothing;
    ask.wantsFoot = goal.wants == Goal::Wants::OnFoot;
    ask.goal = goal.where;
    if (goal.checkpoint) ask.goalName = goal.checkpoint->name();
    ask.getOut = goal.getOut;
    return ask;
}

bool Driver::Step(engine::World& world, Hands& hands, double dt) {
    return Act(world, Read(world), hands, dt);
}

void Driver::Plan(const engine::World& world, const Ask& ask, glm::vec3 destination) {
    const engine::Transform& t = ask.car->transform();
    planned_ = true;
    plannedFor_ = ask.goalName;
    destination_ = destination;
    wantsFoot_ = ask.wantsFoot;
    sincePlan_ = 0.0;
    nodeNames_.clear();
    const float endSpeed = ask.wantsFoot ? 0.0f : kThroughSpeed;
    byRoad_ = false;
    if (const world::RoadNetwork* roads = world::RoadNetwork::Find(world)) {
        const world::RoadRoute route = roads->Route(t.position(), destination, t.forward());
        if (route.found) {
            byRoad_ = true;
            routePoints_ = route.points;
            nodeNames_ = route.nodes;
            control_.Follow(route.points, endSpeed);
            return;
        }
    }
    // No roads, or none that lead there: straight at it.
    routePoints_ = {destination};
    nodeNames_ = {""};
    control_.Follow({destination}, endSpeed);
}

bool Driver::Act(const engine::World& world, const Ask& ask, Hands& hands, double dt) {
    seated_ = ask.car && ask.seated;
    if (!seated_) {
        planned_ = false;
        control_.Clear();
        return false;
    }
    speed_ = ask.car->forwardSpeed();
    goalName_ = ask.goalName;
    gettingOut_ = false;
    sincePlan_ += dt;
    // Getting in or out behind the fader: the car takes no input, so keep it still.
    if (!ask.car->canControl || !ask.controls || !ask.hasGoal) {
        hands.Stick({0.0f, 0.0f});
        hands.Brake(true);
        return true;
    }
    glm::vec3 destination = ask.goal;
    if (ask.wantsFoot)
        if (const world::RoadNetwork* roads = world::RoadNetwork::Find(world))
            destination = roads->NearestOnRoad(ask.goal);

    const glm::vec3 at = ask.car->transform().position();
    // A walk this much longer than from the best place by the road is not worth driving
    // round for: stop here and get out.
    gettingOut_ = ask.wantsFoot &&
                  world::RoadNetwork::GroundDistance(at, ask.goal) <=
                      world::RoadNetwork::GroundDistance(destination, ask.goal) + kGetOutReach;
    if (gettingOut_) {
        hands.Stick({0.0f, 0.0f});
        hands.Brake(true);
        if (ask.car->speed() < 0.8f * kStanding && ask.getOut) hands.Press(*ask.getOut);
        return true;
    }
    const bool newGoal = !planned_ || plannedFor_ != ask.goalName || ask.wantsFoot != wantsFoot_ ||
                         world::RoadNetwork::GroundDistance(destination, destination_) > kSameGoal;
    const bool strayed = control_.state() == DriverControl::State::Stopped &&
                         world::RoadNetwork::GroundDistance(at, destination) > kReplanDistance &&
                         sincePlan_ >= kReplanEvery;
    if (newGoal || strayed) Plan(world, ask, destination);
    control_.Step(*ask.car, hands, dt);
    return true;
}

std::string Driver::Describe(const engine::World&) const {
    if (!seated_) return {};
    std::string what;
    if (gettingOut_) return "stopping to get out by " + goalName_ + Format(", %.1f m/s", speed_);
    switch (control_.state()) {
        case DriverControl::State::Reversing:
            what = "backing off, stuck, on the way";
            break;
        case DriverControl::State::Stopping:
            what = "stopping";
            break;
        case DriverControl::State::Stopped:
            what = "stopped";
            break;
        default:
            what = "driving";
            break;
    }
    what += (wantsFoot_ ? " to get out by " : " to ") + plannedFor_;
    if (!byRoad_) {
        what += " off the roads";
    } else if (!control_.path().empty()) {
        // The route point driven toward, and the node it is when it is one.
        const glm::vec3 next =
            control_.path()[std::min(control_.target(), control_.path().size() - 1)];
        for (std::size_t i = 0; i < routePoints_.size(); ++i)
            if (world::RoadNetwork::GroundDistance(routePoints_[i], next) < 0.1f &&
                !nodeNames_[i].empty())
                what += ", next road node " + nodeNames_[i];
    }
    return what + Format(", %.1f m to go, %.1f m/s", control_.remaining(), speed_);
}

}  // namespace autoplay
