// The UI selection: highlight, arrow navigation among shown interactable buttons, Return.
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Button;
using engine::GameObject;

class EventSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& canvas = w->CreateGameObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        // A 2 x 2 grid: a b (top row), c d.
        const glm::vec3 at[] = {{-150, 60, 0}, {150, 60, 0}, {-150, -60, 0}, {150, -60, 0}};
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) {
            GameObject& g = w->CreateGameObject(names[i], &canvas);
            g.transform().localPosition = at[i];
            buttons[i] = g.AddComponent<Button>();
            // `i` is captured by value so that each button records its own index; a reference
            // would outlive the loop variable.
            buttons[i]->AddListener([this, i] { pressed.push_back(i); });
        }
        es = w->CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
        // Set before the first frame runs, so every test here starts with button a selected.
        es->firstSelectedGameObject = engine::Ref<GameObject>(&buttons[0]->gameObject());
        w.Frames(1);
    }
    // Press and release each get a frame of their own, so the key is up again before the next call
    // and the same key sent twice counts as two presses.
    void Key(const char* key) {
        w->input().QueueKey(key, true);
        w.Frames(1);
        w->input().QueueKey(key, false);
        w.Frames(1);
    }
    std::string Selected() {
        GameObject* g = es->currentSelectedGameObject();
        return g ? g->name() : "";
    }
    testing_support::TestWorld w;
    Button* buttons[4] = {};
    engine::EventSystem* es = nullptr;
    std::vector<int> pressed;
};

TEST_F(EventSystemTest, TheFirstSelectionShowsHighlightedAndMovesWithItsLook) {
    EXPECT_EQ(Selected(), "a");
    EXPECT_EQ(buttons[0]->look(), Button::Look::Highlighted);
    // No frame runs between changing the selection and checking the looks: the call itself must
    // update both the old button and the new one.
    es->SetSelectedGameObject(&buttons[3]->gameObject());
    EXPECT_EQ(buttons[0]->look(), Button::Look::Normal);
    EXPECT_EQ(buttons[3]->look(), Button::Look::Highlighted);
    es->SetSelectedGameObject(nullptr);
    EXPECT_EQ(buttons[3]->look(), Button::Look::Normal);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, ArrowsMoveToTheNearestButtonThatWayAndSkipThoseNotInteractable) {
    struct Step {
        const char* key;
        const char* selected;
    };
    // One lap clockwise round the grid, then two moves with no button that way: from a, Up and
    // Left leave the selection where it is instead of wrapping round.
    for (const Step& s : {Step{"Right", "b"}, Step{"Down", "d"}, Step{"Left", "c"}, Step{"Up", "a"},
                          Step{"Up", "a"}, Step{"Left", "a"}}) {
        Key(s.key);
        EXPECT_EQ(Selected(), s.selected) << s.key;
    }
    buttons[1]->interactable = false;
    // The selection is still a. With b out, c does not count because it shares a's x, while d lies
    // 300 across and 120 down.
    Key("Right");
    EXPECT_EQ(Selected(), "d");  // the only interactable button to the right
}

TEST_F(EventSystemTest, ReturnPressesTheSelectionAndAHiddenSelectionReadsEmpty) {
    Key("Right");
    Key("Return");
    EXPECT_EQ(pressed, std::vector<int>{1});
    // Hiding b while it is selected must also disarm Return: `pressed` keeps its single entry, b's
    // index 1, after the second Return.
    buttons[1]->gameObject().SetActive(false);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    Key("Return");
    EXPECT_EQ(pressed, std::vector<int>{1});
    Key("Down");  // nothing selected: the first shown button
    EXPECT_EQ(Selected(), "a");
}

}  // namespace
