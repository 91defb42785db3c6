/*
 * Checks a table of objective rows that is read and written by index, including what happens at
 * its edges. A test puts the table on an object in its own test world, calls the getters or the
 * setter, and judges them by the returned values and by how often "No Objective Found" stands in
 * that world's log. Bad indexes fall into two kinds: a getter past the end logs and returns a
 * default, while a negative index raises an IndexError. The last tests carry that error through an
 * engine callback and load the table from scene JSON.
 */
#include "mission/ObjectiveManager.h"

#include <gtest/gtest.h>

#include "engine/core/IndexError.h"
#include "tests/support/TestWorld.h"

namespace {

using mission::ObjectiveManager;
using mission::Objectives;

class ObjectiveManagerTest : public ::testing::Test {
  protected:
    // Takes the rows by value, so a test that passes kThreeRows leaves the shared constant
    // untouched. The returned reference points at a component of the world below and must not
    // outlive the test.
    ObjectiveManager& Table(std::vector<Objectives> rows) {
        auto& go = w->CreateGameObject("Objectives");
        auto* table = go.AddComponent<ObjectiveManager>();
        table->objectives = std::move(rows);
        return *table;
    }
    // The count runs over the whole log and is not reset between checks, so successive calls in
    // one test expect 1, 2, 3. GoogleTest builds a new fixture for each test, which starts it at 0
    // again.
    std::size_t NotFound() { return w.log().Count("No Objective Found"); }

    testing_support::TestWorld w;
};

// The middle row has an empty name and a time of 0, values equal to the getters' defaults. Only
// the log can then tell a present value from a missing one.
const std::vector<Objectives> kThreeRows = {
    {"Wake", "Get up", 30.0f, false},
    {"", "Make breakfast", 0.0f, false},
    {"Bus", "Catch the bus", 12.5f, false},
};

TEST_F(ObjectiveManagerTest, RowsAreReadBackByIndex) {
    auto& t = Table(kThreeRows);
    EXPECT_EQ(t.getObjectivesCount(), 3);
    EXPECT_EQ(t.getObjectiveName(0), "Wake");
    EXPECT_EQ(t.getObjectiveDescription(2), "Catch the bus");
    EXPECT_FLOAT_EQ(t.getObjectiveTime(2), 12.5f);
    EXPECT_EQ(NotFound(), 0u);
}

// Index 3 equals the row count, so it is the first one past the end.
TEST_F(ObjectiveManagerTest, IndexPastTheEndLogsOncePerCallAndReturnsDefaults) {
    auto& t = Table(kThreeRows);
    EXPECT_EQ(t.getObjectiveName(3), "");
    EXPECT_EQ(NotFound(), 1u);
    EXPECT_EQ(t.getObjectiveDescription(3), "");
    EXPECT_EQ(NotFound(), 2u);
    EXPECT_EQ(t.getObjectiveTime(3), 0.0f);
    EXPECT_EQ(NotFound(), 3u);
}

TEST_F(ObjectiveManagerTest, ZeroTimeCountsAsMissingButNameAndDescriptionDoNot) {
    auto& t = Table(kThreeRows);
    // The empty name is present: returned without a log line.
    EXPECT_EQ(t.getObjectiveName(1), "");
    EXPECT_EQ(t.getObjectiveDescription(1), "Make breakfast");
    EXPECT_EQ(NotFound(), 0u);
    EXPECT_EQ(t.getObjectiveTime(1), 0.0f);
    EXPECT_EQ(NotFound(), 1u);
}

// The stored -4 must not reach the caller: it comes back as 0 with a log line, just like a stored
// 0.
TEST_F(ObjectiveManagerTest, NegativeTimeIsMissingToo) {
    auto& t = Table({{"Late", "", -4.0f, false}});
    EXPECT_EQ(t.getObjectiveTime(0), 0.0f);
    EXPECT_EQ(NotFound(), 1u);
}

// Index 0 is already past the end here. The three getters log one line apiece and the count adds
// none, which gives 3.
TEST_F(ObjectiveManagerTest, EmptyTableLogsForEveryGetter) {
    auto& t = Table({});
    EXPECT_EQ(t.getObjectivesCount(), 0);
    EXPECT_EQ(t.getObjectiveName(0), "");
    EXPECT_EQ(t.getObjectiveDescription(0), "");
    EXPECT_EQ(t.getObjectiveTime(0), 0.0f);
    EXPECT_EQ(NotFound(), 3u);
}

TEST_F(ObjectiveManagerTest, SetObjectiveOverwritesThreeValuesAndKeepsStatus) {
    auto rows = kThreeRows;
    // The status starts as true because a setter that reset it to false would go unnoticed on the
    // default row.
    rows[2].ObjectiveStatus = true;
    auto& t = Table(rows);
    t.setObjective(2, "Walk", "Walk to school", 40.0f);
    EXPECT_EQ(t.objectives[2].ObjectiveName, "Walk");
    EXPECT_EQ(t.objectives[2].ObjectiveDescription, "Walk to school");
    EXPECT_FLOAT_EQ(t.objectives[2].ObjectiveTime, 40.0f);
    EXPECT_TRUE(t.objectives[2].ObjectiveStatus);
    EXPECT_EQ(t.getObjectivesCount(), 3);
}

// The setter is stricter than the getters: index 3 raises here, though reading at 3 only logs.
TEST_F(ObjectiveManagerTest, BadIndexesRaiseWithoutReadingOrWriting) {
    auto& t = Table(kThreeRows);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"name", [&] { t.getObjectiveName(-1); }},
        {"description", [&] { t.getObjectiveDescription(-1); }},
        {"time", [&] { t.getObjectiveTime(-1); }},
        {"set negative", [&] { t.setObjective(-1, "x", "y", 1); }},
        {"set past the end", [&] { t.setObjective(3, "x", "y", 1); }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.call(), engine::IndexError) << c.what;
    // A raised error replaces the log line, so the count stays at 0, and the table keeps its size
    // and first row.
    EXPECT_EQ(NotFound(), 0u);
    EXPECT_EQ(t.getObjectivesCount(), 3);
    EXPECT_EQ(t.objectives[0].ObjectiveName, "Wake");
}

