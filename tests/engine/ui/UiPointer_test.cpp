#include "engine/ui/UiPointer.h"

#include <gtest/gtest.h>

#include "engine/kits/Joystick.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Button;

const glm::vec2 kScreen(1280, 720);

class UiPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.LoadSceneJson("s", R"({"objects": [{"name": "C",
            "components": [{"type": "engine::Canvas"}], "children": [
              {"name": "Go", "components": [{"type": "engine::Image"}, {"type": "engine::Button"}],
               "children": [{"name": "Label", "components": [
                  {"type": "engine::Text", "fields": {"text": "Go"}}]}]},
              {"name": "List", "components": [{"type": "engine::RectTransform", "fields": {
                  "anchorMin": [0, 1], "anchorMax": [0, 1],
                  "offsetMin": [0, -60], "offsetMax": [300, 0]}},
                {"type": "engine::Dropdown", "fields": {"options": [
                  {"text": "Wake up"}, {"text": "Cook"}, {"text": "Drive"}]}}]},
              {"name": "Volume", "components": [{"type": "engine::RectTransform", "fields": {
                  "anchorMin": [0, 0], "anchorMax": [0, 0],
                  "offsetMin": [100, 100], "offsetMax": [300, 140]}},
                {"type": "engine::Slider", "fields": {"minValue": 0, "maxValue": 10,
                                                       "wholeNumbers": true}}]},
              {"name": "Stick", "components": [{"type": "engine::RectTransform", "fields": {
                  "anchorMin": [1, 0], "anchorMax": [1, 0],
                  "offsetMin": [-260, 100], "offsetMax": [-140, 220]}},
                {"type": "engine::Joystick", "fields": {"range": 60}}]}]}]})");
        button().AddListener([this] { ++clicks; });
    }
    Button& button() { return *w.Object("C/Go").GetComponent<Button>(); }
    engine::Dropdown& list() { return *w.Object("C/List").GetComponent<engine::Dropdown>(); }
    bool Click(glm::vec2 p, int id = 0) {
        const bool down = pointer.PointerDown(w.world(), p, kScreen, id);
        const bool up = pointer.PointerUp(w.world(), p, kScreen, id);
        EXPECT_EQ(down, up);
        return down && up;
    }

    testing_support::TestWorld w;
    engine::UiPointer pointer;
    int clicks = 0;
    const glm::vec2 go{640, 360};
};

TEST_F(UiPointerTest, AClickPressesTheButtonInTheNextInputPhase) {
    EXPECT_TRUE(Click(go + glm::vec2(100, 30)));  // on its label, near its corner
    EXPECT_EQ(clicks, 0);                         // not between frames
    w.Frames(1);
    EXPECT_EQ(clicks, 1);
    // Pressed down on it, released elsewhere: no click, and the look follows the finger.
    EXPECT_TRUE(pointer.PointerDown(w.world(), go, kScreen));
    EXPECT_EQ(button().look(), Button::Look::Pressed);
    pointer.PointerMove(w.world(), {20, 20}, kScreen);
    EXPECT_EQ(button().look(), Button::Look::Normal);
    pointer.PointerUp(w.world(), {20, 20}, kScreen);
    w.Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, ADisabledButtonTakesTheClickButDoesNothing) {
    button().interactable = false;
    EXPECT_EQ(button().look(), Button::Look::Disabled);
    EXPECT_TRUE(Click(go));
    w.Frames(1);
    EXPECT_EQ(clicks, 0);
    // An empty spot is a touch of the 3D scene.
    EXPECT_FALSE(Click({640, 20}));
}

TEST_F(UiPointerTest, HoverLightsTheButtonUp) {
    EXPECT_TRUE(pointer.PointerMove(w.world(), go, kScreen));
    EXPECT_EQ(button().look(), Button::Look::Highlighted);
    EXPECT_FALSE(pointer.PointerMove(w.world(), {640, 20}, kScreen));
    EXPECT_EQ(button().look(), Button::Look::Normal);
}

