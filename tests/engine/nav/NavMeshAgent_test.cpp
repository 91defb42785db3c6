// Walkers on a navigation mesh built from boxes: the mesh the surface builds, the agent's
// path queries, its motion in game time, and destinations it cannot reach.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/NavFloor.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::NavFloor;
using testing_support::TestWorld;

// The tests here lay out box colliders in a throwaway world, turn them into a navigation mesh,
// then step the world and check where walkers end up. NavFloor supplies the floor, extra boxes and
// walkers, and its Build has to follow the boxes it is meant to take in. From there a test either
// questions the mesh directly, through OnMesh or FindPath, or gives an agent a destination and
// reads its state after some frames. The last tests skip the world and hand geometry straight to
// the builder to see bad input refused. Since each run has a world of its own, log counts start
// afresh.
bool OnMesh(engine::NavMeshSurface& s, const glm::vec3& p) {
    glm::vec3 on;
    // The search is narrow sideways and tall, so a small height error in the mesh does not matter,
    // yet a query at floor height does not pick up a block's top 2 m above. The second check
    // ignores y and rejects a point that was only pulled in from nearby.
    return s.navMesh()->NearestPoint(p, on, {0.05f, 1.0f, 0.05f}) &&
           glm::distance(glm::vec2(on.x, on.z), glm::vec2(p.x, p.z)) < 0.01f;
}

TEST(NavMeshSurfaceTest, OnlyStaticSolidCollidersStandInTheWalkersWay) {
    struct Case {
        const char* what;
        bool trigger;
        bool onBody;
        bool blocks;
    };
    for (const Case& c : {Case{"solid", false, false, true}, Case{"trigger", true, false, false},
                          Case{"on a rigid body", false, true, false}}) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        NavFloor floor(w.world());
        engine::GameObject& block = floor.Box("Block", {3.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
        block.GetComponent<engine::BoxCollider>()->isTrigger = c.trigger;
        // Even a kinematic body, which gravity does not move, is enough to keep the block out of
        // the mesh.
        if (c.onBody) block.AddComponent<engine::Rigidbody>()->isKinematic = true;
        engine::NavMeshSurface& s = floor.Build();
        // This must hold before going on: on an empty mesh, the checks below that expect no floor
        // would pass for nothing.
        ASSERT_GT(s.polygonCount(), 0);
        EXPECT_TRUE(OnMesh(s, {-5.0f, 0.0f, 0.0f}));
        EXPECT_EQ(OnMesh(s, {3.0f, 0.0f, 0.0f}), !c.blocks);
        // The floor is kept a walker's radius from the block.
        EXPECT_EQ(OnMesh(s, {1.3f, 0.0f, 0.0f}), !c.blocks);
        // The block's own top is 2 m up: too high to climb, but a floor of its own.
        EXPECT_EQ(OnMesh(s, {3.0f, 2.0f, 0.0f}), c.blocks);
    }
}

TEST(NavMeshSurfaceTest, WarnsWhenNothingUnderItIsWalkable) {
    struct Case {
        const char* what;
        glm::vec3 size;
    };
    for (const Case& c : {Case{"no colliders", glm::vec3(0.0f)},
                          Case{"a floor narrower than a walker", glm::vec3(0.4f, 1.0f, 20.0f)}}) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        engine::GameObject& root = w->CreateGameObject("Empty");
        // A zero size stands for no collider at all, so that case creates no child.
        if (c.size.x > 0) {
            engine::GameObject& strip = w->CreateGameObject("Strip", &root);
            strip.AddComponent<engine::BoxCollider>()->size = c.size;
        }
        // The strip has to exist by now: the polygon count is read straight after this, with no
        // frame stepped in between.
        auto* s = root.AddComponent<engine::NavMeshSurface>();
        EXPECT_EQ(s->polygonCount(), 0);
        EXPECT_EQ(w.log().Count("navigation mesh of 'Empty'"), 1u);
    }
}

