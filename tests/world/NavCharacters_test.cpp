// Characters on the navigation mesh, through real agents on a small floor: the patrol's
// legs and pauses, its random picks, the arrival threshold, the start button that lets
// the walkers go, the walk animation's floats, and standing still while time all but stops.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "mission/GameManagerBase.h"
#include "mission/HUD_PopupManager.h"
#include "tests/support/NavFloor.h"
#include "tests/support/TestWorld.h"
#include "world/NM_MoveToDes.h"
#include "world/NM_Patrol.h"
#include "world/startNavmesh.h"

namespace {

using testing_support::NavFloor;
using testing_support::TestWorld;

// Fills in the base's two outcome hooks with empty bodies, so Held can put a manager in the scene
// with no level logic behind it.
class StubGameManager : public mission::GameManagerBase {
  public:
    void onSuccess() override {}
    void onFail() override {}
};

// A floor with a character on it; its points are laid out by the test.
struct Walk {
    TestWorld w;
    // Built from `w`, so it must stay declared after it: members are initialised in declaration
    // order and destroyed in reverse.
    NavFloor floor{w.world()};
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;

    explicit Walk(const glm::vec3& at = {0.0f, 0.0f, 0.0f}) {
        floor.Build();
        agent = &floor.Walker("Neighbour", at);
        // NM_MoveToDes::Update dereferences its Animator every frame, so the character needs one
        // before a walker starts.
        anim = agent->gameObject().AddComponent<engine::Animator>();
    }
    engine::Transform& Point(const char* name, const glm::vec3& at) {
        engine::GameObject& go = w->CreateGameObject(name);
        go.transform().setPosition(at);
        return go.transform();
    }
    // Creates a fresh object for each position and hands back the component, so a test can watch
    // `go` and `destPoint`. An empty list gives a patrol without points.
    world::NM_Patrol& Patrol(std::vector<glm::vec3> at, bool moveToStart, bool random) {
        auto* p = agent->gameObject().AddComponent<world::NM_Patrol>();
        for (std::size_t i = 0; i < at.size(); ++i)
            p->points.emplace_back(&Point("P", at[i]));
        p->MoveToStart = moveToStart;
        p->isRandom = random;
        return *p;
    }
    // The point index each new destination of the agent is nearest to, with its time.
    std::vector<std::pair<int, double>> Legs(const std::vector<glm::vec3>& at, double seconds) {
        std::vector<std::pair<int, double>> legs;
        // Marks that a first destination was seen. `last` starts at the origin, which is itself a
        // possible destination, so it can't serve as the sign.
        bool had = false;
        glm::vec3 last{0.0f};
        bool lastGo = false;
        // Counted from the current game time, so a test may run the world before it calls this.
        const double end = w->time().time() + seconds;
        while (w->time().time() < end) {
            w.Frames(1);
            auto* patrol = agent->GetComponent<world::NM_Patrol>();
            // A new leg: a destination set, or the same one set again.
            const bool newLeg = agent->hasPath() &&
                                (!had || agent->destination() != last || (lastGo && !patrol->go));
            // Setting the same destination again leaves `destination()` unchanged, so `go` falling
            // from true to false is the only sign of it. The one-point patrol and the one without
            // MoveToStart are counted this way.
            if (newLeg) {
                // Taking the nearest point rather than an equal one tolerates a destination
                // slightly off its point. A tie keeps the lower index.
                int nearest = 0;
                for (std::size_t i = 1; i < at.size(); ++i)
                    if (glm::distance(at[i], agent->destination()) <
                        glm::distance(at[static_cast<std::size_t>(nearest)], agent->destination()))
                        nearest = static_cast<int>(i);
                legs.emplace_back(nearest, w->time().time());
                had = true;
                last = agent->destination();
            }
            // Stored after the comparison, so the next frame can see `go` fall.
            lastGo = patrol->go;
        }
        return legs;
    }
};

// The points lie 4, 5 and 5 from the origin, where a Walk starts by default, and about 8 from one
// another: each leg is far longer than the 0.5 arrival distance.
const std::vector<glm::vec3> kTriangle = {
    {4.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 4.0f}, {-3.0f, 0.0f, -4.0f}};

TEST(NM_PatrolTest, VisitsThePointsInOrderPausingFourSecondsBeforeEveryLegTheFirstToo) {
    Walk walk;
    walk.Patrol(kTriangle, true, false);
    // Each arrival: the frame the pause began, from `go`.
    std::vector<double> pauses;
    bool lastGo = false;
    std::vector<std::pair<int, double>> legs;
    // No point lies out here, so the first destination counts as new.
    glm::vec3 last{1e9f};
    // The fifth leg is set after five pauses, 5 x 4 = 20 s, and four walks of about 28 m together,
    // which leaves some 20 s for the walking.
    while (walk.w->time().time() < 40.0) {
        walk.w.Frames(1);
        auto* p = walk.agent->GetComponent<world::NM_Patrol>();
        // `go` turning true marks the start of a pause; the entry is matched by index with the leg
        // that ends it.
        if (p->go && !lastGo) pauses.push_back(walk.w->time().time());
        if (walk.agent->hasPath() && walk.agent->destination() != last) {
            last = walk.agent->destination();
            // Compared in x and z alone, so the height of the mesh doesn't matter. A destination
            // that matches no point is left out of `legs`.
            for (int i = 0; i < 3; ++i)
                if (glm::distance(glm::vec2(last.x, last.z),
                                  glm::vec2(kTriangle[static_cast<std::size_t>(i)].x,
                                            kTriangle[static_cast<std::size_t>(i)].z)) < 0.01f)
                    legs.emplace_back(i, walk.w->time().time());
        }
        lastGo = p->go;
    }
    ASSERT_GE(legs.size(), 5u);
    // After the last point the patrol wraps round to the first.
    const int order[] = {0, 1, 2, 0, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(legs[i].first, order[i]);
        // The pause began on arrival (at once for the first) and lasted 4 s.
        ASSERT_LT(i, pauses.size());
        // Both times are sampled once per 0.02 s frame, so they may be one frame apart from the
        // ideal; the extra 0.001 absorbs rounding.
        EXPECT_NEAR(legs[i].second - pauses[i], 4.0, 0.021);
    }
    EXPECT_NEAR(pauses[0], 0.02, 0.021);
    // Arrived each time: the next pause began less than 0.5 from the point just left for.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_GT(pauses[i], legs[i - 1].second + 1.0);
}

TEST(NM_PatrolTest, WithoutMoveToStartItKeepsReTargetingTheFirstPoint) {
    Walk walk;
    auto& patrol = walk.Patrol(kTriangle, false, false);
    // Only the first leg involves a walk. The character then stands on its target, so later legs
    // follow one another at the pace of the pauses.
    const auto legs = walk.Legs(kTriangle, 30.0);
    ASSERT_GE(legs.size(), 4u);
    for (const auto& leg : legs)
        EXPECT_EQ(leg.first, 0);
    EXPECT_EQ(patrol.destPoint, 0);
}

TEST(NM_PatrolTest, RandomLegsNeverGoToTheLastPointAndOnePointIsTargetedAgainAndAgain) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        std::set<int> allowed;
        std::size_t minLegs;
    };
    const Case cases[] = {
        {"three points", kTriangle, {0, 1}, 6},
        {"one point", {{3.0f, 0.0f, 0.0f}}, {0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walk walk;
        walk.Patrol(c.points, true, true);
        const auto legs = walk.Legs(c.points, 60.0);
        // Without a minimum, a patrol that never set off would pass the checks below.
        ASSERT_GE(legs.size(), c.minLegs);
        std::set<int> seen;
        for (const auto& leg : legs)
            seen.insert(leg.first);
        for (int i : seen)
            EXPECT_TRUE(c.allowed.count(i)) << i;
        // With two allowed points both have to turn up, or a patrol stuck on one of them would
        // pass. With a single one, the loop above has already settled it.
        if (c.allowed.size() > 1) {
            EXPECT_EQ(seen, c.allowed);
        }
    }
}

TEST(NM_PatrolTest, ARemainingDistanceOfExactlyHalfAMetreIsNotArrival) {
    for (float away : {0.5f, 0.49f}) {
        SCOPED_TRACE(away);
        Walk walk;
        walk.w.Frames(1);
        // Held where it stands, with a path whose end lies `away` along the floor.
        walk.agent->isStopped = true;
        ASSERT_TRUE(walk.agent->SetDestination({away, 0.0f, 0.0f}));
        walk.w.Frames(2);
        ASSERT_FALSE(walk.agent->pathPending());
        // The comparison is exact on purpose: the test is about the boundary itself, and 0.5 has
        // an exact float value.
        ASSERT_EQ(walk.agent->remainingDistance(), away);
        // Added only now that the path is ready, so the patrol's first look at the agent finds the
        // distance under test.
        auto& patrol = walk.Patrol(kTriangle, true, false);
        // Five frames are 0.1 s, well inside the 4 s pause, so a `go` that was set is still set.
        walk.w.Frames(5);
        // Arrival is strictly below the threshold: 0.49 starts a pause and 0.5 does not.
        EXPECT_EQ(patrol.go, away < 0.5f);
    }
}

TEST(NM_PatrolTest, AtATimeScaleNearZeroACharacterAtItsPointDoesNotLeaveIt) {
    Walk walk({4.0f, 0.0f, 0.0f});
    auto& patrol = walk.Patrol(kTriangle, true, false);
    // The first leg goes to the point it stands on; it is then pausing there.
    walk.w.RunFor(5.0);
    // The first pause ends near 4 s, the leg arrives at once and the second pause would last until
    // about 8 s, so at 5 s it is under way.
    ASSERT_TRUE(patrol.go);
    const glm::vec3 at = walk.agent->transform().position();
    walk.w->time().setTimeScale(0.00001f);
    // 1000 frames of 0.02 s at this scale add only 0.0002 s of game time, so the pause can't run
    // out.
    walk.w.Frames(1000);
    EXPECT_TRUE(patrol.go);
    // The index moved on when the leg to point 0 was set, so it already names the next target.
    EXPECT_EQ(patrol.destPoint, 1);
    EXPECT_LT(glm::distance(walk.agent->transform().position(), at), 1e-3f);
}

TEST(NM_PatrolTest, APatrolWithNoPointsSaysSoOnceAndStands) {
    Walk walk;
    walk.Patrol({}, true, false);
    walk.w.RunFor(30.0);
    // The count covers 30 s of frames, so a message repeated per frame would fail here.
    EXPECT_EQ(walk.w.log().Count("NM_Patrol on 'Neighbour' has no points"), 1u);
    EXPECT_FALSE(walk.agent->hasPath());
    EXPECT_LT(glm::length(walk.agent->transform().position()), 0.025f);
}

TEST(NM_MoveToDesTest, WalksToWhereTheGoalWasWhenItStartedAndStaysThere) {
    Walk walk({-6.0f, 0.0f, 0.0f});
    auto* to = walk.agent->gameObject().AddComponent<world::NM_MoveToDes>();
    to->goal = &walk.Point("Goal", {6.0f, 0.0f, 3.0f});
    // NM_MoveToDes reads the goal's position once, in Start, which runs in this frame. Moving the
    // goal afterwards must not redirect the walk.
    walk.w.Frames(1);
    to->goal->setPosition({-6.0f, 0.0f, -6.0f});
    walk.w.RunFor(10.0);
    EXPECT_LT(glm::distance(walk.agent->transform().position(), glm::vec3(6.0f, 0.0f, 3.0f)), 0.1f);
}

TEST(NM_MoveToDesTest, AGoalBehindAWallTakesTheCharacterToTheWallWithoutAnError) {
    Walk walk({-6.0f, 0.0f, 0.0f});
    // Built after the floor: the wall is a second build.
    walk.floor.Box("Wall", {0.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 20.0f});
    walk.floor.Build().BuildNavMesh();
    auto* to = walk.agent->gameObject().AddComponent<world::NM_MoveToDes>();
    to->goal = &walk.Point("Goal", {6.0f, 0.0f, 0.0f});
    walk.w.RunFor(8.0);
    const glm::vec3 at = walk.agent->transform().position();
    // The wall is 0.4 thick around x = 0, so its near face is at -0.2. The character must stop
    // short of that face, yet within a metre of the wall's centre.
    EXPECT_LT(at.x, -0.2f);
    EXPECT_GT(at.x, -1.0f);
    EXPECT_EQ(walk.w.log().Count("Error"), 0u);
    EXPECT_EQ(walk.w.log().Count("Exception"), 0u);
}

TEST(WalkAnimationTest, XIsTheWorldXVelocityAndYNearZeroOnFlatGroundWhateverTheHeading) {
    for (const glm::vec3 goal : {glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(-6.0f, 0.0f, 6.0f),
                                 glm::vec3(0.0f, 0.0f, -8.0f), glm::vec3(-8.0f, 0.0f, -2.0f)}) {
        // Folds x and z into one number that tells the cases apart: (-6, 0, 6) gives -594.
        SCOPED_TRACE(goal.x * 100 + goal.z);
        Walk walk;
        auto* to = walk.agent->gameObject().AddComponent<world::NM_MoveToDes>();
        to->goal = &walk.Point("Goal", goal);
        walk.w.RunFor(1.0);
        const glm::vec3 v = walk.agent->velocity();
        // Guards the division below and makes sure the floats are read from a character in motion.
        ASSERT_GT(glm::length(v), 1.0f);
        EXPECT_FLOAT_EQ(walk.anim->GetFloat("x"), v.x);
        EXPECT_NEAR(walk.anim->GetFloat("y"), 0.0f, 1e-4f);
        // The walk starts at the origin with nothing in the way, so the goal's own direction is
        // the expected heading.
        const glm::vec3 dir = glm::normalize(goal);
        EXPECT_NEAR(v.x / glm::length(v), dir.x, 0.05f);
    }
}

// The level's start button on a game manager's HUD, and a character whose walkers wait
// for it.
struct Held : Walk {
    engine::Button* start = nullptr;
    world::NM_Patrol* patrol = nullptr;
    world::NM_MoveToDes* to = nullptr;

    Held() : Walk({-6.0f, 0.0f, 0.0f}) {
        engine::GameObject& gm = w->CreateGameObject("GameManager");
        gm.setTag("GameManager");
        auto* hud = gm.AddComponent<mission::HUD_PopupManager>();
        hud->setEnabled(false);
        start = w->CreateGameObject("StartOK").AddComponent<engine::Button>();
        hud->StartOKButton = start;
        // startNavmesh is given no button directly, so the chain from manager to HUD to
        // StartOKButton has to be complete before it starts.
        gm.AddComponent<StubGameManager>()->hudPopupManager = hud;
        patrol = &Patrol({{6.0f, 0.0f, 0.0f}}, true, false);
        // Disabled before the first frame, so the patrol's start-up is still to come when the
        // button is pressed.
        patrol->setEnabled(false);
        to = agent->gameObject().AddComponent<world::NM_MoveToDes>();
        // The same place as the patrol's only point, so the two walkers never pull the shared
        // agent in different directions.
        to->goal = &Point("Goal", {6.0f, 0.0f, 0.0f});
        to->setEnabled(false);
        agent->gameObject().AddComponent<world::startNavmesh>();
    }
};

TEST(startNavmeshTest, NothingWalksBeforeTheStartButtonAndBothWalkersStartWithIt) {
    Held h;
    h.w.RunFor(10.0);
    // On the floor (within a couple of centimetres) where it was put.
    EXPECT_LT(glm::distance(h.agent->transform().position(), glm::vec3(-6.0f, 0.0f, 0.0f)), 0.025f);
    EXPECT_FALSE(h.agent->hasPath());
    // Enabling takes effect within the press itself; the walkers' own start-up follows in the next
    // frame.
    h.start->Press();
    EXPECT_TRUE(h.patrol->enabled());
    EXPECT_TRUE(h.to->enabled());
    h.w.Frames(1);
    // Both started: the goal is set, and the patrol has its agent.
    EXPECT_TRUE(h.agent->hasPath());
    EXPECT_TRUE(h.patrol->agent);
    h.w.RunFor(5.0);
    // The patrol spends its first 4 s pausing, so it is the destination set by NM_MoveToDes that
    // carries the character past the middle.
    EXPECT_GT(h.agent->transform().position().x, 0.0f);
}

TEST(startNavmeshTest, TheButtonForgetsACharacterThatIsRemoved) {
    Held h;
    h.w.Frames(1);
    // Other listeners may be on the button too, so the test compares against this count instead of
    // expecting zero.
    const std::size_t withCharacter = h.start->ListenerCount();
    h.w->Destroy(h.agent->gameObject());
    h.w.Frames(1);
    EXPECT_EQ(h.start->ListenerCount(), withCharacter - 1);
    // Pressing after the removal shows that no callback still reaches for the destroyed character.
    h.start->Press();
    h.w.Frames(1);
    EXPECT_EQ(h.w.log().Count("Exception"), 0u);
}

TEST(startNavmeshTest, WithoutAGameManagerTheWalkersAreNeverEnabled) {
    Walk walk;
    auto& patrol = walk.Patrol(kTriangle, true, false);
    patrol.setEnabled(false);
    walk.agent->gameObject().AddComponent<world::startNavmesh>();
    walk.w.Frames(2);
    // One exception over two frames: the failed start is not tried again.
    EXPECT_EQ(walk.w.log().Count("NullReferenceException"), 1u);
    EXPECT_FALSE(patrol.enabled());
}

}  // namespace
