// Touch picking: the flat collider under a screen point through orthographic and
// perspective cameras, the nearest along the ray, then the newest, a nearer 3D collider
// winning, and shapes that cannot be touched.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/input/TouchPicker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/CameraMath.h"
#include "tests/engine/physics2d/Physics2DProbe.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using physics2d_test::AddBox;
using physics2d_test::AddCircle;
using physics2d_test::Flat;
using testing_support::TestWorld;

// Puts a finger on the screen over a chosen world point and checks which object the picker
// returns. TouchOver projects the point through the camera and hands the resulting pixel to
// TouchPicker::At, so projection and picking have to agree with each other. The table of cases
// runs under both kinds of camera, and the later tests cover perspective depth, shapes moved since
// the last frame, and picking at the centre of an object's own shape. All of them share this one
// viewport, and the camera must exist before a pick.
const Viewport kScreen{0, 0, 1280, 720};

// The camera sits at z = -10 and looks toward +Z, so a smaller z is nearer to it and anything
// below -10 lies behind it.
Camera& AddCamera(World& world, bool orthographic) {
    GameObject& go = Flat(world, "Camera", {0, 0, -10});
    auto* camera = go.AddComponent<Camera>();
    camera->orthographic = orthographic;
    return *camera;
}

// The name of what a finger on the screen over `point` touches, or "".
std::string TouchOver(World& world, const Camera& camera, glm::vec3 point) {
    // Only x and y of the projected point go on to the picker; the depth is dropped, so the pick
    // has to find it again along the ray.
    const glm::vec3 screen = CameraMath::WorldToScreen(camera, kScreen, point);
    GameObject* go = TouchPicker::At(world, camera, kScreen, glm::vec2(screen));
    return go ? go->name() : "";
}

// One row of the table: build fills a new world, and touched is the expected object's name, empty
// when nothing should be hit.
struct PickCase {
    std::string name;
    std::function<void(World&)> build;
    glm::vec3 over;  // where the finger is put, as seen on the screen
    std::string touched;
};

