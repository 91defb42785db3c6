/*
 * Drives the level-selection screen and its class-wide functions in a small world built by
 * LevelFixture, with no real scene file. Progress lives in two stored integers: "openlevel", the
 * highest unlocked level, and "key", the selected one. The screen tests build the buttons while
 * their root is switched off, store the progress, then open the screen for one frame and press
 * buttons by their one-based number. The results are read back from the store, the log, the button
 * components and the active scene's name. The later tests call the static functions with just a
 * world, so they need no screen.
 */
#include "frontend/levelmanager.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "frontend/LockedLevelFeedback.h"
#include "tests/support/LevelFixture.h"

namespace {

using frontend::levelmanager;
using testing_support::LevelFixture;

// Counts the lines whose whole text equals the argument, so a bare number such as "2" is not also
// found inside a longer message. Each comparison adds 0 or 1 to the count.
std::size_t LinesEqual(const engine::Log& log, const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : log.Lines())
        n += line.text == text;
    return n;
}

// The level-selection screen: one button per level under the container, each with an
// image, a first child that a lock hides, an animator (off) and a click bound to
// setupLevel with its own number.
class SelectionScreen {
  public:
    // The root is switched off before levelmanager is added, so the container, the icons and
    // whatever the test stores are in place when Open() switches it on. A smaller icon count than
    // button count is allowed and leaves the last levels without an icon of their own.
    SelectionScreen(LevelFixture& f, int buttons, int icons) : f_(f) {
        engine::World& world = f.world();
        object_ = &world.CreateGameObject("LevelSelection");
        object_->SetActive(false);
        engine::GameObject& container = world.CreateGameObject("Levels", object_);
        for (int i = 0; i < buttons; ++i) {
            engine::GameObject& b =
                world.CreateGameObject("Level" + std::to_string(i + 1), &container);
            b.AddComponent<engine::Image>()->sprite = {"scene"};
            b.AddComponent<engine::Animator>()->setEnabled(false);
            engine::PersistentCall call;
            call.target = object_;
            call.function = "setupLevel";
            // Levels count from 1 while children count from 0: the third button is child 2, is
            // named "Level3" and passes 3 to setupLevel.
            call.argument = i + 1;
            b.AddComponent<engine::Button>()->onClick.push_back(call);
            // This must stay the first child of the button, because StarsShown() reads child 0.
            world.CreateGameObject("Stars", &b);
        }
        screen = object_->AddComponent<levelmanager>();
        screen->container = &container;
        screen->lockImage = {"lock"};
        for (int i = 0; i < icons; ++i)
            screen->levelIcons.push_back({"icon" + std::to_string(i + 1)});
    }
    // Store progress before calling this: the tests expect the locks, icons and animators to be
    // settled after this one frame.
    void Open() {
        object_->SetActive(true);
        f_.Frames(1);
    }
    // The level must lie between 1 and the number of buttons, since it is turned into a child
    // index without a check here.
    engine::GameObject& ButtonOf(int level) { return screen->container->GetChild(level - 1); }
    std::string ImageOf(int level) {
        return ButtonOf(level).GetComponent<engine::Image>()->sprite.name;
    }
    bool StarsShown(int level) { return ButtonOf(level).GetChild(0).activeSelf(); }
    bool AnimatorOn(int level) {
        return ButtonOf(level).GetComponent<engine::Animator>()->enabled();
    }
    // Goes through the button's own click list, so the bound function name and argument are tested
    // together with setupLevel itself.
    void Press(int level) { ButtonOf(level).GetComponent<engine::Button>()->Press(); }

    levelmanager* screen = nullptr;

  private:
    LevelFixture& f_;
    engine::GameObject* object_ = nullptr;
};

class LevelSelectionTest : public ::testing::Test {
  protected:
    // Sets both progress values at once; a test that skips it starts with neither key present.
    void Stored(int open, int key) {
        f.store().SetInt("openlevel", open);
        f.store().SetInt("key", key);
    }
    // Returns a copy, so a name kept before a press can still be compared after the scene has
    // changed.
    std::string Scene() { return f.world().scenes().activeSceneName(); }

    LevelFixture f;
};

