#include "world/NM_Patrol.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "world/WalkAnimation.h"

namespace world {

namespace {
// The pause at a point before the next leg, in game time.
constexpr float kPause = 4.0f;
// Nearer than this to the end of its path, a walker has arrived.
constexpr float kArrival = 0.5f;
}  // namespace

void NM_Patrol::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    anim = GetComponent<engine::Animator>();
}

void NM_Patrol::Update() {
    if (!agent->pathPending() && agent->remainingDistance() < kArrival && !go) {
        go = true;
        StartSequence(GotoNextPoint());
    }
    WalkAnimation::Write(*agent, *anim);
}

engine::Sequence NM_Patrol::GotoNextPoint() {
    co_await engine::Seconds(kPause);
    const int count = static_cast<int>(points.size());
    if (count == 0) {
        // go stays set: the patrol stands, and says so once.
        world().log().Error("NM_Patrol on '" + gameObject().Path() + "' has no points");
        co_return;
    }
    const int index = isRandom ? world().random().Range(0, count - 1) : destPoint;
    agent->SetDestination(points.at(static_cast<std::size_t>(index))->position());
    if (MoveToStart) destPoint = (destPoint + 1) % count;
    go = false;
}

}  // namespace world
