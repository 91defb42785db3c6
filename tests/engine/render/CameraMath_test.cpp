// What a camera sees, without drawing: projections, rays through screen points and back,
// and which camera is the one the scene is seen through.
#include "engine/render/CameraMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Camera;
using engine::CameraMath;
using engine::Viewport;

// Checks CameraMath's conversions between world space and screen points, and its choice of the
// active camera, with cameras placed in a test world. Screen points count upwards from the bottom
// left, so (640, 720) is the middle of the top edge of a 1280x720 viewport. Results are compared
// within a tolerance, because projecting and unprojecting round. Cameras made by Add stay in the
// world until the test ends, so the looped tests pass their camera explicitly.
glm::quat Euler(float x, float y, float z) {
    // The angles come in degrees, while glm builds the quaternion from radians.
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

class CameraMathTest : public ::testing::Test {
  protected:
    Camera& Add(const std::string& name, glm::vec3 position = {0, 0, 0},
                glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        // Each call makes a new object, even for a name already in use; the world owns it and the
        // returned camera.
        engine::GameObject& go = tw_.world().CreateGameObject(name);
        go.transform().localPosition = position;
        go.transform().localRotation = rotation;
        return *go.AddComponent<Camera>();
    }
    testing_support::TestWorld tw_;
    const Viewport viewport_{0, 0, 1280, 720};
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraMathTest, TheCentreOfTheScreenLooksAlongTheCamerasForwardAxis) {
    for (glm::quat rotation :
         {glm::quat(1, 0, 0, 0), Euler(30, 0, 0), Euler(0, 120, 0), Euler(-20, 45, 10)}) {
        Camera& camera = Add("Camera", {1, 2, 3}, rotation);
        engine::Ray ray = CameraMath::ScreenPointToRay(camera, viewport_, {640, 360});
        ExpectNear(ray.direction, camera.transform().forward());
        // The ray starts on the near plane, in front of the camera.
        ExpectNear(ray.origin, glm::vec3(1, 2, 3) + camera.transform().forward() * camera.nearClip);
    }
}

TEST_F(CameraMathTest, ScreenRightAndUpAreTheCamerasRightAndUp) {
    Camera& camera = Add("Camera", {0, 0, -10});
    glm::vec3 right = CameraMath::ScreenPointToRay(camera, viewport_, {1280, 360}).direction;
    glm::vec3 up = CameraMath::ScreenPointToRay(camera, viewport_, {640, 720}).direction;
    // Loose bounds, since how far the edge rays lean depends on the field of view. The exact angle
    // is checked below.
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f);
    EXPECT_GT(up.y, 0.4f);
    // The top edge is half the vertical field of view above the axis.
    EXPECT_NEAR(glm::degrees(std::atan2(up.y, up.z)), camera.fieldOfView / 2, 1e-2f);
}

TEST_F(CameraMathTest, WorldToScreenAndBackMeetAtThePoint) {
    struct Case {
        bool orthographic;
        Viewport viewport;
        glm::vec3 point;
    };
    // The second and fourth viewports do not start at (0, 0), so a conversion that forgot the
    // viewport's offset would miss the point. The last one is also taller than wide.
    for (const Case& c :
         {Case{false, {0, 0, 1280, 720}, {2, 1, 8}}, Case{false, {160, 90, 960, 540}, {-3, -1, 20}},
          Case{true, {0, 0, 1280, 720}, {2, 1, 8}}, Case{true, {0, 100, 405, 720}, {-1, 2, 3}}}) {
        Camera& camera = Add("Camera", {0, 1, -2}, Euler(10, 5, 0));
        camera.orthographic = c.orthographic;
        glm::vec3 screen = CameraMath::WorldToScreen(camera, c.viewport, c.point);
        // z is the distance along the forward axis, not the straight-line distance: for a camera
        // at the origin looking along +z, the point (3, 0, 4) gives 4 rather than 5.
        EXPECT_NEAR(screen.z,
                    glm::dot(c.point - camera.transform().position(), camera.transform().forward()),
                    1e-3f);
        engine::Ray ray = CameraMath::ScreenPointToRay(camera, c.viewport, glm::vec2(screen));
        // The point lies on the ray through its own screen position.
        glm::vec3 toPoint = c.point - ray.origin;
        // The dot product is how far along the ray the point lies, which holds because the
        // direction has length 1. Stepping that far from the origin must land on the point.
        ExpectNear(ray.origin + ray.direction * glm::dot(toPoint, ray.direction), c.point, 2e-3f);
    }
}

