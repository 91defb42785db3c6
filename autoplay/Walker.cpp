#include "autoplay/Walker.h"

#include <algorithm>
#include <cmath>

#include "autoplay/Goal.h"
#include "autoplay/Hands.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/FootController.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"

namespace autoplay {

namespace {

// A corner counts as reached this near (metres, along the ground).
constexpr float kCornerReach = 0.3f;
// The end of the walk: the marker's centre, or the car's door.
constexpr float kArriveReach = 0.25f;
constexpr float kDoorReach = 0.6f;
// Full speed until this near the end, then slower, down to a creep.
constexpr float kSlowFrom = 1.5f;
constexpr float kCreep = 0.25f;
// Plan again this often, when this far off the path, or after being held up this long.
constexpr double kReplanSeconds = 1.0;
constexpr float kOffPath = 1.0f;
constexpr double kHeldUpSeconds = 0.6;
// Slower than this (metres a second) with the stick pushed is being held up.
constexpr float kMovingSpeed = 0.3f;
// Standing at the end this long with nothing happening: step out and come back.
constexpr double kWaitAtEnd = 1.5;
constexpr double kStepOutSeconds = 0.6;

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(Flat(a - b));
}

// Distance from p to the segment ab, along the ground.
float ToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = Flat(b - a), ap = Flat(p - a);
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - t * ab);
}

engine::NavMesh* MeshOf(engine::World& world) {
    auto* surface = world.FindObjectOfType<engine::NavMeshSurface>();
    return surface ? surface->navMesh() : nullptr;
}

// The door of a car: its first child is the pad at the driver's door where the levels
// have one; otherwise its side.
glm::vec3 DoorOf(const engine::GameObject& car) {
    for (const auto& child : car.children())
        if (child->name() == "EntryHighlight") return child->transform().position();
    return car.transform().position() - car.transform().right() * 1.6f;
}

}  // namespace

glm::vec2 Walker::StickFor(glm::vec3 direction, glm::vec3 cameraForward, glm::vec3 cameraRight) {
    glm::vec3 forward = Flat(cameraForward), right = Flat(cameraRight);
    if (glm::length(forward) < 1e-4f || glm::length(right) < 1e-4f) {
        forward = {0.0f, 0.0f, 1.0f};
        right = {1.0f, 0.0f, 0.0f};
    }
    forward = glm::normalize(forward);
    right = glm::normalize(right);
    // The controller walks right * x + forward * y: solve for x and y.
    const glm::vec3 d = Flat(direction);
    const float det = right.x * forward.z - right.z * forward.x;
    if (std::abs(det) < 1e-5f) return {glm::dot(d, right), glm::dot(d, forward)};
    const float x = (d.x * forward.z - d.z * forward.x) / det;
    const float y = (right.x * d.z - right.z * d.x) / det;
    return {x, y};
}

bool Walker::Target(const Goal& goal, glm::vec3& target, bool& toCar) const {
    toCar = false;
    if (goal.inCar || !goal.player) return false;
    if (goal.wants == Goal::Wants::Vehicle) {
        if (!goal.car) return false;
        target = DoorOf(*goal.car);
        toCar = true;
        return true;
    }
    if (goal.wants != Goal::Wants::OnFoot) return false;
    target = goal.where;
    return true;
}

void Walker::Plan(engine::World& world, glm::vec3 from, glm::vec3 to) {
    path_.clear();
    corner_ = 0;
    sincePlan_ = 0.0;
    planned_ = true;
    engine::NavMesh* mesh = MeshOf(world);
    if (mesh) path_ = mesh->FindPath(from, to);
    noPath_ = path_.empty();
    // Without a path, straight on: better than standing, and the stuck message says why.
    if (noPath_) path_ = {from, to};
    // The mesh ends a walker's radius short of walls; the marker itself may lie nearer.
    if (FlatDistance(path_.back(), to) > 0.05f) path_.push_back(to);
    if (path_.size() > 1) corner_ = 1;
}

