/*
 * Checks where UiLayout puts each object of a scene on a given screen, and which button a point on
 * that screen reaches. Each test loads a scene from JSON, computes a layout from the world, and
 * reads rectangles, scales, order or hits from it. A layout is computed anew after a change to the
 * world, so each answer reflects the state at that moment. The y axis points up: an anchor of 1 is
 * the top edge. The hit tests build on the layout fixture with a scene of overlapping elements.
 */
#include "engine/ui/UiLayout.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::UiLayout;
using engine::UiRect;

class UiLayoutTest : public ::testing::Test {
  protected:
    testing_support::TestWorld w;

    // Computes a new layout on each call, so a test may change the world between two calls. The
    // rectangle is returned by value because the layout it comes from ends with the call.
    UiRect RectOf(const std::string& path, glm::vec2 screen = {1280, 720}) {
        const UiLayout layout = UiLayout::Compute(w.world(), screen);
        const auto* node = layout.Find(w.Object(path));
        if (!node) {
            // ASSERT macros can't be used in a function that returns a value, so a missing node is
            // recorded as a failure and an empty rectangle stands in for it, instead of a null
            // pointer being read.
            ADD_FAILURE() << path << " is not laid out";
            return {};
        }
        return node->rect;
    }
    // Compares the four edges one by one, so a failure tells which edge is off; the tolerance
    // absorbs float rounding from scaling.
    static void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
        EXPECT_NEAR(r.min.x, min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, max.y, 1e-3f);
    }
};