// The error reaches the log through the engine's callback boundary, and only that call
// is abandoned.
class ReadsNegativeRow : public engine::Behaviour {
  public:
    engine::Ref<ObjectiveManager> table;
    // The two flags bracket the failing call: before without after proves that Update was entered
    // and left at the error.
    bool before = false, after = false;
    void Update() override {
        before = true;
        table->getObjectiveName(-1);
        after = true;
    }
};

TEST_F(ObjectiveManagerTest, NegativeIndexInsideACallbackIsLoggedAndAbandonsTheCall) {
    auto& t = Table(kThreeRows);
    auto* probe = w->CreateGameObject("Probe").AddComponent<ReadsNegativeRow>();
    probe->table = &t;
    w.Frames(1);
    EXPECT_TRUE(probe->before);
    EXPECT_FALSE(probe->after);
    EXPECT_TRUE(w.log().Contains("IndexOutOfRangeException"));
}

TEST_F(ObjectiveManagerTest, LoadsFromASceneFileWithTheStatusNotStored) {
    w.LoadSceneJson("table", R"({"objects": [{"name": "Level", "components": [
        {"type": "mission::ObjectiveManager", "fields": {"objectives": [
            {"ObjectiveName": "Wake", "ObjectiveDescription": "Get up", "ObjectiveTime": 30},
            {"ObjectiveName": "Bus"}]}}]}]})");
    auto* t = w.Object("Level").GetComponent<ObjectiveManager>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getObjectivesCount(), 2);
    EXPECT_EQ(t->getObjectiveName(1), "Bus");
    EXPECT_FLOAT_EQ(t->getObjectiveTime(0), 30.0f);

    // The status is a runtime value, so a scene that supplies it is refused with one error naming
    // the object and the row's field.
    auto errors = w.TryLoadSceneJson("bad", R"({"objects": [{"name": "Level", "components": [
        {"type": "mission::ObjectiveManager", "fields": {"objectives": [
            {"ObjectiveName": "Wake", "ObjectiveStatus": true}]}}]}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].objectPath, "Level");
    EXPECT_NE(errors[0].field.find("objectives[0].ObjectiveStatus"), std::string::npos)
        << errors[0].Format();
    EXPECT_NE(errors[0].message.find("not stored"), std::string::npos);
}

}  // namespace