TEST(NavMeshSurfaceTest, ALargeFloorIsBuiltInTilesThatAWalkerCrosses) {
    TestWorld w;
    NavFloor floor(w.world(), 60.0f);
    engine::NavMeshSurface& s = floor.Build(32);
    engine::NavMeshAgent& a = floor.Walker("Walker", {-25.0f, 0.0f, -25.0f});
    a.speed = 6.0f;
    w.Frames(1);
    ASSERT_TRUE(a.SetDestination({25.0f, 0.0f, 25.0f}));
    // The diagonal is about 70.7 m, or some 12 s at 6 m/s; the rest is slack for speeding up and
    // slowing down.
    w.RunFor(20.0);
    // A bare flat floor needs few polygons in one piece, so a count above 20 shows that it was
    // divided.
    EXPECT_GT(s.polygonCount(), 20);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(25.0f, 0.0f, 25.0f)), 0.2f);
    EXPECT_FALSE(a.pathPending());
    EXPECT_LT(a.remainingDistance(), 0.2f);
}

TEST(NavMeshAgentTest, BeforeAnyDestinationNothingIsPendingAndNothingRemains) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {1.0f, 0.0f, 1.0f});
    w.Frames(3);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
}

TEST(NavMeshAgentTest, WalksToItsDestinationInGameTimeFacingItsWay) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 0.0f});
    w.Frames(1);
    ASSERT_TRUE(a.SetDestination({6.0f, 0.0f, 0.0f}));
    // The path is found by the crowd at the next fixed step.
    EXPECT_TRUE(a.pathPending());
    // With the path still pending, the distance is already the 12 m from x = -6 to x = 6, not
    // zero, so a game that polls it does not take the walker for arrived.
    EXPECT_NEAR(a.remainingDistance(), 12.0f, 0.01f);
    w.Frames(2);
    EXPECT_FALSE(a.pathPending());
    w.RunFor(1.5);
    EXPECT_NEAR(a.velocity().x, a.speed, 0.05f);
    // Nothing stands on this floor, so the path is straight and what remains is simply the x still
    // to go.
    EXPECT_NEAR(a.remainingDistance(), 6.0f - a.transform().position().x, 0.05f);
    // Turned toward +x, its way.
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 0.01f);
    w.RunFor(4.0);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(6.0f, 0.0f, 0.0f)), 0.1f);
    EXPECT_LT(a.remainingDistance(), 0.1f);
    EXPECT_FALSE(a.pathPending());
}

TEST(NavMeshAgentTest, StopsItsStoppingDistanceShortAndHoldsStillWhileStopped) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 0.0f});
    a.stoppingDistance = 2.0f;
    w.Frames(1);
    a.SetDestination({6.0f, 0.0f, 0.0f});
    w.RunFor(6.0);
    // The goal at x = 6 less the 2 m stopping distance gives 4.
    EXPECT_NEAR(a.transform().position().x, 4.0f, 0.3f);

    // Cleared before the way back, or the walker would end near x = -4 instead of -6.
    a.stoppingDistance = 0.0f;
    a.isStopped = true;
    a.SetDestination({-6.0f, 0.0f, 0.0f});
    w.RunFor(3.0);
    EXPECT_NEAR(a.transform().position().x, 4.0f, 0.3f);
    // Being stopped holds back the motion only: the new path is kept, and clearing isStopped is
    // enough to set off without another SetDestination.
    EXPECT_TRUE(a.hasPath());
    a.isStopped = false;
    w.RunFor(5.0);
    EXPECT_NEAR(a.transform().position().x, -6.0f, 0.1f);
}

TEST(NavMeshAgentTest, ATimeScaleNearZeroAllButStopsIt) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 0.0f});
    w.Frames(1);
    a.SetDestination({6.0f, 0.0f, 0.0f});
    // The walker is brought into motion first, so that speed carried over into the slowed time
    // would show.
    w.RunFor(0.5);
    const glm::vec3 at = a.transform().position();
    w->time().setTimeScale(0.00001f);
    // At this scale 500 frames add up to 500 x 0.00001 = 0.005 of one ordinary frame of game time.
    w.Frames(500);
    EXPECT_LT(glm::distance(a.transform().position(), at), 1e-3f);
}

