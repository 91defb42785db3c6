// The movement joystick's axes: clamped drags, freezing and recentring.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kits/Joystick.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Checks how drags in screen units become axes from -1 to 1, and which states of the joystick
// refuse them. Each drag is a whole offset from the centre, not a step added to the last one, so
// tests can issue drags in a row without recentring.
class JoystickTest : public testing::Test {
  protected:
    void SetUp() override {
        stick = world->CreateGameObject("Joystick").AddComponent<Joystick>();
        stick->range = 60.0f;
    }
    void ExpectAxes(float h, float v) {
        EXPECT_NEAR(stick->Horizontal(), h, 1e-6f);
        EXPECT_NEAR(stick->Vertical(), v, 1e-6f);
    }

    TestWorld world;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DragsAreClampedToTheRangeAlongTheirDirection) {
    struct Case {
        glm::vec2 drag;
        float h, v;
    };
    const Case cases[] = {
        {{30, 0}, 0.5f, 0.0f},  {{0, -60}, 0.0f, -1.0f},
        {{120, 0}, 1.0f, 0.0f}, {{-90, 120}, -0.6f, 0.8f},  // length 150: scaled to 60, angle kept
        {{0, 0}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << "," << c.drag.y);
        stick->Drag(c.drag);
        ExpectAxes(c.h, c.v);
    }
}

TEST_F(JoystickTest, FrozenItIgnoresDragsAndRecenterStopsIt) {
    stick->Drag({30, 30});
    stick->freeze = true;
    stick->Drag({-60, 0});
    ExpectAxes(0.5f, 0.5f);

    // Recentring works even while frozen, and a drag after it is still refused until the flag is
    // cleared.
    stick->Recenter();
    ExpectAxes(0, 0);
    EXPECT_EQ(stick->knobOffset(), glm::vec2(0.0f));
    stick->Drag({60, 0});
    ExpectAxes(0, 0);

    stick->freeze = false;
    stick->Drag({60, 0});
    ExpectAxes(1, 0);
    stick->Release();
    ExpectAxes(0, 0);
}

TEST_F(JoystickTest, NoRangeOrABadDragGivesNoMovement) {
    // A zero range must not lead to a division by zero. NaN would fail the comparison too, so a
    // bad drag cannot leak into the axes unnoticed.
    stick->range = 0;
    stick->Drag({10, 10});
    ExpectAxes(0, 0);

    stick->range = 60;
    stick->Drag({NAN, 10});
    stick->Drag({INFINITY, 0});
    ExpectAxes(0, 0);
}

TEST_F(JoystickTest, AHiddenJoystickTakesNoDrag) {
    stick->gameObject().SetActive(false);
    stick->Drag({30, 0});
    // Shown again before reading, so a drag stored while hidden would be noticed.
    stick->gameObject().SetActive(true);
    ExpectAxes(0, 0);
}

}  // namespace
}  // namespace engine
