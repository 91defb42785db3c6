// Where the screen marker of a world point goes: on it in view, else on the inset edge on
// the point's side (behind the camera too, never mirrored), for any screen shape.
#include "engine/kits/MarkerPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/render/CameraMath.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::MarkerPlacement;
using engine::Viewport;

constexpr float kInset = 50.0f;

enum class Side { OnScreen, Left, Right, Top, Bottom, Corner };

struct Case {
    std::string name;
    glm::vec3 point;  // camera at the origin looking along +Z, up +Y, right +X
    Side side;
};

const Case kCases[] = {
    {"straight ahead", {0, 0, 10}, Side::OnScreen},
    {"ahead, a little left", {-2, 1, 10}, Side::OnScreen},
    {"far to the left", {-40, 0, 10}, Side::Left},
    {"far to the right", {40, 0, 10}, Side::Right},
    {"high above", {0, 40, 10}, Side::Top},
    {"far below", {0, -40, 10}, Side::Bottom},
    {"up and right, beyond the corner", {40, 40 * 9.0f / 16.0f, 5}, Side::Corner},
    {"behind, to the right", {3, 0, -10}, Side::Right},
    {"behind, to the left", {-3, 0, -10}, Side::Left},
    {"behind and above", {0, 3, -10}, Side::Top},
    {"straight behind", {0, 0, -10}, Side::Bottom},
    {"beside the camera's eye", {5, 0, 0}, Side::Right},
};

const Viewport kScreens[] = {
    {0, 0, 1280, 720}, {0, 0, 720, 1280}, {0, 0, 2400, 1080}, {0, 0, 1024, 768}};

class MarkerPlacementTest : public ::testing::TestWithParam<Viewport> {
  protected:
    MarkerPlacementTest() {
        camera_ = tw_.world().CreateGameObject("Camera").AddComponent<engine::Camera>();
    }
    testing_support::TestWorld tw_;
    engine::Camera* camera_ = nullptr;
};

TEST_P(MarkerPlacementTest, TableOfSides) {
    const Viewport v = GetParam();
    const glm::vec2 screen(static_cast<float>(v.width), static_cast<float>(v.height));
    const glm::vec2 lo(kInset), hi = screen - kInset;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name + " on " + std::to_string(v.width) + "x" + std::to_string(v.height));
        const MarkerPlacement m = MarkerPlacement::ForPoint(*camera_, v, c.point, kInset);
        EXPECT_EQ(m.onScreen, c.side == Side::OnScreen);
        // Always inside the inset rectangle, so the marker is never cut by the screen.
        EXPECT_GE(m.position.x, lo.x - 0.01f);
        EXPECT_LE(m.position.x, hi.x + 0.01f);
        EXPECT_GE(m.position.y, lo.y - 0.01f);
        EXPECT_LE(m.position.y, hi.y + 0.01f);
        const auto at = [&](float value, float edge) { return std::abs(value - edge) < 0.01f; };
        switch (c.side) {
            case Side::OnScreen: {
                const glm::vec3 s = engine::CameraMath::WorldToScreen(*camera_, v, c.point);
                EXPECT_NEAR(m.position.x, s.x, 0.01f);
                EXPECT_NEAR(m.position.y, s.y, 0.01f);
                break;
            }
            case Side::Left:
                EXPECT_TRUE(at(m.position.x, lo.x));
                EXPECT_GT(std::abs(m.angle), 2.0f);  // pointing left
                break;
            case Side::Right:
                EXPECT_TRUE(at(m.position.x, hi.x));
                EXPECT_LT(std::abs(m.angle), 1.2f);
                break;
            case Side::Top:
                EXPECT_TRUE(at(m.position.y, hi.y));
                EXPECT_GT(m.angle, 0.3f);
                break;
            case Side::Bottom:
                EXPECT_TRUE(at(m.position.y, lo.y));
                EXPECT_LT(m.angle, -0.3f);
                break;
            case Side::Corner:
                // On the top or the right edge, up and to the right of the centre.
                EXPECT_TRUE(at(m.position.x, hi.x) || at(m.position.y, hi.y));
                EXPECT_GT(m.position.x, screen.x * 0.5f);
                EXPECT_GT(m.position.y, screen.y * 0.5f);
                EXPECT_GT(m.angle, 0.0f);
                EXPECT_LT(m.angle, 1.6f);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MarkerPlacementTest, ::testing::ValuesIn(kScreens));

TEST(MarkerPlacementEdges, AFarPointKeepsItsDirectionOnTheEdge) {
    // Up-right at 45 degrees in pixels on a wide screen meets the top edge, not the corner.
    const glm::vec2 at = MarkerPlacement::ToEdge({1, 1}, {600, 300});
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_FLOAT_EQ(at.y, 300.0f);
    EXPECT_EQ(MarkerPlacement::ToEdge({0, 0}, {600, 300}), glm::vec2(0.0f));
}

TEST(MarkerPlacementEdges, BrokenInputsStayOnTheScreen) {
    const glm::vec2 screen(1280, 720);
    const float nan = std::nanf("");
    for (const glm::vec4& clip : {glm::vec4(nan, 0, 0, 1), glm::vec4(0, 0, 0, 0)}) {
        const MarkerPlacement m = MarkerPlacement::FromClip(clip, screen, kInset);
        EXPECT_FALSE(m.onScreen);
        EXPECT_TRUE(std::isfinite(m.position.x) && std::isfinite(m.position.y));
        EXPECT_GE(m.position.y, kInset - 0.01f);
    }
    // An inset larger than half the screen leaves one point: the centre.
    const MarkerPlacement m = MarkerPlacement::FromClip({5, 0, 0, 1}, screen, 1000.0f);
    EXPECT_FLOAT_EQ(m.position.x, 640.0f);
    EXPECT_FLOAT_EQ(m.position.y, 360.0f);
}

}  // namespace