TEST_F(LevelSelectionTest, FirstLaunchCreatesBothKeysAndOpensOnlyLevelOne) {
    SelectionScreen s(f, 4, 4);
    // A nearly stopped clock stands for what an earlier scene may leave behind; opening the screen
    // has to put it back to 1.
    f.world().time().setTimeScale(0.00001f);
    s.Open();
    EXPECT_EQ(f.store().GetInt("openlevel"), 1);
    EXPECT_EQ(f.store().GetInt("key"), 1);
    EXPECT_EQ(f.log().Count("doesnt have key"), 1u);
    EXPECT_EQ(s.screen->level, 1);
    EXPECT_EQ(f.world().time().timeScale(), 1.0f);
    EXPECT_EQ(f.platform().orientation(), engine::ScreenOrientation::LandscapeLeft);

    EXPECT_EQ(s.ImageOf(1), "icon1");
    EXPECT_TRUE(s.StarsShown(1));
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(s.ImageOf(level), "lock");
        EXPECT_FALSE(s.StarsShown(level));
    }
}

// Five buttons with two icons and three open levels give three outcomes: levels 1 and 2 get their
// icons, level 3 is open but has no icon and keeps "scene", and levels 4 and 5 get the lock.
TEST_F(LevelSelectionTest, UnlockedButtonsBeyondTheIconListKeepTheirSceneImage) {
    SelectionScreen s(f, 5, 2);
    Stored(3, 2);
    s.Open();
    EXPECT_FALSE(f.log().Contains("doesnt have key"));
    EXPECT_EQ(s.ImageOf(1), "icon1");
    EXPECT_EQ(s.ImageOf(2), "icon2");
    EXPECT_EQ(s.ImageOf(3), "scene");
    EXPECT_TRUE(s.StarsShown(3));
    EXPECT_EQ(s.ImageOf(4), "lock");
    EXPECT_EQ(s.ImageOf(5), "lock");
}

// The stored key, used as a zero-based child index, points at the button after the selected level:
// key 2 is child 2, which is level 3, and key 0 is level 1. Keys 5 and 6 lie past the last child,
// so no animator is switched on and no exception is logged.
TEST_F(LevelSelectionTest, TheAnimatorOfTheButtonAfterTheSelectedLevelIsOn) {
    struct Case {
        int key;
        int animated;  // the level whose button animates; 0: none
    };
    // Of 5 levels, the last one selected (or one past it) has no button after it.
    for (const Case& c : {Case{2, 3}, Case{4, 5}, Case{5, 0}, Case{6, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.key);
        LevelFixture level;
        // Six is more than the five buttons, so every button is unlocked and only the key decides
        // what animates.
        level.store().SetInt("openlevel", 6);
        level.store().SetInt("key", c.key);
        SelectionScreen s(level, 5, 5);
        s.Open();
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(s.AnimatorOn(n), n == c.animated) << "level " << n;
        EXPECT_FALSE(level.log().Contains("Exception"));
        // In the last-but-one case the key and "openlevel" are both 6, so a single match also
        // shows that the open level is not logged as a bare number.
        EXPECT_EQ(LinesEqual(level.log(), std::to_string(c.key)), 1u) << "the stored key is logged";
    }
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItOnlyWhenUnlocked) {
    SelectionScreen s(f, 4, 4);
    Stored(2, 1);
    s.Open();
    const std::string here = Scene();
    s.Press(3);
    f.Frames(1);
    EXPECT_EQ(f.store().GetInt("key"), 1);
    EXPECT_EQ(Scene(), here) << "stays on the screen";

    s.Press(2);
    // Checked before the frame runs: the choice is stored during the press itself, so the next
    // scene can rely on it.
    EXPECT_EQ(f.store().GetInt("key"), 2);
    f.Frames(1);
    EXPECT_EQ(Scene(), "Loading");
}

TEST_F(LevelSelectionTest, ALockedButtonShakesAndClicksAndDoesNothingElse) {
    SelectionScreen s(f, 4, 4);
    for (int level = 1; level <= 4; ++level) {
        s.ButtonOf(level).AddComponent<engine::AudioSource>();
        auto* feedback = s.ButtonOf(level).AddComponent<frontend::LockedLevelFeedback>();
        feedback->click = {"sounds/click"};
    }
    Stored(2, 1);
    s.Open();
    const std::string here = Scene();
    engine::GameObject& locked = s.ButtonOf(3);
    // Copied by value, because the shake moves the live transform.
    const glm::vec3 rest = locked.transform().localPosition;
    s.Press(3);
    EXPECT_EQ(f.Played("sounds/click"), 1u);
    // Keeps the largest sideways distance over ten frames, since the swing may be near its rest
    // position in any single frame. The height is compared in each frame because the shake is
    // horizontal only.
    float widest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        f.Frames(1);
        widest = std::max(widest, std::abs(locked.transform().localPosition.x - rest.x));
        EXPECT_EQ(locked.transform().localPosition.y, rest.y);
    }
    EXPECT_GT(widest, 4.0f);
    // A second press mid-shake starts again from where the button rests, not from the swing.
    s.Press(3);
    EXPECT_EQ(f.Played("sounds/click"), 2u);
    // Long enough for the restarted shake to end; the position must then equal the rest exactly,
    // which fails if the second press took a swung position as its starting point.
    f.RunFor(0.5);
    EXPECT_EQ(locked.transform().localPosition, rest);
    EXPECT_EQ(f.store().GetInt("key"), 1);
    EXPECT_EQ(f.store().GetInt("openlevel"), 2);
    EXPECT_EQ(Scene(), here);
    // Hidden mid-shake, the button is back in its place.
    s.Press(4);
    f.Frames(3);
    s.ButtonOf(4).SetActive(false);
    // The button was created at the origin and not placed anywhere else, so its rest is zero.
    EXPECT_EQ(s.ButtonOf(4).transform().localPosition, glm::vec3(0.0f));
    // An open level's button does not shake: it is chosen.
    s.Press(2);
    // Two clicks came from level 3 and one from level 4; pressing the open level 2 adds none.
    EXPECT_EQ(f.Played("sounds/click"), 3u);
    EXPECT_FALSE(s.ButtonOf(2).GetComponent<frontend::LockedLevelFeedback>()->shaking());
    EXPECT_EQ(f.store().GetInt("key"), 2);
}