TEST(NavMeshAgentTest, ADestinationOffTheMeshGoesToTheNearestPointOnIt) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Box("Pillar", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 0.0f});
    w.Frames(1);
    // Inside the pillar, nearer its west face: the floor a radius short of that face.
    ASSERT_TRUE(a.SetDestination({2.5f, 0.0f, 0.0f}));
    // The pillar's west face is at x = 2, so these bounds put the destination 0.2 to 0.7 m in
    // front of it. destination() gives the moved point, not the one asked for.
    EXPECT_LT(a.destination().x, 1.8f);
    EXPECT_GT(a.destination().x, 1.3f);
    w.RunFor(6.0);
    // This can only hold if the distance is measured to the moved destination, since the point
    // asked for lies inside the pillar.
    EXPECT_LT(a.remainingDistance(), 0.1f);
    EXPECT_EQ(w.log().Count("Warning"), 0u);
}

TEST(NavMeshAgentTest, ADestinationBeyondReachIsWarnedOfOnceAndTheAgentStands) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 0.0f});
    w.Frames(1);
    a.SetDestination({5.0f, 0.0f, 0.0f});
    w.RunFor(1.0);
    // The same bad destination is repeated, as a game setting it every frame would do; the log
    // must still hold a single warning.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(a.SetDestination({0.0f, 50.0f, 0.0f}));
    const float x = a.transform().position().x;
    w.RunFor(3.0);
    EXPECT_EQ(w.log().Count("no navigation mesh near the destination (0.00, 50.00, 0.00)"), 1u);
    // The refused call also drops the earlier path to x = 5, which was still under way.
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    // Stopped: only the slowing down from walking speed moves it.
    EXPECT_LT(std::abs(a.transform().position().x - x), 1.5f);
}

TEST(NavMeshAgentTest, AnAgentOffEveryMeshSaysSoOnceAndStays) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {100.0f, 0.0f, 0.0f});
    w.Frames(1);
    EXPECT_FALSE(a.SetDestination({0.0f, 0.0f, 0.0f}));
    // A different destination this time: the warning is about where the agent stands, so a new
    // goal does not bring it up again.
    EXPECT_FALSE(a.SetDestination({1.0f, 0.0f, 0.0f}));
    w.Frames(10);
    EXPECT_FALSE(a.isOnNavMesh());
    // Compared exactly, because an agent without a mesh must not have its position written at all,
    // not even nudged.
    EXPECT_EQ(a.transform().position(), glm::vec3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.log().Count("not on a navigation mesh"), 1u);
}

TEST(NavMeshAgentTest, AnUnreachableGoalTakesItAsNearAsTheWallLetsIt) {
    TestWorld w;
    NavFloor floor(w.world());
    // A wall right across the floor: the east half cannot be reached from the west.
    floor.Box("Wall", {0.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 20.0f});
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 2.0f});
    w.Frames(1);
    // This succeeds because the goal itself lies on the mesh. That no way leads there shows only
    // once the path is found, through pathPartial.
    ASSERT_TRUE(a.SetDestination({6.0f, 0.0f, 2.0f}));
    w.RunFor(6.0);
    const glm::vec3 at = a.transform().position();
    // The wall's west face is at x = -0.2, so the walker must stay on its own side and yet come
    // within 0.8 m of it.
    EXPECT_LT(at.x, -0.2f);
    EXPECT_GT(at.x, -1.0f);
    EXPECT_TRUE(a.pathPartial());
    // It has gone as far as it can: arrived at the end of the path it has.
    EXPECT_FALSE(a.pathPending());
    // Measured to the end of the partial path; the goal itself is still more than 6 m away.
    EXPECT_LT(a.remainingDistance(), 0.5f);
}

