// Building a round: the target count, the grid's margins and counts, no grid copy of the
// target, the icons and the find text, throwing the copies out, and the rounds that must
// not be built as asked (no gap, too many cells or copies, too few templates).
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/physics2d/Rigidbody2D.h"
#include "tests/hiddenobject/SearchScene.h"

namespace {

using hiddenobject::KelmGameController;
using hiddenobject::KelmHiddenObject;
using hiddenobject_test::SearchOptions;
using hiddenobject_test::SearchScene;
using hiddenobject_test::Shown;

TEST(SearchRound, TheTargetCountIsTheDrawnRealRoundedHalfToEven) {
    struct Case {
        float low, high;
        int count;
    };
    // 1.5 and 2.5 both give 2, and 3.5 gives 4: halves go to the even neighbour, where rounding up
    // would turn 2.5 into 3. Draws below zero give 0 copies instead of a negative count.
    for (const Case& k : {Case{1.5f, 1.5f, 2}, Case{2.5f, 2.5f, 2}, Case{3.5f, 3.5f, 4},
                          Case{0.4f, 0.4f, 0}, Case{1, 1, 1}, Case{-3, -2, 0}}) {
        SearchScene r;
        r.c->hiddenObjectsRange = {k.low, k.high};
        r.Begin();
        EXPECT_EQ(r.c->numberOfHiddenObjects, k.count) << k.low;
        EXPECT_EQ(static_cast<int>(r.Targets().size()), k.count) << k.low;
    }
}

// Rounding makes the middle count twice as likely: in a range from 1 to 3, draws between 1.5 and
// 2.5 become 2, while 1 and 3 get half a unit each. Of 400 rounds about 200 should give 2 and
// about 100 each of the others.
TEST(SearchRound, TheDefaultRangeGivesOneTwoOrThreeWithTwoAboutHalfTheTime) {
    SearchScene r;
    r.Begin();
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) {
        r.c->CreateLevel();
        ++seen[r.c->numberOfHiddenObjects];
    }
    EXPECT_EQ(seen.size(), 3u);
    // The limits of 60 and plus or minus 45 are more than four standard deviations from the
    // expected counts, so chance alone will hardly ever fail the test.
    EXPECT_GT(seen[1], 60);
    EXPECT_GT(seen[3], 60);
    EXPECT_NEAR(seen[2], 200, 45);
}