void Walker::Walk(Hands& hands, const Goal& goal, glm::vec3 towards, float speed) const {
    glm::vec3 forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
    if (const auto* feet = goal.player->GetComponent<engine::FootController>())
        if (const engine::Transform* cam = feet->cameraTransform.Get()) {
            forward = cam->forward();
            right = cam->right();
            if (glm::length(Flat(forward)) < 1e-3f) forward = cam->up();
        }
    const glm::vec3 d = Flat(towards - goal.player->transform().position());
    if (glm::length(d) < 1e-4f) return;
    glm::vec2 axes = StickFor(glm::normalize(d), forward, right);
    if (const float len = glm::length(axes); len > 1e-4f) axes *= speed / len;
    hands.Stick(axes);
}

bool Walker::Step(engine::World& world, Hands& hands, double dt) {
    const Goal goal = Goal::Read(world);
    glm::vec3 target;
    bool toCar = false;
    if (!goal.controls || !Target(goal, target, toCar)) {
        planned_ = false;
        goalObject_ = nullptr;
        return false;
    }
    const glm::vec3 at = goal.player->transform().position();
    position_ = at;
    const engine::GameObject* goalObject = toCar ? goal.car : goal.checkpoint;
    sincePlan_ += dt;
    const bool moved = FlatDistance(at, lastPosition_) > kMovingSpeed * static_cast<float>(dt);
    lastPosition_ = at;

    if (!planned_ || goalObject != goalObject_ || FlatDistance(target, target_) > 0.5f) {
        goalObject_ = goalObject;
        target_ = target;
        waited_ = 0.0;
        stepOut_ = 0.0;
        Plan(world, at, target);
    }

    const float reach = toCar ? kDoorReach : kArriveReach;
    const float left = FlatDistance(at, target_);
    if (stepOut_ > 0.0) {
        // Out the way we came, then back in.
        stepOut_ -= dt;
        const glm::vec3 from = path_.size() > 1 ? path_[path_.size() - 2] : at - glm::vec3(1, 0, 0);
        Walk(hands, goal, at + Flat(from - target_), 1.0f);
        if (stepOut_ <= 0.0) Plan(world, goal.player->transform().position(), target_);
        return true;
    }
    if (left <= reach) {
        heldUp_ = 0.0;
        if (toCar) {
            // Face the car so its door's look ray finds it: the Get in button follows.
            Walk(hands, goal, goal.car->transform().position(), kCreep);
            return true;
        }
        // A checkpoint that acts on leaving, or one entered before it was there: step out
        // and come back, unless a button is offered.
        if (!goal.action) waited_ += dt;
        if (waited_ > kWaitAtEnd) {
            waited_ = 0.0;
            stepOut_ = kStepOutSeconds;
        }
        return false;
    }
    waited_ = 0.0;

    // Replan when off the path, held up, or now and then anyway.
    const bool offPath = corner_ > 0 && corner_ < path_.size() &&
                         ToSegment(at, path_[corner_ - 1], path_[corner_]) > kOffPath;
    heldUp_ = moved ? 0.0 : heldUp_ + dt;
    if (heldUp_ > kHeldUpSeconds) {
        heldUp_ = 0.0;
        Plan(world, at, target_);
    } else if (offPath || sincePlan_ > kReplanSeconds) {
        Plan(world, at, target_);
    }

    while (corner_ + 1 < path_.size() && FlatDistance(at, path_[corner_]) < kCornerReach)
        ++corner_;
    const glm::vec3 next = path_[std::min(corner_, path_.size() - 1)];
    const float speed = std::clamp(left / kSlowFrom, kCreep, 1.0f);
    Walk(hands, goal, next, speed);
    return true;
}

std::string Walker::Describe(const engine::World& world) const {
    (void)world;
    if (!planned_) return {};
    std::string what = "walking to " + (goalObject_ ? goalObject_->name() : std::string("?")) +
                       " at " + Goal::Format(target_);
    if (noPath_)
        return what + ": no path from " + Goal::Format(position_) +
               " on the navigation mesh, walking straight at it";
    return what + ", corner " + std::to_string(corner_) + " of " +
           std::to_string(path_.size() - 1) + ", " +
           std::to_string(static_cast<int>(std::lround(FlatDistance(position_, target_)))) +
           " m left";
}

}  // namespace autoplay