TEST_F(LevelSelectionTest, HoldingTheBackKeyReturnsToTheMenu) {
    SelectionScreen s(f, 2, 2);
    s.Open();
    const std::string here = Scene();
    f.Frames(3);
    EXPECT_EQ(Scene(), here);
    // Only the key-down is queued, with no release, so the key counts as held during the next
    // frame. The three frames before it show that the screen does not leave by itself.
    f.world().input().QueueKey("Escape", true);
    f.Frames(1);
    EXPECT_EQ(Scene(), "Menu");
}

// ---- the class-wide operations -----------------------------------------------------------

class ProgressTest : public ::testing::Test {
  protected:
    LevelFixture f;
};

// Progress is written only when the new number is above the stored one: 3 against 5 and 5 against
// 5 change nothing, while 6 replaces 5. An absent value counts as 0, so 1 is stored on a fresh
// start.
TEST_F(ProgressTest, UpdateLevelOnlyRaisesProgress) {
    struct Case {
        int open;  // 0: absent
        int n;
        int after;
    };
    for (const Case& c : {Case{5, 3, 5}, Case{5, 5, 5}, Case{5, 6, 6}, Case{0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.open) + " <- " + std::to_string(c.n));
        LevelFixture level;
        if (c.open) level.store().SetInt("openlevel", c.open);
        level.store().SetInt("key", 2);
        levelmanager::UpdateLevel(level.world(), c.n);
        EXPECT_EQ(level.store().GetInt("openlevel"), c.after);
        EXPECT_EQ(level.store().GetInt("key"), 2);
        // The number is logged just when it is stored, so the expected count follows from whether
        // the value changed.
        EXPECT_EQ(LinesEqual(level.log(), std::to_string(c.n)), c.after != c.open ? 1u : 0u);
    }
}

// The highest open level itself may be chosen: with 3 open, 3 and 2 are stored and request a
// scene, while 4 leaves the key at 1 and requests nothing.
TEST_F(ProgressTest, SetLevelSelectsUnlockedLevelsAndLoadsTheLoadingScreen) {
    struct Case {
        int open, n;
        int keyAfter;
        std::size_t requests;
    };
    for (const Case& c : {Case{3, 3, 3, 1}, Case{3, 2, 2, 1}, Case{3, 4, 1, 0}}) {
        SCOPED_TRACE(c.n);
        LevelFixture level;
        level.store().SetInt("openlevel", c.open);
        level.store().SetInt("key", 1);
        levelmanager::setLevel(level.world(), c.n);
        EXPECT_EQ(level.store().GetInt("key"), c.keyAfter);
        // No frame is run here, so the scene request is still waiting and can be counted.
        EXPECT_EQ(level.world().scenes().PendingRequests(), c.requests);
    }
}

// Zero doubles as "nothing selected", which works because levels count from 1.
TEST_F(ProgressTest, GetLevelReadsTheSelectedLevelAndZeroWhenAbsent) {
    EXPECT_EQ(levelmanager::GetLevel(f.world()), 0);
    f.store().SetInt("key", 7);
    EXPECT_EQ(levelmanager::GetLevel(f.world()), 7);
}

}  // namespace
