// Gameplay input held back (a popup over the controls): the keys of play and the axes read
// at rest, the keys of menus and shortcuts still read, and nothing is lost meanwhile.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(InputTest, WhileGameplayIsBlockedOnlyTheMenuKeysRead) {
    struct Case {
        const char* key;
        bool reads;
    };
    const Case cases[] = {
        {"Escape", true}, {"Back", true},    {"0", true},     {"1", true},     {"9", true},
        {"F1", true},     {"F12", true},     {"E", false},    {"F", false},    {"W", false},
        {"Space", false}, {"Return", false}, {"Left", false}, {"Down", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Input input;
        input.SetGameplayBlocked(true);
        input.QueueKey(c.key, true);
        input.BeginFrame();
        EXPECT_EQ(input.GetKeyDown(c.key), c.reads);
        EXPECT_EQ(input.GetKey(c.key), c.reads);
        input.QueueKey(c.key, false);
        input.BeginFrame();
        EXPECT_EQ(input.GetKeyUp(c.key), c.reads);
    }
}

TEST(InputTest, AxesAndHeldKeysComeBackWhenTheBlockEnds) {
    Input input;
    input.SetAxis("Vertical", 0.75f);
    input.QueueKey("W", true);
    input.BeginFrame();
    input.SetGameplayBlocked(true);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(input.GetKey("W"));
    input.QueueKey("Space", true);  // pressed behind the popup
    input.BeginFrame();
    EXPECT_FALSE(input.GetKey("Space"));
    input.BeginFrame();
    input.SetGameplayBlocked(false);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.75f);
    EXPECT_TRUE(input.GetKey("W"));
    EXPECT_TRUE(input.GetKey("Space"));
    EXPECT_FALSE(input.GetKeyDown("Space"));  // its press went by behind the popup
}

TEST(InputTest, ALookDragBehindAPopupTurnsNothing) {
    Input input;
    input.QueuePointerDrag({0.1f, 0.0f});
    input.BeginFrame();
    input.SetGameplayBlocked(true);
    EXPECT_EQ(input.pointerDrag(), glm::vec2(0.0f));
    input.SetGameplayBlocked(false);
    EXPECT_EQ(input.pointerDrag(), glm::vec2(0.1f, 0.0f));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(InputPointerTest, DeltaMouseAxesAndPressesLastOneFrame) {
    Input input;
    input.SetPointer({100, 50});
    input.BeginFrame();
    input.SetPointer({130, 40});
    input.BeginFrame();
    EXPECT_EQ(input.pointerDelta(), glm::vec2(30, -10));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 30 * Input::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -10 * Input::kMouseAxisPerPixel);
    EXPECT_FALSE(input.pointerPressed());
    input.BeginFrame();  // the pointer stood still
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);

    input.QueuePointerPress();
    input.BeginFrame();
    EXPECT_TRUE(input.pointerPressed());
    input.BeginFrame();
    EXPECT_FALSE(input.pointerPressed());
}

}  // namespace
}  // namespace engine