TEST(SearchRound, ColumnsAreCentredAndRowsStartAtTheBottomEdge) {
    SearchScene r({.width = 10.5f, .height = 6.0f});
    r.Begin();
    EXPECT_FLOAT_EQ(r.c->areaWidth, 10.5f);
    EXPECT_FLOAT_EQ(r.c->areaHeight, 6.0f);
    // With a gap of 1 a width of 10.5 holds ten whole steps and leaves 0.5, split into 0.25 on
    // each side. Rows get no such margin and begin on the bottom edge.
    EXPECT_FLOAT_EQ(r.c->gapMargin, 0.25f);
    std::set<float> columns, rows;
    for (engine::GameObject* g : r.Grid()) {
        const glm::vec3 p = g->transform().position();
        // Positions are shifted to start at the left and bottom edges and rounded to hundredths;
        // otherwise float noise would put the same column into the set twice.
        columns.insert(std::round((p.x + 5.25f) * 100) / 100);
        rows.insert(std::round((p.y + 3.0f) * 100) / 100);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    // 11 columns by 7 rows: both the first and the last position of each direction are filled.
    EXPECT_EQ(r.Grid().size(), 77u);
    EXPECT_EQ(columns, (std::set<float>{0.25f, 1.25f, 2.25f, 3.25f, 4.25f, 5.25f, 6.25f, 7.25f,
                                        8.25f, 9.25f, 10.25f}));
    EXPECT_EQ(rows, (std::set<float>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(SearchRound, NoGridCopyIsOfTheTarget) {
    SearchScene r({.templates = 3});
    r.Begin();
    std::set<int> targets;
    // Forty rounds give each of the three templates its turn as target; the set at the end
    // confirms it, so the check did not pass on one lucky choice.
    for (int round = 0; round < 40; ++round) {
        // CreateLevel adds to the container without emptying it. Copies left from an earlier round
        // could be of the new target and would fail the check wrongly.
        for (auto* g : r.InContainer())
            r.s.world().Destroy(*g);
        r.s.Frames(1);
        r.c->CreateLevel();
        // A copy bears its template's name with "(Clone)" added, which is how the kinds are told
        // apart here.
        const std::string target = r.templates[r.c->hiddenObjectIndex]->name() + "(Clone)";
        targets.insert(r.c->hiddenObjectIndex);
        for (engine::GameObject* g : r.Grid())
            ASSERT_NE(g->name(), target) << "round " << round;
        for (engine::GameObject* g : r.Targets())
            ASSERT_EQ(g->name(), target);
    }
    EXPECT_EQ(targets, (std::set<int>{0, 1, 2}));
}

TEST(SearchRound, TargetCopiesAreTouchableHiddenAndInFrontOfTheGrid) {
    SearchScene r;
    // The gap also scales the copies, so 0.5 must halve each template's size, as the scale check
    // below expects.
    r.c->objectGap = 0.5f;
    r.c->objectClickRadius = 0.7f;
    r.c->hiddenObjectsRange = {3, 3};
    r.Begin();
    r.s.RunFor(0.2);  // past their appearance delays
    const glm::vec3 scale = r.templates[0]->transform().localScale;
    for (engine::GameObject* t : r.Targets()) {
        // Target copies lie at random places, so the test checks bounds: half of 10.5 by 6 on each
        // side of the centre. Their z of -1 sets them apart from the grid's 0.
        const glm::vec3 p = t->transform().position();
        EXPECT_FLOAT_EQ(p.z, -1.0f);
        EXPECT_GE(p.x, -5.25f);
        EXPECT_LE(p.x, 5.25f);
        EXPECT_GE(p.y, -3.0f);
        EXPECT_LE(p.y, 3.0f);
        EXPECT_TRUE(t->GetComponent<KelmHiddenObject>()->isHidden);
        EXPECT_FLOAT_EQ(t->GetComponent<engine::CircleCollider2D>()->radius, 0.7f);
        EXPECT_EQ(t->transform().localScale, scale * 0.5f);
    }
    for (engine::GameObject* g : r.Grid()) {
        EXPECT_FALSE(g->GetComponent<KelmHiddenObject>()->isHidden);
        const float delay = g->GetComponent<KelmHiddenObject>()->animationDelay;
        EXPECT_GE(delay, 0.0f);
        EXPECT_LE(delay, 0.1f);
        const float z = g->transform().localEulerAngles().z;
        // Grid copies are turned by whole degrees; the tolerance allows for converting the
        // rotation back to an angle.
        EXPECT_NEAR(z, std::round(z), 1e-3f);
    }
}

TEST(SearchRound, TheFindTextNamesOneOrCountsMany) {
    struct Case {
        float count;
        const char* text;
    };
    // A count of 0 reads like a count of 1: the plural form starts at two.
    for (const Case& k : {Case{1, "FIND A Cup"}, Case{3, "FIND 3 Cups"}, Case{12, "FIND 12 Cups"},
                          Case{0, "FIND A Cup"}}) {
        SearchScene r({.templates = 2});
        r.c->hiddenObjectsRange = {k.count, k.count};
        // Both templates get the same names because either may be drawn as the target, and the
        // text must not depend on which.
        r.templates[1]->GetComponent<KelmHiddenObject>()->objectName = "Cup";
        r.templates[1]->GetComponent<KelmHiddenObject>()->namePlural = "Cups";
        r.templates[0]->GetComponent<KelmHiddenObject>()->objectName = "Cup";
        r.templates[0]->GetComponent<KelmHiddenObject>()->namePlural = "Cups";
        r.Begin();
        EXPECT_EQ(Shown(r.findText), k.text);
        EXPECT_FALSE(r.glass->activeSelf());
    }
}

TEST(SearchRound, IconsAreNamedByNumberAndPlacedFromTheGlassIcon) {
    SearchScene r({.icons = true});
    r.c->hiddenObjectsRange = {3, 3};
    r.Begin();
    EXPECT_TRUE(r.glass->activeSelf());
    EXPECT_EQ(Shown(r.findText), "");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* icon = r.Icon(i);
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_EQ(icon->parent(), r.topBar);
        // Icons run to the right from the glass icon at x -6 in steps of 1.5: -6, -4.5 and -3.
        EXPECT_EQ(icon->transform().position(),
                  glm::vec3(-6 + 1.5f * static_cast<float>(i), 4, 0.5f));
        // An icon is made from the target's template but has no collider, so it cannot be touched
        // as if it were a copy on the board.
        EXPECT_EQ(icon->GetComponent<engine::CircleCollider2D>(), nullptr);
        EXPECT_EQ(icon->transform().localScale,
                  r.templates[r.c->hiddenObjectIndex]->transform().localScale);
    }
    EXPECT_EQ(r.Icon(3), nullptr);
}

TEST(SearchRound, ClearObjectsThrowsEveryCopyLeftAndEmptiesTheContainerInThreeSeconds) {
    SearchScene r;
    r.c->hiddenObjectsRange = {2, 2};
    r.Begin();
    r.s.RunFor(0.2);
    engine::GameObject* found = r.Targets().front();
    // The found copy may be destroyed during the test. The Ref gives null then, where the plain
    // pointer would dangle.
    engine::Ref<engine::GameObject> foundRef = found;
    found->GetComponent<KelmHiddenObject>()->OnMouseDown();
    r.c->ClearObjects();
    const std::vector<engine::GameObject*> thrown = r.InContainer();
    ASSERT_FALSE(thrown.empty());
    for (engine::GameObject* g : thrown) {
        auto* body = g->GetComponent<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        // The velocity is read before any frame runs, so gravity has not yet changed the speed
        // given by the throw.
        const glm::vec2 v = body->velocity();
        EXPECT_GE(v.x, -2.0f);
        EXPECT_LE(v.x, 2.0f);
        EXPECT_GE(v.y, 3.0f);
        EXPECT_LE(v.y, 6.0f);
        EXPECT_FALSE(g->GetComponent<KelmHiddenObject>()->isHidden);
    }
    // Holds in both cases: the found copy has already gone, or it is still there and was not
    // thrown.
    EXPECT_EQ(foundRef.Get() ? foundRef->GetComponent<engine::Rigidbody2D>() : nullptr, nullptr);
    // The container must still hold copies at 2.9 s and be empty at 3.05 s, around the three
    // seconds.
    r.s.RunFor(2.9);
    EXPECT_FALSE(r.InContainer().empty());
    r.s.RunFor(0.15);
    EXPECT_EQ(r.edgeTop->childCount(), 0);
}

TEST(SearchRound, AThrownTargetCopyCanNoLongerBeFound) {
    SearchScene r;
    r.c->hiddenObjectsRange = {1, 1};
    r.Begin();
    engine::GameObject* target = r.Targets().front();
    r.c->ClearObjects();
    // The collider is checked after a frame, when its removal has been carried out.
    r.s.Frames(1);
    EXPECT_EQ(target->GetComponent<engine::CircleCollider2D>(), nullptr);
    // A direct call goes past the missing collider, so the copy itself has to refuse the find.
    target->GetComponent<KelmHiddenObject>()->OnMouseDown();
    r.s.Frames(2);
    EXPECT_EQ(r.c->foundObjects, 0);
}

TEST(SearchRound, MissingEdgesWarnAndBuildNothing) {
    SearchScene r;
    r.Begin();
    // A full round already stands, so the test compares counts: the refused call must neither add
    // copies nor remove any.
    const std::size_t before = r.InContainer().size();
    r.c->edgeLeft = nullptr;
    r.c->CreateLevel();
    EXPECT_TRUE(
        r.s.log().Contains("You must assign the Top/Bottom/Left/Right edges in the inspector"));
    EXPECT_EQ(r.InContainer().size(), before);
}

TEST(SearchRound, FewerThanTwoTemplatesWarnAndBuildNoRound) {
    // Grid copies may not be of the target, so a single template would leave nothing to fill the
    // grid with.
    SearchScene r({.templates = 1});
    r.Begin();
    EXPECT_EQ(r.s.Warnings("at least two templates"), 1u);
    EXPECT_TRUE(r.InContainer().empty());
}

TEST(SearchRound, AGapOfZeroOrLessOrNotANumberBuildsNoGridButTheTargets) {
    // Not a number and infinity are listed because a plain "gap <= 0" check is false for both and
    // would let them through.
    for (float gap : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        SearchScene r;
        r.c->objectGap = gap;
        r.c->hiddenObjectsRange = {2, 2};
        r.Begin();
        EXPECT_TRUE(r.Grid().empty()) << gap;
        // Targets are placed without using the grid, so the round can still be played.
        EXPECT_EQ(r.Targets().size(), 2u) << gap;
        EXPECT_EQ(r.s.Warnings("builds no grid"), 1u) << gap;
    }
}

TEST(SearchRound, TheGridStopsAtTenThousandCellsWithOneWarning) {
    SearchScene r({.width = 100, .height = 100});
    // 100 / 0.5 is 200 steps and so 201 positions each way, 40401 cells in all, about four times
    // the limit.
    r.c->objectGap = 0.5f;  // 201 x 201 cells asked for
    r.Begin();
    EXPECT_EQ(r.Grid().size(), static_cast<std::size_t>(KelmGameController::kMaxGridCells));
    EXPECT_EQ(r.s.Warnings("the grid stops at 10000 cells"), 1u);
}

TEST(SearchRound, TargetCopiesStopAtAThousandWithOneWarning) {
    SearchScene r({.width = 2, .height = 2});
    r.c->hiddenObjectsRange = {5000, 5000};
    r.Begin();
    // The stored count is lowered along with the copies. If it stayed at 5000, the player would be
    // asked for more finds than there are copies to touch.
    EXPECT_EQ(r.c->numberOfHiddenObjects, KelmGameController::kMaxTargetCopies);
    EXPECT_EQ(r.Targets().size(), static_cast<std::size_t>(KelmGameController::kMaxTargetCopies));
    EXPECT_EQ(r.s.Warnings("target copies asked for"), 1u);
}

}  // namespace
