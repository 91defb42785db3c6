// The renderer drawing small worlds into an offscreen target, checked by their pixels.
#include "engine/render/gl/Renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "tests/render/GlTestContext.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveMesh;
using testing_support::Pixels;
using testing_support::Rgba;

// Sky and shape differ most in red and blue (0.2 and 0.8 against 0.9 and 0.1), so even a dimly
// shaded shape can be told from the background by comparing channels.
const glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};
const glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};

// Angles are in degrees about x, y and z. Euler(90, 0, 0) turns +Z to point straight down, and
// Euler(0, 90, 0) turns it to +X.
glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

// Gives each test an empty world, a renderer on the game's own assets, and helpers that add
// objects to the world and read back the drawn pixels.
class RendererTest : public testing_support::GlTest {
  protected:
    // Asks tw_ each time, because several tests swap a new TestWorld into it; a World reference
    // kept across the swap would point to the old one.
    engine::World& world() { return tw_.world(); }

    // The default rotation is written w first, so it is the identity: the camera looks along +Z,
    // from z = -5 towards the origin where most shapes stand.
    Camera& AddCamera(glm::vec3 position = {0, 0, -5}, glm::quat rotation = glm::quat(1, 0, 0, 0),
                      const std::string& name = "Camera") {
        GameObject& go = world().CreateGameObject(name);
        go.transform().localPosition = position;
        go.transform().localRotation = rotation;
        Camera* camera = go.AddComponent<Camera>();
        camera->backgroundColor = kSky;
        return *camera;
    }
    // Position and scale are local, so with a parent given they are still subject to the parent's
    // transform.
    MeshRenderer& AddMesh(PrimitiveMesh mesh, glm::vec3 position, glm::vec4 colour,
                          GameObject* parent = nullptr, glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject& go = world().CreateGameObject("Shape", parent);
        go.transform().localPosition = position;
        go.transform().localScale = scale;
        auto* r = go.AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = colour;
        return *r;
    }
    // A white light shining along +X (lighting faces that look towards -X), no ambient.
    engine::Light& AddLight(glm::quat rotation) {
        GameObject& go = world().CreateGameObject("Sun");
        // The light shines along its own +Z, so the rotation alone sets its direction and its
        // position plays no part.
        go.transform().localRotation = rotation;
        auto* light = go.AddComponent<engine::Light>();
        light->color = glm::vec4(1.0f);
        light->ambientColor = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
        return *light;
    }
    // The default 160 x 90 is exactly 16:9, so there are no bars and a fraction of the picture is
    // the same fraction of the view. The renderer's stats afterwards are those of this draw.
    Pixels Draw(int width = 160, int height = 90) {
        Target(width, height);
        renderer_.Draw(world(), width, height);
        return Read();
    }

    testing_support::TestWorld tw_;
    engine::AssetFiles assets_{engine::AssetFiles::DefaultRoot()};
    // Declared after assets_, which it is built from, so it is created after them and destroyed
    // before them.
    engine::Renderer renderer_{assets_};
};

TEST_F(RendererTest, BoxInTheCentreOfAPerspectiveView) {
    AddCamera();
    AddMesh(PrimitiveMesh::Box, {0, 0, 0}, kRed);
    Pixels p = Draw();
    Rgba centre = p.AtFraction(0.5f, 0.5f);
    EXPECT_GT(centre.r, 80) << centre;
    // Red more than three times green can only be the box: the sky has twice as much green as red.
    // The ratio leaves room for shading, which changes the brightness but not the hue.
    EXPECT_GT(centre.r, 3 * centre.g) << centre;
    EXPECT_TRUE(p.At(2, 2).Near(Rgba::Of(kSky))) << p.At(2, 2);
    EXPECT_EQ(renderer_.stats().meshes, 1);
    EXPECT_GE(renderer_.stats().drawCalls, 1);
}