TEST(NavMeshPathTest, APathTurnsRoundAWallsEndAndEndsShortOfWhatCannotBeReached) {
    TestWorld w;
    NavFloor floor(w.world());
    // A wall across the floor with a gap at its north end, beside a closed pen.
    floor.Box("Wall", {0.0f, 1.5f, -2.0f}, {0.4f, 3.0f, 16.0f});
    // The four pen walls meet at the corners and enclose x 4.2 to 7.8 and z -8.8 to -5.2, with the
    // goal used below, (6, -7), in the middle.
    floor.Box("PenN", {6.0f, 1.5f, -5.0f}, {4.0f, 3.0f, 0.4f});
    floor.Box("PenS", {6.0f, 1.5f, -9.0f}, {4.0f, 3.0f, 0.4f});
    floor.Box("PenW", {4.0f, 1.5f, -7.0f}, {0.4f, 3.0f, 4.0f});
    floor.Box("PenE", {8.0f, 1.5f, -7.0f}, {0.4f, 3.0f, 4.0f});
    engine::NavMesh& mesh = *floor.Build().navMesh();

    // Starts as true so that the first check proves FindPath wrote false; the second search then
    // has to turn it back.
    bool partial = true;
    const std::vector<glm::vec3> round =
        mesh.FindPath({-4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, &partial);
    // A straight path has two points, its start and its end. A third means at least one corner,
    // without which the loop below would check nothing.
    ASSERT_GE(round.size(), 3u);
    EXPECT_FALSE(partial);
    EXPECT_LT(glm::distance(round.front(), glm::vec3(-4.0f, 0.0f, 0.0f)), 0.1f);
    EXPECT_LT(glm::distance(round.back(), glm::vec3(4.0f, 0.0f, 0.0f)), 0.1f);
    // Every corner between goes round the wall's north end.
    for (std::size_t i = 1; i + 1 < round.size(); ++i)
        EXPECT_GT(round[i].z, 5.5f) << "corner " << i;

    const std::vector<glm::vec3> pen =
        mesh.FindPath({-4.0f, 0.0f, 0.0f}, {6.0f, 0.0f, -7.0f}, &partial);
    ASSERT_FALSE(pen.empty());
    EXPECT_TRUE(partial);
    // The pen's inner faces are 1.8 m from the goal, so a path ending outside the pen is always
    // further off than 1.5 m.
    EXPECT_GT(glm::distance(pen.back(), glm::vec3(6.0f, 0.0f, -7.0f)), 1.5f);

    // A goal with no mesh near it gives an empty path, unlike the closed pen, which gives a
    // partial one.
    EXPECT_TRUE(mesh.FindPath({-4.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}).empty()) << "off the mesh";
}

TEST(NavMeshAgentTest, AnObjectMovedByTheGameWalksOnFromWhereItWasPut) {
    TestWorld w;
    NavFloor floor(w.world());
    floor.Build();
    engine::NavMeshAgent& a = floor.Walker("Walker", {-6.0f, 0.0f, 0.0f});
    w.Frames(1);
    a.SetDestination({6.0f, 0.0f, 0.0f});
    w.RunFor(1.0);
    // The object is moved behind the agent's back, and no new destination is given: the old one
    // must survive the jump.
    a.transform().setPosition({0.0f, 0.0f, 6.0f});
    w.Frames(1);
    // One frame later it must still be there, not pulled back to where the agent was walking
    // before.
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(0.0f, 0.0f, 6.0f)), 0.2f);
    w.RunFor(6.0);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(6.0f, 0.0f, 0.0f)), 0.1f);
}