TEST_F(CameraMathTest, AParallelViewIsTwiceItsSizeHighAndKeepsTheAspect) {
    Camera& camera = Add("Camera", {0, 0, -10});
    camera.orthographic = true;
    // The size is half the height: 3 covers y from -3 to 3, so 720 pixels over 6 units make 120
    // per unit. A point 3 above the axis lands at 360 + 3 * 120 = 720.
    camera.orthographicSize = 3;
    EXPECT_NEAR(CameraMath::WorldToScreen(camera, viewport_, {0, 3, 5}).y, 720, 1e-2f);
    // Ten times as far away as the point before, yet still exactly on the edge: distance does not
    // shrink a parallel view.
    EXPECT_NEAR(CameraMath::WorldToScreen(camera, viewport_, {0, -3, 50}).y, 0, 1e-2f);
    // Half the width is 3 * 16 / 9 = 5.33 units, and 640 + 5.33 * 120 = 1280.
    EXPECT_NEAR(CameraMath::WorldToScreen(camera, viewport_, {3 * 16.0f / 9, 0, 1}).x, 1280, 1e-2f);
    // All rays of a parallel view are parallel.
    ExpectNear(CameraMath::ScreenPointToRay(camera, viewport_, {0, 0}).direction, {0, 0, 1});
}

TEST_F(CameraMathTest, PointsBehindTheCameraHaveANegativeDistance) {
    Camera& camera = Add("Camera");
    // The sign of z is what tells a point behind the camera from one in front, so look at it
    // before using x and y.
    EXPECT_LT(CameraMath::WorldToScreen(camera, viewport_, {0, 0, -4}).z, 0);
}

TEST_F(CameraMathTest, UnusableSettingsStillGiveFiniteResults) {
    Camera& camera = Add("Camera");
    struct Case {
        float fov, nearClip, farClip, size;
        bool orthographic;
    };
    // In order: a field of view of 0 and of 180 degrees, a near plane at 0, a near plane beyond
    // the far one, a parallel view of no height, and NaN in every number.
    for (Case c : {Case{0, 0.1f, 100, 5, false}, Case{180, 0.1f, 100, 5, false},
                   Case{60, 0, 100, 5, false}, Case{60, 10, 1, 5, false},
                   Case{60, 0.1f, 100, 0, true}, Case{NAN, NAN, NAN, NAN, true}}) {
        camera.fieldOfView = c.fov;
        camera.nearClip = c.nearClip;
        camera.farClip = c.farClip;
        camera.orthographicSize = c.size;
        camera.orthographic = c.orthographic;
        // The viewport is empty as well, so its aspect would be 0 / 0 if it were divided as it
        // stands.
        glm::mat4 m = CameraMath::ViewProjection(camera, {0, 0, 0, 0});
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(m[i][j])) << c.fov << " " << i;
        engine::Ray ray = CameraMath::ScreenPointToRay(camera, viewport_, {100, 100});
        EXPECT_TRUE(std::isfinite(ray.direction.x));
    }
}

TEST_F(CameraMathTest, TheActiveCameraIsTheEnabledOneWithTheHighestDepth) {
    // With no camera in the world the answer is null, so callers have to expect it.
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), nullptr);
    Camera& a = Add("A");
    Camera& b = Add("B");
    Camera& c = Add("C");
    a.depth = 2;
    b.depth = 5;
    c.depth = 1;
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &b);
    // Disabling the component and, below, deactivating its object both take a camera out of the
    // choice; the next highest depth follows: 5, then 2, then 1.
    b.setEnabled(false);
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &a);
    a.gameObject().SetActive(false);
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &c);
    // A tie goes to the one found last.
    Camera& d = Add("D");
    // The same depth as C, the only other camera still in the running.
    d.depth = 1;
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &d);
    // One under an inactive parent does not count.
    engine::GameObject& parent = tw_.world().CreateGameObject("Parent");
    parent.SetActive(false);
    engine::GameObject& child = tw_.world().CreateGameObject("Child", &parent);
    // The highest depth of all, so only the inactive parent can keep it from being chosen.
    child.AddComponent<Camera>()->depth = 9;
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &d);
    // Nothing on the child changes; the choice is made again from the state at the time of the
    // call.
    parent.SetActive(true);
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), child.GetComponent<Camera>());
}

TEST_F(CameraMathTest, APersistentCameraCountsAfterTheScenesOwn) {
    Camera& own = Add("Own");
    Camera& kept = Add("Kept");
    tw_.world().DontDestroyOnLoad(kept.gameObject());
    // Both have the default depth, so this is a tie, and the persistent camera is found after the
    // scene's own.
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &kept);
    // Depth comes before the order of finding, so raising it wins for the scene's camera.
    own.depth = 1;
    EXPECT_EQ(CameraMath::ActiveCamera(tw_.world()), &own);
}

}  // namespace