TEST_F(RendererTest, EveryPrimitiveCoversTheCentreAndNotTheCorner) {
    for (PrimitiveMesh mesh : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                               PrimitiveMesh::Cylinder, PrimitiveMesh::Plane}) {
        testing_support::TestWorld fresh;
        // The empty world goes into tw_ and the used one into fresh, which destroys it at the end
        // of the round. The renderer stays the same, so it also has to cope with a change of
        // world.
        std::swap(tw_, fresh);
        // The plane is seen from above; the other shapes from the side.
        bool plane = mesh == PrimitiveMesh::Plane;
        // The plane is flat, so from the side it would be seen edge on. Its camera stands 4 units
        // above it and is turned 90 degrees about x to look down.
        AddCamera(plane ? glm::vec3(0, 4, 0) : glm::vec3(0, 0, -4),
                  plane ? Euler(90, 0, 0) : glm::quat(1, 0, 0, 0));
        AddMesh(mesh, {0, 0, 0}, kRed);
        Pixels p = Draw();
        Rgba centre = p.AtFraction(0.5f, 0.5f);
        EXPECT_GT(centre.r, 3 * centre.b) << static_cast<int>(mesh) << " " << centre;
        EXPECT_TRUE(p.At(1, 1).Near(Rgba::Of(kSky))) << static_cast<int>(mesh);
    }
}

TEST_F(RendererTest, TheFaceTurnedToTheLightIsBrighter) {
    AddCamera({0, 0, -3});
    // Turned 45 degrees so the camera sees a face looking to -X (left) and one to +X.
    MeshRenderer& box = AddMesh(PrimitiveMesh::Box, {0, 0, 0}, glm::vec4(0.8f, 0.8f, 0.8f, 1));
    box.transform().localRotation = Euler(0, 45, 0);
    AddLight(Euler(0, 90, 0));  // shines along +X: the left face is lit
    Pixels p = Draw();
    // The box's upright edge faces the camera at half the width. These two points, columns 70 and
    // 89 of 160, lie on either side of it, one on each visible face.
    Rgba left = p.AtFraction(0.44f, 0.5f), right = p.AtFraction(0.56f, 0.5f);
    EXPECT_GT(left.Brightness(), right.Brightness() + 150) << left << " " << right;

    // The other way round when the light turns.
    world().Find("Sun")->transform().localRotation = Euler(0, -90, 0);
    p = Draw();
    left = p.AtFraction(0.44f, 0.5f);
    right = p.AtFraction(0.56f, 0.5f);
    EXPECT_GT(right.Brightness(), left.Brightness() + 150) << left << " " << right;
}

TEST_F(RendererTest, WithoutALightShapesAreStillShadedAndReadable) {
    AddCamera({0, 0, -3});
    MeshRenderer& box = AddMesh(PrimitiveMesh::Box, {0, 0, 0}, glm::vec4(0.8f, 0.8f, 0.8f, 1));
    box.transform().localRotation = Euler(0, 45, 0);
    Pixels p = Draw();
    Rgba left = p.AtFraction(0.44f, 0.5f), right = p.AtFraction(0.56f, 0.5f);
    // Two demands at once: the darker face must still be bright enough to see, and the next check
    // wants the faces to differ, or the box would look like a flat patch.
    EXPECT_GT(std::min(left.Brightness(), right.Brightness()), 200) << left << " " << right;
    EXPECT_GT(std::abs(left.Brightness() - right.Brightness()), 30) << left << " " << right;
}

TEST_F(RendererTest, ParallelCameraShowsTwiceItsSizeInHeight) {
    struct Case {
        float size;
        float edge;  // where the unit box's top edge is, as a share of the height from the top
    };
    // The box is scaled to 2 units, so its top is 1 above the centre, and a size s shows 2 * s
    // units of height. The edge is then (s - 1) / (2 * s) down from the top: 0 for 1, 0.25 for 2
    // and 0.375 for 4.
    for (Case c : {Case{1.0f, 0.0f}, Case{2.0f, 0.25f}, Case{4.0f, 0.375f}}) {
        testing_support::TestWorld fresh;
        std::swap(tw_, fresh);
        Camera& camera = AddCamera();
        camera.orthographic = true;
        camera.orthographicSize = c.size;
        // Scaled to 2 units tall: the distance does not matter to a parallel view.
        AddMesh(PrimitiveMesh::Box, {0, 0, 10}, kRed, nullptr, {1, 2, 1});
        Pixels p = Draw(160, 90);
        // Sampled 4 percent of the height to either side of the expected edge, about 3 of the 90
        // rows, so rounding at the edge itself does not matter.
        EXPECT_GT(p.AtFraction(0.5f, c.edge + 0.04f).r, 120) << c.size;
        // At size 1 the box reaches the top of the picture, so there is no sky above it to sample.
        if (c.edge > 0.05f) {
            EXPECT_TRUE(p.AtFraction(0.5f, c.edge - 0.04f).Near(Rgba::Of(kSky))) << c.size;
        }
    }
}

