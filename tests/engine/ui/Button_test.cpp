/*
 * Presses buttons directly and checks what runs when a press re-enters itself, when a listener
 * removes itself or throws, and when the button is switched off. Each test gets a world of its own
 * from the fixture, loads or builds its buttons there, and reads the outcome from what the
 * listeners recorded and from the world's log.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

using engine::Button;

class ButtonTest : public ::testing::Test {
  protected:
    testing_support::TestWorld w;
};

TEST_F(ButtonTest, StoredCallsThatPressButtonsAgainDoNotRecurse) {
    // A presses itself and B; B presses A: scene data that would recurse without end.
    w.LoadSceneJson("buttons", R"({"objects": [
        {"name": "A", "components": [{"type": "engine::Button", "fields": {"onClick": [
            {"target": "A", "function": "Press"}, {"target": "B", "function": "Press"}]}}]},
        {"name": "B", "components": [{"type": "engine::Button", "fields": {"onClick": [
            {"target": "A", "function": "Press"}]}}]}]})");
    int clicks = 0;
    w.Object("A").GetComponent<Button>()->AddListener([&] { ++clicks; });
    w.Object("A").GetComponent<Button>()->Press();
    EXPECT_EQ(clicks, 1);
    // A's stored call to itself is refused once and B's call back to A once more, so one outer
    // press logs two lines. Count them before the second press, which runs the same calls again.
    EXPECT_EQ(w.log().Count("pressed again while its press runs"), 2u);
    // The guard is released: a later press works again.
    w.Object("A").GetComponent<Button>()->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ListenersMayRemoveThemselvesAndAThrowingOneStopsOnlyItself) {
    auto* button = w->CreateGameObject("B").AddComponent<Button>();
    std::vector<std::string> calls;
    int first = 0;
    // The lambda takes `first` by reference because the id is known only once AddListener has
    // returned; a copy would hold 0.
    first = button->AddListener([&] {
        calls.push_back("first");
        button->RemoveListener(first);
    });
    button->AddListener([&] {
        calls.push_back("throws");
        throw std::runtime_error("boom");
    });
    button->AddListener([&] { calls.push_back("last"); });
    button->Press();
    button->Press();
    // The second press finds the first listener gone, while the throwing one is still registered
    // and is logged again.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "throws", "last", "throws", "last"}));
    EXPECT_EQ(w.log().Count("boom"), 2u);
}

TEST_F(ButtonTest, PressDoesNothingWhenNotInteractableOrInactive) {
    auto& go = w->CreateGameObject("B");
    auto* button = go.AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    button->interactable = false;
    button->Press();
    // Switched back on so that only the inactive object can stop the second press.
    button->interactable = true;
    go.SetActive(false);
    button->Press();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