TEST(TouchPickerTest, TheColliderUnderTheFinger) {
    const std::vector<PickCase> cases{
        {"a box",
         [](World& w) {
             // The box spans x 1.5 to 2.5 and y 0.5 to 1.5, so (2.4, 1.4) is just inside a corner
             // and x = 2.6 in the next case is just outside.
             AddBox(Flat(w, "A", {2, 1, 0}), {1, 1});
         },
         {2.4f, 1.4f, 0},
         "A"},
        {"beside a box",
         [](World& w) {
             AddBox(Flat(w, "A", {2, 1, 0}), {1, 1});
         },
         {2.6f, 1, 0},
         ""},
        {"a box off its centre by its offset",
         [](World& w) {
             // The offset moves the box to x 2.5 to 3.5 while its object stays at 0; 3.4 is inside
             // only if the offset counts.
             AddBox(Flat(w, "A", {0, 0, 0}), {1, 1}).offset = {3, 0};
         },
         {3.4f, 0, 0},
         "A"},
        {"a scaled box",
         [](World& w) {
             GameObject& g = Flat(w, "A", {0, 0, 0});
             // Scale 4 makes the half width 2, so 1.9 is inside; unscaled it would end at 0.5.
             g.transform().localScale = {4, 1, 1};
             AddBox(g, {1, 1});
         },
         {1.9f, 0, 0},
         "A"},
        {"a turned box",
         [](World& w) {
             GameObject& g = Flat(w, "A", {0, 0, 0});
             // Turned a quarter, the 2 x 0.2 box reaches 1 up and only 0.1 sideways: 0.9 up is a
             // hit here and 0.9 sideways is a miss in the next case.
             g.transform().setLocalEulerAngles({0, 0, 90});
             AddBox(g, {2, 0.2f});
         },
         {0, 0.9f, 0},
         "A"},
        {"beside a turned box",
         [](World& w) {
             GameObject& g = Flat(w, "A", {0, 0, 0});
             g.transform().setLocalEulerAngles({0, 0, 90});
             AddBox(g, {2, 0.2f});
         },
         {0.9f, 0, 0},
         ""},
        {"a circle",
         [](World& w) {
             // (0.7, 0.7) is 0.99 from the centre, inside radius 1. The next case's (0.8, 0.8) is
             // 1.13 away, outside the circle though still within its bounding square.
             AddCircle(Flat(w, "A", {0, 0, 0}), 1);
         },
         {0.7f, 0.7f, 0},
         "A"},
        {"the corner beside a circle",
         [](World& w) {
             AddCircle(Flat(w, "A", {0, 0, 0}), 1);
         },
         {0.8f, 0.8f, 0},
         ""},
        {"a trigger",
         [](World& w) {
             AddBox(Flat(w, "A", {0, 0, 0}), {1, 1}, true);
         },
         {0, 0, 0},
         "A"},
        {"a shape of zero size",
         [](World& w) {
             // The finger is exactly on the centre, where a box without width could still pass an
             // inclusive bounds test.
             AddBox(Flat(w, "A", {0, 0, 0}), {0, 1});
         },
         {0, 0, 0},
         ""},
        {"a switched-off shape",
         [](World& w) {
             AddBox(Flat(w, "A", {0, 0, 0}), {1, 1}).setEnabled(false);
         },
         {0, 0, 0},
         ""},
        {"behind the camera",
         [](World& w) {
             // This box lies on the same line of sight but at z = -20, so it would be hit if the
             // ray also ran backward from the camera.
             AddBox(Flat(w, "A", {0, 0, -20}), {1, 1});
         },
         {0, 0, 0},
         ""},
        {"the nearer of two",
         [](World& w) {
             AddBox(Flat(w, "Near", {0, 0, -1}), {1, 1});
             AddBox(Flat(w, "Far", {0, 0, 1}), {1, 1});
         },
         {0, 0, 0},
         "Near"},
        {"the nearer of two, made the other way round",
         [](World& w) {
             // The same pair in reverse order of creation, which shows that depth is compared
             // before age.
             AddBox(Flat(w, "Far", {0, 0, 1}), {1, 1});
             AddBox(Flat(w, "Near", {0, 0, -1}), {1, 1});
         },
         {0, 0, 0},
         "Near"},
        {"the newer of two at one depth",
         [](World& w) {
             AddBox(Flat(w, "Older", {0, 0, 0}), {1, 1});
             // The boxes cover x -0.5 to 0.5 and -0.2 to 0.8, so 0.1 lies in both and depth cannot
             // decide between them.
             AddBox(Flat(w, "Newer", {0.3f, 0, 0}), {1, 1});
         },
         {0.1f, 0, 0},
         "Newer"},
        {"the newer of two at one depth, whatever the order they came alive",
         [](World& w) {
             GameObject& older = Flat(w, "Older", {0, 0, 0});
             // Made first but woken last: age must follow the order of creation, not the order in
             // which colliders became active.
             older.SetActive(false);
             AddBox(older, {1, 1});
             AddBox(Flat(w, "Newer", {0.3f, 0, 0}), {1, 1});
             older.SetActive(true);
         },
         {0.1f, 0, 0},
         "Newer"},
        {"a nearer 3D collider",
         [](World& w) {
             AddBox(Flat(w, "Flat", {0, 0, 0}), {1, 1});
             Flat(w, "Solid", {0, 0, -2}).AddComponent<BoxCollider>();
         },
         {0, 0, 0},
         "Solid"},
        {"a farther 3D collider",
         [](World& w) {
             AddBox(Flat(w, "Flat", {0, 0, 0}), {1, 1});
             Flat(w, "Solid", {0, 0, 3}).AddComponent<BoxCollider>();
         },
         {0, 0, 0},
         "Flat"},
        {"a 3D collider alone",
         [](World& w) {
             Flat(w, "Solid", {0, 0, 3}).AddComponent<BoxCollider>();
         },
         {0, 0, 3},
         "Solid"},
    };
    // Each case gets a new world for each camera, so no collider is left over from the case
    // before.
    for (bool orthographic : {true, false}) {
        for (const PickCase& c : cases) {
            SCOPED_TRACE(c.name + (orthographic ? " (orthographic)" : " (perspective)"));
            TestWorld world;
            Camera& camera = AddCamera(world.world(), orthographic);
            c.build(world.world());
            EXPECT_EQ(TouchOver(world.world(), camera, c.over), c.touched);
        }
    }
}

