// The dropdown's value: clamped to its entries, shown in the caption, and reported to the
// listeners only when it changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::TestWorld;

// Three entries give valid indices 0 to 2. The caption sits on a child object, and `heard`
// collects each value reported to the fixture's listener.
class DropdownTest : public testing::Test {
  protected:
    void SetUp() override {
        GameObject& go = world->CreateGameObject("Levels");
        dropdown = go.AddComponent<Dropdown>();
        caption = world->CreateGameObject("Label", &go).AddComponent<Text>();
        dropdown->captionText = caption;
        dropdown->AddOptions({"Kitchen", "Garden", "Garage"});
        // Added after the options, so `heard` starts empty whatever filling the list may report.
        dropdown->AddValueChangedListener([this](int v) { heard.push_back(v); });
    }

    TestWorld world;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> heard;
};

TEST_F(DropdownTest, SetValueClampsShowsTheEntryAndReportsChangesOnly) {
    struct Case {
        int set;
        int value;
        const char* caption;
        // Cumulative: the whole of `heard` after this row, not just what the row adds.
        std::vector<int> heardSoFar;
    };
    const Case cases[] = {
        {0, 0, "Kitchen", {}},       // already 0: no change
        {5, 2, "Garage", {2}},       // past the end: the last entry
        {7, 2, "Garage", {2}},       // clamps to the same entry: no change
        {-3, 0, "Kitchen", {2, 0}},  // below 0: the first
        {1, 1, "Garden", {2, 0, 1}},
    };
    // The rows share one dropdown and run in order, each starting from the value the last one
    // left: 7 reports nothing only because 5 has already moved the value to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE("setValue(" + std::to_string(c.set) + ")");
        dropdown->setValue(c.set);
        EXPECT_EQ(dropdown->value(), c.value);
        EXPECT_EQ(caption->text, c.caption);
        EXPECT_EQ(heard, c.heardSoFar);
    }
}

TEST_F(DropdownTest, ClearingAndRefillingResetsQuietly) {
    dropdown->setValue(2);
    // Drops the 2 just reported, so the final check covers only the clear and refill, in which the
    // value falls from 2 to 0 without a report.
    heard.clear();

    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    dropdown->setValue(4);  // nothing to choose from
    EXPECT_EQ(dropdown->value(), 0);

    dropdown->AddOptions({"Attic", "Cellar"});
    // The value stayed 0 while the list was empty, so the new first entry shows without another
    // setValue.
    EXPECT_EQ(caption->text, "Attic");
    EXPECT_TRUE(heard.empty());
}

TEST_F(DropdownTest, WithoutACaptionTheValueStillChanges) {
    dropdown->captionText = nullptr;
    dropdown->setValue(1);
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_THAT(heard, ElementsAre(1));

    // A caption that was destroyed reads as none too.
    dropdown->captionText = caption;
    world->Destroy(caption->gameObject());
    // Runs a frame so that the destruction has taken effect before the next setValue. The test's
    // own `caption` pointer must not be followed after this, so only the dropdown's value is
    // checked.
    world.Frames(1);
    dropdown->setValue(2);
    EXPECT_EQ(dropdown->value(), 2);
}

TEST_F(DropdownTest, EachListenerIsItsOwnBoundary) {
    int removedId = dropdown->AddValueChangedListener([](int) { ADD_FAILURE() << "removed"; });
    dropdown->RemoveValueChangedListener(removedId);
    dropdown->AddValueChangedListener([](int) { throw std::out_of_range("no such level"); });
    dropdown->AddValueChangedListener([this](int v) { heard.push_back(10 + v); });

    dropdown->setValue(2);

    // The fixture's listener adds 2 and the last one 10 + 2 = 12, although the one between them
    // throws. The removed listener would fail the test if it were called.
    EXPECT_THAT(heard, ElementsAre(2, 12));
    EXPECT_TRUE(world.log().Contains("IndexOutOfRangeException: no such level"));
}

TEST(DropdownSceneTest, AStoredValueOutOfRangeIsClampedOnAwake) {
    TestWorld world;
    world.LoadSceneJson("s", R"({"objects": [
        {"name": "Levels", "components": [
            {"type": "engine::Dropdown", "fields": {
                "options": [{"text": "Kitchen"}, {"text": "Garden"}],
                "captionText": "Levels/Label", "value": 7}}],
         "children": [{"name": "Label", "components": [{"type": "engine::Text"}]}]}]})");

    auto* dropdown = world.Object("Levels").GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    // Two entries make 1 the last index, so the stored 7 becomes 1. The caption, named by its path
    // in the scene, follows without a setValue call.
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(world.Object("Levels/Label").GetComponent<Text>()->text, "Garden");
}

}  // namespace
}  // namespace engine
