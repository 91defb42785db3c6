/*
 * Ties a game object to one member of a mesh's crowd. BeforeStep carries the object's side to the
 * crowd (a lost mesh, a move by the game, changed parameters), the crowd steps, and AfterStep
 * brings the new state back to the transform. A slot of 0 or more means membership and goes with a
 * held mesh; Join and Leave change the two together. The destination and its flags outlive a
 * Leave, so that a later Join can ask for the same move again.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/Navigation.h"

namespace engine {

namespace {
// An agent this near the end of its path has arrived, whatever its stopping distance.
constexpr float kArrived = 0.05f;
// Slower than this (metres per second) an agent keeps its heading.
constexpr float kTurnSpeed = 0.05f;
// An object moved by more than this since the crowd placed it is put there on the mesh.
constexpr float kMovedSq = 1e-6f;

std::string Point(const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    Leave();
    if (nav_) nav_->RemoveAgent(*this);
}

void NavMeshAgent::Describe(ClassBuilder<NavMeshAgent>& c) {
    c.field("speed", &NavMeshAgent::speed);
    c.field("angularSpeed", &NavMeshAgent::angularSpeed);
    c.field("acceleration", &NavMeshAgent::acceleration);
    c.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    c.field("radius", &NavMeshAgent::radius);
    c.field("height", &NavMeshAgent::height);
    c.field("isStopped", &NavMeshAgent::isStopped);
    c.op("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::OnEnable() {
    if (!nav_) nav_ = Navigation::For(world());
    nav_->AddAgent(*this);
    Join();
}

void NavMeshAgent::OnDisable() {
    Leave();
    hasDestination_ = requested_ = arrived_ = false;
    state_ = {};
    if (nav_) nav_->RemoveAgent(*this);
}

// Being stopped becomes a top speed of 0, so the move request itself is left alone and can go on
// when the flag clears.
NavMesh::AgentParams NavMeshAgent::Params() const {
    return {std::max(radius, 0.0f), std::max(height, 0.01f),
            isStopped ? 0.0f : std::max(speed, 0.0f), std::max(acceleration, 0.0f)};
}

void NavMeshAgent::WarnOnce(bool& warned, const std::string& text) {
    if (warned) return;
    warned = true;
    world().log().Warning("NavMeshAgent on '" + gameObject().Path() + "': " + text);
}

bool NavMeshAgent::Join() {
    if (slot_ >= 0) return true;
    if (!nav_) return false;
    const glm::vec3 at = transform().position();
    NavMesh* mesh = nav_->MeshAt(at);
    if (!mesh) return false;
    pushed_ = Params();
    const int slot = mesh->AddAgent(at, pushed_);
    if (slot < 0) return false;
    mesh_ = nav_->SharedMesh(*mesh);
    slot_ = slot;
    state_ = mesh_->State(slot_);
    transform().setPosition(state_.position);
    // Read back instead of copied from state_, so that rounding inside the transform does not look
    // like a move to BeforeStep.
    placed_ = transform().position();
    if (hasDestination_ && !arrived_) {
        mesh_->RequestMove(slot_, destination_);
        requested_ = true;
    }
    return true;
}

// mesh_ shares ownership, so the slot can be given back even after the surface has dropped that
// mesh.
void NavMeshAgent::Leave() {
    if (slot_ >= 0 && mesh_) mesh_->RemoveAgent(slot_);
    slot_ = -1;
    mesh_.reset();
}

bool NavMeshAgent::SetDestination(const glm::vec3& point) {
    if (!isActiveAndEnabled()) return false;
    if (!Join()) {
        WarnOnce(warnedOffMesh_, "not on a navigation mesh, it stays where it is");
        return false;
    }
    glm::vec3 on;
    if (!mesh_->NearestPoint(point, on)) {
        WarnOnce(warnedNoTarget_, "no navigation mesh near the destination " + Point(point) +
                                      ", it stays where it is");
        ResetPath();
        return false;
    }
    destination_ = on;
    hasDestination_ = true;
    arrived_ = false;
    requested_ = mesh_->RequestMove(slot_, on);
    // The straight line stands in for the path's length until the next AfterStep reads the crowd's
    // own figure.
    state_.remaining = glm::distance(state_.position, on);
    return true;
}

void NavMeshAgent::ResetPath() {
    if (slot_ >= 0) mesh_->ResetMove(slot_);
    hasDestination_ = requested_ = arrived_ = false;
}

bool NavMeshAgent::pathPending() const {
    return hasDestination_ && !arrived_ && (requested_ || state_.pending);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0.0f;
    if (arrived_) return glm::distance(state_.position, state_.pathEnd);
    return state_.remaining;
}

glm::vec3 NavMeshAgent::velocity() const {
    return slot_ >= 0 ? state_.velocity : glm::vec3(0.0f);
}

bool NavMeshAgent::pathPartial() const {
    return hasDestination_ && state_.partial;
}

void NavMeshAgent::BeforeStep() {
    if (slot_ >= 0 && !nav_->Steps(*mesh_)) Leave();  // its surface was rebuilt or is gone
    if (slot_ < 0) {
        Join();
        return;
    }
    const glm::vec3 at = transform().position();
    const glm::vec3 d = at - placed_;
    if (glm::dot(d, d) > kMovedSq) {
        // Moved by the game (a cut, a respawn): the crowd takes it from there.
        Leave();
        Join();
        if (slot_ < 0) return;
    }
    NavMesh::AgentParams p = Params();
    if (stoppingDistance > 0.0f && hasDestination_ && !arrived_ && state_.moving) {
        // Brakes so as to stand at the stopping distance, not to coast past it.
        const float room = std::max(state_.remaining - stoppingDistance, 0.0f);
        // From v = sqrt(2 * a * room): with acceleration 8 and 0.25 m of room the limit is 2.05,
        // with 1 m it is 4.05, above the default speed. The 0.05 keeps the agent creeping when the
        // room runs out, so that the remaining distance can fall to the stopping distance.
        p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * p.maxAcceleration * room) + 0.05f);
    }
    if (!(p == pushed_)) {
        pushed_ = p;
        mesh_->SetParams(slot_, p);
    }
}

void NavMeshAgent::AfterStep(float dt) {
    if (slot_ < 0) return;
    // Saved because State overwrites it, while remainingDistance measures an arrived agent against
    // the end recorded on arrival.
    const glm::vec3 end = state_.pathEnd;
    state_ = mesh_->State(slot_);
    requested_ = false;
    if (hasDestination_ && !arrived_ && !state_.pending) {
        if (!state_.moving) {
            // The crowd gave up on the path: stand, short of the destination.
            arrived_ = true;
            state_.pathEnd = destination_;
        } else if (state_.remaining <= std::max(stoppingDistance, kArrived)) {
            arrived_ = true;
            mesh_->Halt(slot_);
            // state_ was read before Halt; left as it was, velocity() and the turn below would
            // still see the old motion.
            state_.velocity = glm::vec3(0.0f);
        }
    } else if (arrived_) {
        state_.pathEnd = end;
    }
    Transform& t = transform();
    t.setPosition(state_.position);
    placed_ = t.position();
    const glm::vec2 flat(state_.velocity.x, state_.velocity.z);
    if (glm::length(flat) > kTurnSpeed) {
        // A heading of 0 looks along +Z: motion along +X gives atan2(1, 0), a quarter turn about
        // Y.
        const glm::quat want =
            glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::quat have = t.rotation();
        // A quaternion and its negative are the same rotation, hence the abs; the min keeps
        // rounding above 1 from making acos return NaN.
        const float cosHalf = std::min(1.0f, std::abs(glm::dot(have, want)));
        const float angle = 2.0f * std::acos(cosHalf);
        const float step = glm::radians(std::max(angularSpeed, 0.0f)) * dt;
        // At 120 degrees per second and a 0.02 s step the agent turns 2.4 degrees, so a 90 degree
        // turn slerps by 2.4 / 90. The first case also keeps a zero angle from being divided by.
        t.setRotation(angle <= step ? want : glm::slerp(have, want, step / angle));
    }
}

}  // namespace engine