TEST_F(UiLayoutTest, AnchorsAndOffsetsPlaceAnElementInItsParent) {
    struct Case {
        const char* rect;
        glm::vec2 min, max;
    };
    // Each edge is the parent's size times the anchor, plus the offset. For the corner box on a
    // 1280 x 720 screen, the left edge is 1280 - 96 = 1184 and the right edge 1280 - 24 = 1256.
    const Case cases[] = {
        // Stretched and inset by 20 on every side.
        {R"("anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [20, 20], "offsetMax": [-20, -20])",
         {20, 20},
         {1260, 700}},
        // A 72 x 72 box in the top right corner, 24 from both edges.
        {R"("anchorMin": [1, 1], "anchorMax": [1, 1], "offsetMin": [-96, -96], "offsetMax": [-24, -24])",
         {1184, 624},
         {1256, 696}},
        // The bottom strip, full width.
        {R"("anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 40])",
         {0, 0},
         {1280, 40}},
        // The right half.
        {R"("anchorMin": [0.5, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0])",
         {640, 0},
         {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        // Each case loads a scene with the same object names, so it gets a world of its own where
        // the path C/E can mean one object only.
        testing_support::TestWorld fresh;
        // The scene is cut in two around the case's fields: the first piece ends inside the open
        // fields object, and the last piece closes it and everything around it.
        fresh.LoadSceneJson("s", std::string(R"({"objects": [{"name": "C",
            "components": [{"type": "engine::Canvas"}],
            "children": [{"name": "E", "components": [
                {"type": "engine::RectTransform", "fields": {)") +
                                     c.rect + "}}]}]}]}");
        const auto layout = UiLayout::Compute(fresh.world(), {1280, 720});
        ExpectRect(layout.Find(fresh.Object("C/E"))->rect, c.min, c.max);
    }
}

TEST_F(UiLayoutTest, ChildrenAreLaidOutInTheirParentsRectAndMovedByTheirPosition) {
    w.LoadSceneJson("s", R"({"objects": [{"name": "C",
        "components": [{"type": "engine::Canvas"}],
        "children": [{"name": "Panel", "components": [{"type": "engine::RectTransform",
            "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                       "offsetMin": [-200, -100], "offsetMax": [200, 100]}}],
            "children": [
              {"name": "Top", "components": [{"type": "engine::RectTransform",
                "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                           "offsetMin": [10, -50], "offsetMax": [-10, 0]}}]},
              {"name": "Moved", "position": [30, -5, 0], "components": [{"type": "engine::RectTransform",
                "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                           "offsetMin": [-10, -10], "offsetMax": [10, 10]}}]},
              {"name": "Old", "position": [100, 0, 0],
                "components": [{"type": "engine::Button"}]},
              {"name": "Group", "children": [{"name": "Label",
                "components": [{"type": "engine::Text", "fields": {"text": "hi"}}]}]}]}]}]})");
    // The panel hangs on the centre of the screen, (640, 360), and reaches 200 to the sides and
    // 100 up and down from there.
    ExpectRect(RectOf("C/Panel"), {440, 260}, {840, 460});
    // Anchored to the panel's top edge, not the screen's: x runs from 440 + 10 to 840 - 10, and y
    // from 460 - 50 to 460.
    ExpectRect(RectOf("C/Panel/Top"), {450, 410}, {830, 460});
    // The 20 x 20 box around (640, 360) is placed by its anchors first, then shifted by its
    // position (30, -5).
    ExpectRect(RectOf("C/Panel/Moved"), {660, 345}, {680, 365});
    // Without a RectTransform: centred at the position from the parent's centre, a button's
    // size; a group or a label fills its parent.
    ExpectRect(RectOf("C/Panel/Old"), {620, 324}, {860, 396});
    ExpectRect(RectOf("C/Panel/Group/Label"), {440, 260}, {840, 460});
}

TEST_F(UiLayoutTest, TheCanvasScalesWithTheScreen) {
    w.LoadSceneJson("s", R"({"objects": [{"name": "C",
        "components": [{"type": "engine::Canvas"}],
        "children": [{"name": "Pause", "components": [{"type": "engine::RectTransform",
            "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                       "offsetMin": [-96, -96], "offsetMax": [-24, -24]}}]}]}]})");
    // Twice the reference: everything twice as big, still 24 reference pixels from the corner.
    ExpectRect(RectOf("C/Pause", {2560, 1440}), {2368, 1248}, {2512, 1392});
    const UiLayout half = UiLayout::Compute(w.world(), {640, 360});
    // The first node is the canvas itself, since an object comes before its children; its scale is
    // screen pixels per reference pixel, here 640 / 1280.
    EXPECT_FLOAT_EQ(half.nodes()[0].scale, 0.5f);
    // A 4:3 screen of the reference height: between width (0.75) and height (1), geometrically.
    const UiLayout square = UiLayout::Compute(w.world(), {960, 720});
    // Width asks for 960 / 1280 = 0.75 and height for 720 / 720 = 1. The expected scale is the
    // square root of their product, about 0.866, not the plain average of 0.875.
    EXPECT_NEAR(square.nodes()[0].scale, std::sqrt(0.75f), 1e-5f);
    // Following the width only.
    w.Object("C").GetComponent<engine::Canvas>()->matchWidthOrHeight = 0;
    EXPECT_NEAR(UiLayout::Compute(w.world(), {960, 720}).nodes()[0].scale, 0.75f, 1e-5f);
    // A broken reference size does not divide by zero.
    w.Object("C").GetComponent<engine::Canvas>()->referenceResolution = {0, 0};
    EXPECT_FLOAT_EQ(UiLayout::Compute(w.world(), {960, 720}).nodes()[0].scale, 1.0f);
    // A screen without area yields no nodes at all, so callers must not count on a first node.
    EXPECT_TRUE(UiLayout::Compute(w.world(), {0, 0}).nodes().empty());
}

TEST_F(UiLayoutTest, CanvasesComeBySortingOrderEachObjectBeforeItsChildren) {
    w.LoadSceneJson("s", R"({"objects": [
        {"name": "Top", "components": [{"type": "engine::Canvas", "fields": {"sortingOrder": 5}}],
         "children": [{"name": "A", "children": [{"name": "A1"}]}, {"name": "B"}]},
        {"name": "Bottom", "components": [{"type": "engine::Canvas", "fields": {"sortingOrder": -1}}],
         "children": [{"name": "Hidden", "active": false}]},
        {"name": "Off", "components": [{"type": "engine::Canvas", "enabled": false}],
         "children": [{"name": "X"}]},
        {"name": "Mid", "components": [{"type": "engine::Canvas", "fields": {"sortingOrder": 1}}],
         "children": [{"name": "Nested", "components": [
            {"type": "engine::Canvas", "enabled": false}], "children": [{"name": "Y"}]}]},
        {"name": "NoCanvas", "children": [{"name": "Z"}]}]})");
    // Hidden is inactive, X and Y sit under disabled canvases, and Z has no canvas above it, so
    // none of them may appear. Nested shows that a disabled canvas drops its subtree even inside
    // an enabled one.
    std::vector<std::string> order;
    const UiLayout layout = UiLayout::Compute(w.world(), {1280, 720});
    for (const auto& n : layout.nodes())
        order.push_back(n.object->Path());
    // Canvases go by sortingOrder (-1, 1, 5), not by their place in the scene. Within one canvas
    // the order is depth first: A1 follows A before its sibling B.
    EXPECT_EQ(order,
              (std::vector<std::string>{"Bottom", "Mid", "Top", "Top/A", "Top/A/A1", "Top/B"}));
}

// A button without a RectTransform is 240 x 72. Back therefore spans x 470 to 710 and Front 570 to
// 810, both y 324 to 396, which leaves 570 to 710 as their overlap.
class UiHitTest : public UiLayoutTest {
  protected:
    void SetUp() override {
        // Back and Front overlap in the middle; Front is later, so on top.
        w.LoadSceneJson("s", R"({"objects": [
            {"name": "C", "components": [{"type": "engine::Canvas"}], "children": [
              {"name": "Back", "position": [-50, 0, 0], "components": [{"type": "engine::Button"}]},
              {"name": "Front", "position": [50, 0, 0], "components": [{"type": "engine::Button"}],
               "children": [{"name": "Label", "components": [
                  {"type": "engine::Text", "fields": {"text": "Go"}}]}]},
              {"name": "Cover", "position": [0, 200, 0], "components": [{"type": "engine::Image"}]},
              {"name": "Under", "position": [0, 200, 0], "components": [{"type": "engine::Button"}]},
              {"name": "Glass", "position": [0, 200, 0], "components": [
                  {"type": "engine::Image", "fields": {"raycastTarget": false}}]}]},
            {"name": "Over", "components": [{"type": "engine::Canvas", "fields": {"sortingOrder": 2}}],
             "children": [{"name": "Modal", "position": [0, -200, 0],
                           "components": [{"type": "engine::Button"}]}]},
            {"name": "Lower", "components": [{"type": "engine::Canvas", "fields": {"sortingOrder": 1}}],
             "children": [{"name": "Beneath", "position": [0, -200, 0],
                           "components": [{"type": "engine::Button"}]}]}]})");
    }
    // The layout is a temporary, but the button found is the component in the world, so its
    // address can be compared with what B returns.
    engine::Button* At(glm::vec2 p) {
        return UiLayout::Compute(w.world(), {1280, 720}).ButtonAt(p);
    }
    engine::Button& B(const std::string& path) {
        return *w.Object(path).GetComponent<engine::Button>();
    }
};

TEST_F(UiHitTest, TheTopmostElementTakesThePointer) {
    const glm::vec2 centre(640, 360);
    // Front's label fills it and comes later still, yet the press belongs to the button and not to
    // the text.
    EXPECT_EQ(At(centre), &B("C/Front"));                          // later sibling over earlier
    EXPECT_EQ(At(centre - glm::vec2(150, 0)), &B("C/Back"));       // only Back reaches there
    EXPECT_EQ(At(centre + glm::vec2(0, -200)), &B("Over/Modal"));  // higher sorting order
    // Under is below Cover's image: hidden from the pointer, though the glass over both
    // takes nothing.
    EXPECT_EQ(At(centre + glm::vec2(0, 200)), &B("C/Under"));
    // As the first child, Under now comes before Cover. Cover's image takes the pointer there and
    // is no button, so the lookup gives null while Blocks still answers true.
    w.Object("C/Under").SetSiblingIndex(0);
    EXPECT_EQ(At(centre + glm::vec2(0, 200)), nullptr);
    EXPECT_TRUE(UiLayout::Compute(w.world(), {1280, 720}).Blocks(centre + glm::vec2(0, 200)));
    EXPECT_FALSE(UiLayout::Compute(w.world(), {1280, 720}).Blocks({5, 5}));
}

TEST_F(UiHitTest, InactiveDisabledAndNonInteractableButtonsAreNotPressed) {
    const glm::vec2 front(700, 360);  // over both buttons
    B("C/Front").interactable = false;
    // Still in the way (the press does not fall through to Back), but not pressed.
    EXPECT_EQ(At(front), nullptr);
    EXPECT_TRUE(UiLayout::Compute(w.world(), {1280, 720}).Blocks(front));
    B("C/Front").interactable = true;
    // Unlike a button that is merely not interactable, a disabled one no longer takes the pointer,
    // so Back below it is found.
    B("C/Front").setEnabled(false);
    EXPECT_EQ(At(front), &B("C/Back"));
    w.Object("C/Back").SetActive(false);
    EXPECT_EQ(At(front), nullptr);
    // A hidden canvas takes no press.
    const glm::vec2 modal(640, 160);
    // Modal and Beneath share a place on two canvases; with the upper canvas off, the point falls
    // through to the one sorted below it.
    w.Object("Over").GetComponent<engine::Canvas>()->setEnabled(false);
    EXPECT_EQ(At(modal), &B("Lower/Beneath"));
}

}  // namespace