TEST(TouchPickerTest, UnderAPerspectiveCameraEachShapeIsMetOnItsOwnPlane) {
    // Off the axis, the screen point over x = 3 at depth 0 is over x = 6 at depth 10 (the
    // camera is 10 in front of depth 0): there the shallow shape covers the deep one.
    TestWorld world;
    Camera& camera = AddCamera(world.world(), false);
    // Deep spans x 4.5 to 7.5 at depth 10, which is seen at 2.25 to 3.75 on the plane of depth 0,
    // a little wider on both sides than Shallow's 2.5 to 3.5.
    AddBox(Flat(world.world(), "Deep", {6, 0, 10}), {3, 1});
    AddBox(Flat(world.world(), "Shallow", {3, 0, 0}), {1, 1});
    EXPECT_EQ(TouchOver(world.world(), camera, {6, 0, 10}), "Shallow");
    // The wider deep shape shows beside the shallow one: x 7.2 at depth 10 is 3.6 at 0.
    EXPECT_EQ(TouchOver(world.world(), camera, {7.2f, 0, 10}), "Deep");
    // The same screen point as the line above, named by its place at depth 0, so the answer must
    // be the same.
    EXPECT_EQ(TouchOver(world.world(), camera, {3.6f, 0, 0}), "Deep");
    world->Destroy(world.Object("Shallow"));
    world.Frames(1);
    EXPECT_EQ(TouchOver(world.world(), camera, {3, 0, 0}), "Deep");
}

TEST(TouchPickerTest, AMovedShapeIsFoundWhereItIsNow) {
    TestWorld world;
    Camera& camera = AddCamera(world.world(), true);
    GameObject& go = Flat(world.world(), "A", {0, 0, 0});
    AddBox(go, {1, 1});
    go.AddComponent<Rigidbody2D>()->SetVelocity({0, 0});
    world.Frames(1);
    // No frame runs between this move and the picks, so the picker has to take the new pose from
    // the transform itself and not from the last physics step.
    go.transform().setPosition({3, 0, 0});
    EXPECT_EQ(TouchOver(world.world(), camera, {3, 0, 0}), "A");
    EXPECT_EQ(TouchOver(world.world(), camera, {0, 0, 0}), "");
}

TEST(TouchPickerTest, AtTheCentreOfAnObjectsShape) {
    TestWorld world;
    AddCamera(world.world(), true);
    GameObject& under = Flat(world.world(), "Under", {0, 0, 0});
    AddBox(under, {1, 1}).offset = {0.5f, 0};
    // Over lies nearer the camera, in front of the centre of Under's offset shape at x = 0.5. It
    // covers x 0.3 to 0.7, so aiming at Under's own position, x = 0, would miss it.
    GameObject& over = Flat(world.world(), "Over", {0.5f, 0, -1});
    AddBox(over, {0.4f, 0.4f});
    GameObject& offScreen = Flat(world.world(), "OffScreen", {50, 0, 0});
    AddBox(offScreen, {1, 1});
    GameObject& plain = Flat(world.world(), "Plain", {0, 0, 0});
    const glm::vec2 screen(1280, 720);
    // AtCentreOf gets no camera and finds the one in the world. It returns whatever is on top at
    // that point, which need not be the object asked about, and null when the centre is off the
    // screen or the object has no shape.
    EXPECT_EQ(TouchPicker::AtCentreOf(world.world(), under, screen), &over);
    EXPECT_EQ(TouchPicker::AtCentreOf(world.world(), over, screen), &over);
    EXPECT_EQ(TouchPicker::AtCentreOf(world.world(), offScreen, screen), nullptr);
    EXPECT_EQ(TouchPicker::AtCentreOf(world.world(), plain, screen), nullptr);
}

}  // namespace
}  // namespace engine