TEST_F(UiPointerTest, TheDropdownOpensAndAnOptionIsChosen) {
    std::vector<int> chosen;
    list().AddValueChangedListener([&](int v) { chosen.push_back(v); });
    const glm::vec2 caption(150, 690);
    EXPECT_TRUE(Click(caption));
    EXPECT_TRUE(list().IsExpanded());
    // The third row lies two rows below the first, under the caption.
    EXPECT_TRUE(Click({150, 690 - 60 * 3}));
    EXPECT_FALSE(list().IsExpanded());
    EXPECT_EQ(list().value(), 2);
    // Open again and press somewhere else: it closes, nothing chosen, and the press does not
    // reach the button under it.
    Click(caption);
    EXPECT_TRUE(Click(go));
    w.Frames(1);
    EXPECT_FALSE(list().IsExpanded());
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, TheSliderFollowsTheDrag) {
    auto& slider = *w.Object("C/Volume").GetComponent<engine::Slider>();
    EXPECT_TRUE(pointer.PointerDown(w.world(), {150, 120}, kScreen));
    EXPECT_FLOAT_EQ(slider.value(), 3);                   // 50 of 200: 2.5, rounded up
    pointer.PointerMove(w.world(), {900, 500}, kScreen);  // far off: held, clamped
    EXPECT_FLOAT_EQ(slider.value(), 10);
    pointer.PointerUp(w.world(), {90, 500}, kScreen);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    pointer.PointerMove(w.world(), {250, 120}, kScreen);  // released: no longer follows
    EXPECT_FLOAT_EQ(slider.value(), 0);
}

TEST_F(UiPointerTest, TheJoystickKnobFollowsItsFingerAndReturns) {
    auto& stick = *w.Object("C/Stick").GetComponent<engine::Joystick>();
    const glm::vec2 centre(1280 - 200, 160);
    // Within its range around the knob counts; a second finger works a button meanwhile.
    EXPECT_TRUE(pointer.PointerDown(w.world(), centre + glm::vec2(-110, 0), kScreen, 1));
    EXPECT_FLOAT_EQ(stick.Horizontal(), -1.0f);
    pointer.PointerMove(w.world(), centre + glm::vec2(0, 30), kScreen, 1);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.5f);
    EXPECT_TRUE(Click(go, 2));
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.5f);
    pointer.PointerMove(w.world(), centre + glm::vec2(300, 400), kScreen, 1);
    EXPECT_NEAR(glm::length(stick.knobOffset()), 60.0f, 1e-3f);
    pointer.PointerUp(w.world(), centre, kScreen, 1);
    EXPECT_EQ(stick.knobOffset(), glm::vec2(0.0f));
    // Frozen: the press is the stick's, but the knob stays.
    stick.freeze = true;
    EXPECT_TRUE(pointer.PointerDown(w.world(), centre + glm::vec2(40, 0), kScreen));
    EXPECT_EQ(stick.knobOffset(), glm::vec2(0.0f));
    w.Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, AnAdvertTakesEveryPress) {
    engine::HouseAds ads(w.world());
    w->AddSystem(&ads);
    w->SetService<engine::AdsSdk>(&ads);
    ads.ShowInterstitial(0);
    EXPECT_TRUE(Click({640, 20}));
    EXPECT_TRUE(Click(go));
    w.Frames(1);
    EXPECT_EQ(clicks, 0);
    w->RemoveSystem(&ads);
    w->SetService<engine::AdsSdk>(nullptr);
}

}  // namespace

TEST_F(UiPointerTest, APinnedListChoosesOnItsRowsStaysOpenAndLetsOtherPressesThrough) {
    list().ShowPinned();
    // A press on the button beside the list reaches it.
    EXPECT_TRUE(Click(go));
    w.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(list().IsPinned());
    // A row chooses and the list stays open.
    EXPECT_TRUE(Click({150, 690 - 60 * 2}));
    EXPECT_EQ(list().value(), 1);
    EXPECT_TRUE(list().IsPinned());
    // The empty scene beside it is still a touch of the 3D scene.
    EXPECT_FALSE(Click({640, 20}));
    // Hide unpins: the next open is modal again.
    list().Hide();
    list().Show();
    EXPECT_FALSE(list().IsPinned());
    EXPECT_TRUE(Click(go));
    w.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(list().IsExpanded());
}