TEST_F(RendererTest, LetterboxAreas) {
    struct Case {
        int width, height;
        float aspect;
        engine::Viewport expected;
    };
    // The game takes the largest area of its shape that fits, and the rest is split evenly. For
    // the portrait game in 1280 x 720 the width is 720 * 9 / 16 = 405 and the left bar (1280 -
    // 405) / 2 = 437.5, cut to 437. In 3 x 1 the width 1.78 is rounded to 2. A window with no
    // width gives an empty area rather than a division gone wrong.
    for (Case c : {
             Case{1280, 720, 16.0f / 9.0f, {0, 0, 1280, 720}},
             Case{1024, 768, 16.0f / 9.0f, {0, 96, 1024, 576}},     // 4:3: bars above and below
             Case{2400, 1080, 16.0f / 9.0f, {240, 0, 1920, 1080}},  // wide phone: at the sides
             Case{720, 1280, 9.0f / 16.0f, {0, 0, 720, 1280}},
             Case{1280, 720, 9.0f / 16.0f, {437, 0, 405, 720}},  // portrait game, landscape window
             Case{0, 720, 16.0f / 9.0f, {0, 0, 0, 0}},
             Case{3, 1, 16.0f / 9.0f, {0, 0, 2, 1}},
         }) {
        engine::Viewport v = engine::Renderer::Letterbox(c.width, c.height, c.aspect);
        EXPECT_EQ(v.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(v.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(v.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(v.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST_F(RendererTest, BlackBarsInA4To3TargetAndInPortrait) {
    AddCamera();
    Pixels p = Draw(160, 120);  // 16:9 in 160 x 120: 90 rows from row 15
    EXPECT_TRUE(p.At(80, 5).Near({0, 0, 0, 255})) << p.At(80, 5);
    EXPECT_TRUE(p.At(80, 115).Near({0, 0, 0, 255})) << p.At(80, 115);
    EXPECT_TRUE(p.At(80, 20).Near(Rgba::Of(kSky))) << p.At(80, 20);
    // (120 - 90) / 2 = 15, the same at the bottom as at the top.
    EXPECT_EQ(renderer_.viewport().y, 15);

    engine::DesktopPlatform platform(world().log(), engine::ScreenOrientation::Portrait);
    // The renderer takes the game's shape from the world's platform service, so replacing the
    // service turns the same world to portrait at the next draw.
    world().SetService<engine::Platform>(&platform);
    p = Draw(160, 120);  // 9:16 in 160 x 120: 68 columns from column 46
    // 120 * 9 / 16 = 67.5 is rounded to 68 columns, and (160 - 68) / 2 = 46.
    EXPECT_EQ(renderer_.viewport().x, 46);
    EXPECT_TRUE(p.At(20, 60).Near({0, 0, 0, 255})) << p.At(20, 60);
    EXPECT_TRUE(p.At(140, 60).Near({0, 0, 0, 255})) << p.At(140, 60);
    EXPECT_TRUE(p.At(80, 60).Near(Rgba::Of(kSky))) << p.At(80, 60);
    EXPECT_TRUE(p.At(80, 2).Near(Rgba::Of(kSky))) << p.At(80, 2);
    // The platform is a local of this test while the world belongs to the fixture and lives
    // longer, so it is taken out before it is destroyed.
    world().SetService<engine::Platform>(nullptr);
}

TEST_F(RendererTest, TheCameraWithTheHighestDepthIsUsed) {
    // The camera that should win is created second of three, so picking simply the first or the
    // last one would fail.
    Camera& low = AddCamera({0, 0, -5}, glm::quat(1, 0, 0, 0), "Low");
    Camera& high = AddCamera({0, 0, -5}, glm::quat(1, 0, 0, 0), "High");
    Camera& middle = AddCamera({0, 0, -5}, glm::quat(1, 0, 0, 0), "Middle");
    low.depth = -1;
    high.depth = 3;
    middle.depth = 1;
    high.backgroundColor = {0.1f, 0.9f, 0.1f, 1};
    middle.backgroundColor = {0.9f, 0.9f, 0.1f, 1};
    // There are no shapes in this world, so any pixel shows the background colour of the camera
    // that was used.
    EXPECT_TRUE(Draw().At(3, 3).Near(Rgba::Of(high.backgroundColor)));
    // With the highest one disabled the choice falls to depth 1, ahead of the camera with depth
    // -1.
    high.setEnabled(false);
    EXPECT_TRUE(Draw().At(3, 3).Near(Rgba::Of(middle.backgroundColor)));
}

TEST_F(RendererTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    // The four ways a shape can be out of play. Each round gets a new world, so no earlier switch
    // affects a later one.
    enum class Off { Object, Parent, Renderer, Destroyed };
    for (Off off : {Off::Object, Off::Parent, Off::Renderer, Off::Destroyed}) {
        testing_support::TestWorld fresh;
        std::swap(tw_, fresh);
        AddCamera();
        GameObject& parent = world().CreateGameObject("Parent");
        // The box is a child of Parent, so switching off or destroying the parent must take it
        // along.
        MeshRenderer& box = AddMesh(PrimitiveMesh::Box, {0, 0, 0}, kRed, &parent);
        switch (off) {
            case Off::Object:
                box.gameObject().SetActive(false);
                break;
            case Off::Parent:
                parent.SetActive(false);
                break;
            case Off::Renderer:
                box.setEnabled(false);
                break;
            case Off::Destroyed:
                world().Destroy(parent);
                // Only this case runs a frame, to let the destruction be carried out. The other
                // three switches must already hold in a draw made straight after them.
                tw_.Frames(1);
                break;
        }
        Pixels p = Draw();
        EXPECT_TRUE(p.AtFraction(0.5f, 0.5f).Near(Rgba::Of(kSky))) << static_cast<int>(off);
        // The count is checked as well as the pixel: a shape that was submitted but happened not
        // to show would still be an error.
        EXPECT_EQ(renderer_.stats().meshes, 0) << static_cast<int>(off);
    }
}

TEST_F(RendererTest, ChildrenFollowTheirParentsTransform) {
    AddCamera();
    GameObject& parent = world().CreateGameObject("Parent");
    parent.transform().localPosition = {-1.5f, 0, 0};
    parent.transform().localScale = glm::vec3(0.5f);
    // The parent's scale applies to the child's offset before its position is added: -1.5 + 0.5 *
    // 6 = 1.5.
    AddMesh(PrimitiveMesh::Box, {6, 0, 0}, kRed, &parent);  // at world x = +1.5
    Pixels p = Draw();
    EXPECT_TRUE(p.AtFraction(0.5f, 0.5f).Near(Rgba::Of(kSky)));
    // Turns world x into a share of the width. At distance 5 with 30 degrees to either side, half
    // the height is 5 * tan(30) = 2.89 and half the width 2.89 * 16 / 9 = 5.13, so x = 1.5 lies at
    // 0.5 + 1.5 / 5.13 / 2 = 0.65.
    EXPECT_GT(p.AtFraction(0.5f + 1.5f / (5 * std::tan(glm::radians(30.0f)) * 16 / 9) / 2, 0.5f).r,
              120);
}

TEST_F(RendererTest, SeeThroughShapesBlendOverWhatIsBehind) {
    AddCamera();
    // Three units deep around z = 2, the blue box begins at z = 0.5, right behind the glass one,
    // and fills the picture's centre.
    AddMesh(PrimitiveMesh::Box, {0, 0, 2}, glm::vec4(0.1f, 0.1f, 0.9f, 1), nullptr, glm::vec3(3));
    // Listed first, drawn after the solid box all the same.
    glm::vec4 glass{0.9f, 0.1f, 0.1f, 0.5f};
    MeshRenderer& front = AddMesh(PrimitiveMesh::Box, {0, 0, 0}, glass);
    // Being first in the scene's order would make a renderer that follows that order draw the
    // glass before the blue box, and the blue behind it would then be missing.
    front.gameObject().SetSiblingIndex(0);
    Pixels p = Draw();
    Rgba centre = p.AtFraction(0.5f, 0.5f);
    // Red comes from the half clear front box and blue from the solid one behind it; both must be
    // present in the same pixel.
    EXPECT_GT(centre.r, 60) << centre;
    EXPECT_GT(centre.b, 40) << centre;
}

TEST_F(RendererTest, AThousandRenderersInAFewDrawCalls) {
    AddCamera({0, 10, -30}, Euler(20, 0, 0));
    const PrimitiveMesh kinds[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere,
                                   PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
                                   PrimitiveMesh::Plane};
    for (int i = 0; i < 1000; ++i) {
        // Seven colours, and every tenth shape see-through. Those have numbers divisible by 10, so
        // by the i % 5 below they are all boxes.
        glm::vec4 colour{0.2f + 0.6f * static_cast<float>(i % 7) / 7.0f, 0.5f, 0.4f,
                         i % 10 == 0 ? 0.6f : 1.0f};
        // A grid of 40 columns and 25 rows: x runs from -20 to 19 and z from 0 to 24.
        AddMesh(kinds[i % 5], {static_cast<float>(i % 40) - 20.0f, 0, static_cast<float>(i / 40)},
                colour, nullptr, glm::vec3(0.5f));
    }
    // The HUD as in play: the game manager keeps it hidden while no level runs.
    GameObject* hud = tw_.world().scenes().InstantiateTemplate("hud", nullptr);
    ASSERT_NE(hud, nullptr);
    // The three seconds pass before the canvases are switched on, so that the scripts which hide
    // the HUD have done so first.
    tw_.RunFor(3.0);
    for (const char* canvas : {"HUD", "PlayerControls"}) {
        ASSERT_NE(hud->Find(canvas), nullptr) << canvas;
        // The object must be active and its Canvas enabled as well; either one switched off would
        // leave the HUD out of the draw count.
        hud->Find(canvas)->SetActive(true);
        hud->Find(canvas)->GetComponent<engine::Canvas>()->setEnabled(true);
    }
    tw_.Frames(1);
    Draw(320, 180);
    const engine::RenderStats& s = renderer_.stats();
    // Each renderer is counted once, either as drawn or as culled, so none may be lost between the
    // two.
    EXPECT_EQ(s.meshes + s.culled, 1000);
    EXPECT_GT(s.meshes, 500);
    EXPECT_GT(s.uiDrawCalls, 0);
    // More than 500 drawn shapes in fewer than 100 calls is possible only when many shapes share
    // one call.
    EXPECT_LT(s.drawCalls, 100) << "ui " << s.uiDrawCalls;
}

TEST_F(RendererTest, ShapesOutsideTheViewAreCulledNotDrawn) {
    AddCamera();
    AddMesh(PrimitiveMesh::Box, {0, 0, 0}, kRed);
    AddMesh(PrimitiveMesh::Box, {0, 0, -10}, kRed);                          // behind the camera
    AddMesh(PrimitiveMesh::Box, {40, 0, 0}, kRed);                           // far to the right
    AddMesh(PrimitiveMesh::Box, {3.5f, 0, 0}, kRed, nullptr, glm::vec3(1));  // half in view
    Draw();
    // The boxes at the origin and at x = 3.5 are drawn; the one behind the camera and the one at x
    // = 40 are counted as culled instead.
    EXPECT_EQ(renderer_.stats().meshes, 2);
    EXPECT_EQ(renderer_.stats().culled, 2);
}

TEST_F(RendererTest, DrawsAgainAfterForgettingItsGpuObjects) {
    AddCamera();
    AddMesh(PrimitiveMesh::Sphere, {0, 0, 0}, kRed);
    Pixels before = Draw();
    // After this the renderer holds none of its GPU objects, as when the graphics context is lost,
    // so the next draw has to build them again.
    renderer_.ForgetGpuObjects();
    Pixels after = Draw();
    // Nothing in the world changed between the draws, so the pictures must agree byte for byte.
    EXPECT_EQ(before.rgba(), after.rgba());
    EXPECT_GT(after.AtFraction(0.5f, 0.5f).r, 80);
}

TEST_F(RendererTest, TexturedBoxShowsItsPicture) {
    testing_support::TempAssets temp;
    std::filesystem::create_directories(temp.root() / "textures");
    // 4 x 4 pixels of 4 bytes make 64 bytes, all zero at first. The loop then sets green and
    // alpha, the second and fourth byte of each pixel.
    engine::PngFile::Image green{4, 4, std::vector<std::uint8_t>(64, 0)};
    for (std::size_t i = 0; i < 16; ++i) {
        green.rgba[i * 4 + 1] = 230;
        green.rgba[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(
        engine::PngFile::Write((temp.root() / "textures/grass.png").string(), green, &error))
        << error;
    engine::AssetFiles files = temp.files();
    // The fixture's renderer reads the game's own assets, so this test needs one of its own that
    // reads the temporary folder.
    engine::Renderer renderer(files);
    AddCamera();
    // The colour is white so that it does not tint the picture.
    MeshRenderer& box = AddMesh(PrimitiveMesh::Box, {0, 0, 0}, glm::vec4(1.0f));
    // A texture is named without folder or extension: grass stands for textures/grass.png.
    box.texture = "grass";
    MeshRenderer& other = AddMesh(PrimitiveMesh::Box, {2, 0, 0}, glm::vec4(1.0f));
    other.texture = "no_such_picture";
    Target(160, 90);
    renderer.Draw(world(), 160, 90);
    // Drawn twice on purpose: the missing picture is wanted in both draws, and the log may still
    // name it only once.
    renderer.Draw(world(), 160, 90);
    Rgba centre = Read().AtFraction(0.5f, 0.5f);
    EXPECT_GT(centre.g, 2 * centre.r + 40) << centre;
    // A missing picture: drawn in its colour, said once.
    EXPECT_EQ(tw_.log().Count("no texture \"no_such_picture\""), 1u);
}

TEST_F(RendererTest, SpritesByOrderAndTheirOwnColour) {
    Camera& camera = AddCamera();
    camera.orthographic = true;
    auto sprite = [&](const std::string& name, float z, int order, glm::vec4 colour) {
        GameObject& go = world().CreateGameObject(name);
        go.transform().localPosition = {0, 0, z};
        auto* s = go.AddComponent<engine::SpriteRenderer>();
        s->size = {4, 4};
        s->sortingOrder = order;
        s->color = colour;
        return s;
    };
    // The green sprite is further away but has the higher order, so order has to win over
    // distance. Both are 4 units wide and cover the centre.
    sprite("Far on top", 5, 2, {0.1f, 0.9f, 0.1f, 1});
    sprite("Near below", 1, 1, {0.9f, 0.1f, 0.1f, 1});
    Pixels p = Draw();
    Rgba centre = p.AtFraction(0.5f, 0.5f);
    EXPECT_GT(centre.g, 200) << centre;
    EXPECT_LT(centre.r, 60) << centre;
    EXPECT_EQ(renderer_.stats().sprites, 2);
}

TEST_F(RendererTest, TextMeshDrawsItsTextAroundItsAnchor) {
    AddCamera();
    GameObject& go = world().CreateGameObject("Sign");
    auto* text = go.AddComponent<engine::TextMesh>();
    text->text = "HOME";
    text->characterSize = 1.0f;
    text->color = {1.0f, 0.9f, 0.0f, 1.0f};
    text->anchor = engine::TextAnchor::MiddleLeft;  // the text starts at the centre
    Pixels p = Draw(320, 180);
    // Counts yellow pixels on each side of column 160 in the middle third of the rows. The sky's
    // strong blue fails the last condition, so only the text is counted.
    int leftHalf = 0, rightHalf = 0;
    for (int y = 60; y < 120; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgba c = p.At(x, y);
            if (c.r > 180 && c.g > 150 && c.b < 90) (x < 160 ? leftHalf : rightHalf)++;
        }
    // Not one text pixel may lie left of the anchor, which stands at the middle of the picture.
    EXPECT_EQ(leftHalf, 0);
    EXPECT_GT(rightHalf, 50);
    EXPECT_EQ(renderer_.stats().texts, 1);
}

TEST_F(RendererTest, PlayingParticlesAreDrawnStoppedOnesAreNot) {
    AddCamera();
    GameObject& go = world().CreateGameObject("Sparkle");
    auto* fx = go.AddComponent<engine::ParticleSystem>();
    fx->loop = true;
    fx->emissionRate = 50;
    fx->startSize = 0.5f;
    fx->startColor = {1.0f, 1.0f, 0.2f, 1.0f};
    fx->Play();
    // Particles appear as the simulation runs, so some frames have to pass before there is
    // anything to draw.
    tw_.Frames(10);
    Draw();
    int bright = 0;
    Pixels p = Read();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            bright += p.At(x, y).r > 150 && p.At(x, y).b < 150;
    // Particles have much red and little blue, and the sky the reverse, so each counted pixel
    // belongs to a particle.
    EXPECT_GT(bright, 10);
    fx->Stop();
    // No frame runs between Stop and this draw, so particles already in the air must vanish at
    // once.
    p = Draw();
    EXPECT_TRUE(p.AtFraction(0.5f, 0.5f).Near(Rgba::Of(kSky)));
}

// PNG files: a round trip keeps every byte; bad files give a clear error and nothing else.
TEST(PngFile, RoundTripKeepsEveryPixel) {
    testing_support::TempAssets temp;
    engine::PngFile::Image image{7, 3, {}};
    // The 84 values wrap at 256 but none repeats, as 37 is odd, so a swapped or lost byte shows.
    // Width and height differ, so mixing them up shows too.
    for (int i = 0; i < 7 * 3 * 4; ++i)
        image.rgba.push_back(static_cast<std::uint8_t>(i * 37));
    std::string path = (temp.root() / "round.png").string(), error;
    ASSERT_TRUE(engine::PngFile::Write(path, image, &error)) << error;
    auto back = engine::PngFile::Read(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, image.rgba);
    // No file with .part added to the name may remain beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// Gives the bytes of a small, well formed PNG, which the tests below damage or store under other
// names. The text is read in full before the temporary folder is removed at the end of the
// function.
std::string ValidPng() {
    testing_support::TempAssets temp;
    engine::PngFile::Image image{2, 2, std::vector<std::uint8_t>(16, 200)};
    std::string path = (temp.root() / "ok.png").string();
    engine::PngFile::Write(path, image, nullptr);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngFile, BadFilesAreRefusedWithAReason) {
    std::string good = ValidPng();
    // The edits below reach byte 23 from the front and byte 20 from the end, so the file must be
    // long enough to hold both.
    ASSERT_GT(good.size(), 40u);
    std::string huge = good;  // the header claims 100000 x 100000 pixels
    // A PNG starts with 8 bytes of signature and 8 of chunk header, so the width is in bytes 16 to
    // 19 and the height in 20 to 23, highest byte first: 00 01 86 a0 is 100000.
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = static_cast<char>(0x86);
    huge[19] = static_cast<char>(0xa0);
    huge[20] = 0;
    huge[21] = 1;
    huge[22] = static_cast<char>(0x86);
    huge[23] = static_cast<char>(0xa0);
    std::string badData = good;
    // The last 12 bytes are the end chunk and the 4 before them the checksum of the chunk in
    // front, so this byte lies in that chunk's data. Flipping some of its bits makes the checksum
    // wrong.
    badData[good.size() - 20] = static_cast<char>(badData[good.size() - 20] ^ 0x55);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    for (const Case& c : {
             Case{"empty", "", "signature"},
             Case{"text", "hello, this is not a picture", "signature"},
             Case{"signature only", good.substr(0, 8), "damaged"},
             Case{"cut short", good.substr(0, good.size() / 2), "damaged"},
             Case{"huge size", huge, ""},
             Case{"damaged data", badData, "damaged"},
         }) {
        std::string error;
        EXPECT_FALSE(engine::PngFile::Decode(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PngFile, WriteRefusesPixelsThatDoNotMatchTheSize) {
    testing_support::TempAssets temp;
    std::string error;
    std::string path = (temp.root() / "bad.png").string();
    // A 4 x 4 picture needs 4 * 4 * 4 = 64 bytes and gets 10.
    EXPECT_FALSE(engine::PngFile::Write(path, {4, 4, std::vector<std::uint8_t>(10)}, &error));
    EXPECT_NE(error.find("expected 64"), std::string::npos) << error;
    EXPECT_FALSE(engine::PngFile::Write(path, {0, 4, {}}, &error));
    // The pixels fit the size here, so the missing folder is the only reason to fail: Write does
    // not make folders.
    EXPECT_FALSE(engine::PngFile::Write((temp.root() / "no/such/dir/x.png").string(),
                                        {1, 1, std::vector<std::uint8_t>(4)}, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // The two refused pictures must not have left a file at the path either.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RendererTest, TextureCacheLogsABadFileOnceAndGivesNothing) {
    testing_support::TempAssets temp;
    // The signature is right and only what follows is not a PNG, so the failure comes from the
    // decoding and not from the first look at the file.
    temp.Write("textures/broken.png", "\x89PNG\r\n\x1a\n this is not really one");
    temp.Write("textures/ok.png", ValidPng());
    engine::AssetFiles files = temp.files();
    engine::TextureCache cache(files);
    cache.SetLog(&tw_.log());
    EXPECT_EQ(cache.Get("broken"), nullptr);
    EXPECT_EQ(cache.Get("broken"), nullptr);
    EXPECT_EQ(cache.Get("missing"), nullptr);
    // A name that leads out of the textures folder gives no texture, just as a missing one does.
    EXPECT_EQ(cache.Get("../outside"), nullptr);
    // Two requests for the broken file, one line in the log: the failure is remembered.
    EXPECT_EQ(tw_.log().Count("broken.png"), 1u);
    const engine::TextureCache::Texture* ok = cache.Get("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->width, 2);
    // The same address as before, so the second request is answered from the cache and not loaded
    // again.
    EXPECT_EQ(cache.Get("ok"), ok);
    // OpenGL uses 0 for no texture, so anything else is a real one.
    EXPECT_NE(cache.White(), 0u);
}

// Gives the bytes of a plain PNG of the wanted size. The sides are widened before they are
// multiplied, so large pictures do not overflow an int.
std::string PngOf(int width, int height) {
    testing_support::TempAssets temp;
    engine::PngFile::Image image{
        width, height,
        std::vector<std::uint8_t>(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 90)};
    std::string path = (temp.root() / "p.png").string();
    engine::PngFile::Write(path, image, nullptr);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RendererTest, TexturesOverTheSideLimitAreRefusedByName) {
    testing_support::TempAssets temp;
    // The limit holds for each side by itself and is inclusive: 4097 x 1 and 1 x 4097 are refused,
    // 4096 x 1 is accepted, however few pixels they hold.
    const int side = engine::TextureCache::kMaxSide;
    temp.Write("textures/wide.png", PngOf(side + 1, 1));
    temp.Write("textures/tall.png", PngOf(1, side + 1));
    temp.Write("textures/edge.png", PngOf(side, 1));
    engine::AssetFiles files = temp.files();
    engine::TextureCache cache(files);
    cache.SetLog(&tw_.log());
    EXPECT_EQ(cache.Get("wide"), nullptr);
    EXPECT_EQ(cache.Get("wide"), nullptr);
    EXPECT_EQ(cache.Get("tall"), nullptr);
    // The whole message is compared, because it has to name the file, its size and the limit. The
    // picture was asked for twice and is reported once.
    EXPECT_EQ(tw_.log().Count("wide.png: 4097x1 is larger than 4096 pixels on a side; drawn "
                              "without it"),
              1u);
    EXPECT_EQ(tw_.log().Count("tall.png: 1x4097 is larger than 4096"), 1u);
    ASSERT_NE(cache.Get("edge"), nullptr);
    EXPECT_EQ(cache.Get("edge")->width, side);
}

TEST_F(RendererTest, TexturesPastTheBudgetAreDrawnWithoutAndSaidOnce) {
    testing_support::TempAssets temp;
    // 256 x 256 is 256 KiB of pixels and a third more of mipmaps: three fit in 1 MiB.
    for (const char* name : {"a", "b", "c", "d", "e"})
        temp.Write(std::string("textures/") + name + ".png", PngOf(256, 256));
    engine::AssetFiles files = temp.files();
    engine::TextureCache cache(files);
    cache.SetLog(&tw_.log());
    // This is 1048576 bytes. A texture takes 262144 for its pixels and 87381 for its mipmaps,
    // 349525 in all, so three take 1048575 and fit with one byte to spare.
    cache.SetBudget(std::size_t{1} << 20);
    for (const char* name : {"a", "b", "c"})
        EXPECT_NE(cache.Get(name), nullptr) << name;
    // The third for the mipmaps is divided as whole numbers for each texture before the sum is
    // tripled; another order could miss the exact count.
    EXPECT_EQ(cache.bytesUsed(), 3u * (256 * 256 * 4 + 256 * 256 * 4 / 3));
    EXPECT_EQ(cache.Get("d"), nullptr);
    EXPECT_EQ(cache.Get("e"), nullptr);
    EXPECT_EQ(cache.Get("d"), nullptr);
    EXPECT_EQ(tw_.log().Count("budget of 1 MiB"), 1u);
    // The one message names d, the first picture refused, and speaks for all later ones, so e gets
    // no line of its own.
    EXPECT_EQ(tw_.log().Count("d.png and any further ones are drawn without their images"), 1u);
    // What is loaded stays.
    EXPECT_NE(cache.Get("a"), nullptr);
}

}  // namespace