TEST(NavMeshAgentTest, TwoRunsOfTheSameCrowdWalkTheSameWay) {
    auto run = [] {
        TestWorld w;
        NavFloor floor(w.world());
        floor.Box("Pillar", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        floor.Build();
        std::vector<engine::NavMeshAgent*> agents;
        // Starts run from z = -3 to 2 and goals from z = 3 to -2, so the walkers' ways cross
        // around the pillar and they have to avoid one another.
        for (int i = 0; i < 6; ++i)
            agents.push_back(&floor.Walker("Walker", {-7.0f, 0.0f, static_cast<float>(i) - 3.0f}));
        w.Frames(1);
        for (int i = 0; i < 6; ++i)
            agents[static_cast<std::size_t>(i)]->SetDestination(
                {7.0f, 0.0f, 3.0f - static_cast<float>(i)});
        w.RunFor(2.0);
        std::vector<glm::vec3> at;
        for (auto* a : agents)
            at.push_back(a->transform().position());
        return at;
    };
    // Exact equality without a tolerance: any difference in the order of work or in rounding
    // between the runs fails the test.
    EXPECT_EQ(run(), run());
}

}  // namespace

namespace {

TEST(NavMeshBuilderTest, GeometryOrSettingsFromABadSceneAreRefusedNotBuilt) {
    // Every ordered comparison with NaN is false, so a check that only looks for values too small
    // or too large would let it through.
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        glm::vec3 size;
        glm::vec3 at;
        engine::NavBuildSettings settings;
        const char* error;
    };
    // Each of these settings departs from the defaults in one field, so a refusal can be put down
    // to that field.
    engine::NavBuildSettings tinyCells;
    tinyCells.voxelSize = 0.001f;
    engine::NavBuildSettings hugeTiles;
    hugeTiles.tileSize = 100000;
    engine::NavBuildSettings noHeight;
    noHeight.agentHeight = 0.0f;
    engine::NavBuildSettings nanRadius;
    nanRadius.agentRadius = nan;
    const Case cases[] = {
        {"a size that is not a number", {nan, 1, 10}, {0, 0, 0}, {}, "geometry out of range"},
        {"a floor 1000 km wide", {1e6f, 1, 10}, {0, 0, 0}, {}, "geometry out of range"},
        {"far away", {10, 1, 10}, {0, 1e9f, 0}, {}, "geometry out of range"},
        {"cells of a millimetre", {10, 1, 10}, {0, 0, 0}, tinyCells, "settings out of range"},
        {"tiles of 100,000 cells", {10, 1, 10}, {0, 0, 0}, hugeTiles, "settings out of range"},
        {"a walker of no height", {10, 1, 10}, {0, 0, 0}, noHeight, "settings out of range"},
        {"a radius that is not a number",
         {10, 1, 10},
         {0, 0, 0},
         nanRadius,
         "settings out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::NavGeometry geo;
        // Scaling is applied first and the move second, so the box is centred on c.at itself and
        // not on c.at times the size.
        geo.AddBox(glm::scale(glm::translate(glm::mat4(1.0f), c.at), c.size));
        const auto built = engine::NavMeshBuilder::Build(geo, c.settings);
        EXPECT_FALSE(built.mesh);
        EXPECT_NE(built.error.find(c.error), std::string::npos) << built.error;
    }
}

TEST(NavMeshBuilderTest, AFloorWiderThanTheTilesAllowIsRefused) {
    // 8 km at the smallest cell and tile: more tiles than a polygon reference can count.
    engine::NavBuildSettings s;
    s.voxelSize = 0.05f;
    // A tile is 16 x 0.05 = 0.8 m wide, which makes 10,000 tiles a side and 100 million in all.
    // Both settings must themselves pass the range check, or the error would be a different one.
    s.tileSize = 16;
    engine::NavGeometry geo;
    geo.AddBox(glm::scale(glm::mat4(1.0f), glm::vec3(8000.0f, 1.0f, 8000.0f)));
    const auto built = engine::NavMeshBuilder::Build(geo, s);
    EXPECT_FALSE(built.mesh);
    EXPECT_NE(built.error.find("too many tiles"), std::string::npos) << built.error;
}

}  // namespace
