/*
 * Loads a scene written as JSON, in which a chooser component switches on one of three inactive
 * level objects, and checks which one is active and what was logged. The one-based level number
 * comes from the stored "key", or from the chooser's own field when "UseMyKey" is set. When that
 * number leads to no object, the chooser logs an error and the level selection becomes the active
 * scene a frame later. The store and the selection scene must be ready before the load, because
 * the chooser has already acted when the load returns.
 */
#include "frontend/lvl.h"

#include <gtest/gtest.h>

#include "tests/support/LevelFixture.h"

namespace {

using testing_support::LevelFixture;

// Scene "1": three inactive levels and the chooser, as the file holds them.
std::string GameplayScene(bool useMyKey, int key) {
    // The flag is spelled out as true or false because std::to_string on a bool would give 1 or 0,
    // which JSON reads as a number. The closing text ends, in turn, the fields, the component, its
    // list, the object, the object list and the scene.
    return R"({"objects": [
        {"name": "Level1", "active": false},
        {"name": "Level2", "active": false},
        {"name": "Level3", "active": false},
        {"name": "Chooser", "components": [{"type": "frontend::lvl", "fields": {
            "lvls": ["Level1", "Level2", "Level3"],
            "UseMyKey": )" +
           std::string(useMyKey ? "true" : "false") + R"(, "key": )" + std::to_string(key) +
           "}}]}]}";
}

TEST(LevelChooserTest, ActivatesTheSelectedLevelOnlyWhenItExists) {
    struct Case {
        const char* what;
        bool useMyKey;
        int key;
        int stored;  // 0: absent
        int active;  // the level switched on; 0: none
        bool nameLogged;
    };
    // The cases pair each source of the number with a usable and an unusable value. In the second,
    // the own key 2 is used although 3 is stored; in the last, the own key 9 fails and the valid
    // stored 1 is not used in its place.
    const Case cases[] = {
        {"stored level", false, 0, 3, 3, true},
        {"own key wins over the store", true, 2, 3, 2, false},
        {"own key with nothing stored", true, 1, 0, 1, false},
        {"stored level past the last", false, 0, 4, 0, false},
        {"nothing stored", false, 0, 0, 0, false},
        {"own key past the last", true, 9, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture f;
        // The fallback loads this scene by name, so it has to be registered even though the
        // successful cases do not reach it.
        f.assets.Scene("levelselecion", R"({"objects": [{"name": "Selection"}]})");
        if (c.stored) f.store().SetInt("key", c.stored);
        f.LoadSceneJson("1", GameplayScene(c.useMyKey, c.key));
        for (int n = 1; n <= 3; ++n) {
            const std::string name = "Level" + std::to_string(n);
            // Levels that stay inactive must be found too, hence the true; the result is
            // dereferenced at once.
            EXPECT_EQ(f.world().Find(name, true)->activeSelf(), n == c.active) << name;
        }
        if (c.active) {
            // The level's name is logged once when the number came from the store and not at all
            // when it came from the chooser's own key.
            EXPECT_EQ(f.log().Count("Level" + std::to_string(c.active)), c.nameLogged ? 1u : 0u);
            EXPECT_FALSE(f.log().Contains("no level object"));
        } else {
            // The message gives the number that was really used: 9 for the own key, 4 for the
            // store, and 0 when nothing was stored.
            const int selected = c.useMyKey ? c.key : c.stored;
            EXPECT_TRUE(f.log().Contains("no level object for the selected level " +
                                         std::to_string(selected)));
            // Never an empty screen: the level selection takes over at the frame's end.
            f.Frames(1);
            EXPECT_EQ(f.world().scenes().activeSceneName(), "levelselecion");
        }
        EXPECT_FALSE(f.log().Contains("Exception"));
    }
}

// A stored value the chooser cannot use, or a level whose object is gone from the scene,
// logs an error and returns to the level selection rather than leaving an empty world.
TEST(LevelChooserTest, ReturnsToTheLevelSelectionWhenTheLevelCannotBeShown) {
    struct Case {
        const char* what;
        const char* lvls;  // the chooser's list
        bool storeText;    // "key" holds text instead of a number
        int stored;
    };
    // Each row breaks a different step: the value has the wrong type, the number is below the
    // first level, the list holds null at the selected place (level 2 is index 1), or the list is
    // empty.
    const Case cases[] = {
        {"key holds text", R"(["Level1", "Level2", "Level3"])", true, 0},
        {"negative key", R"(["Level1", "Level2", "Level3"])", false, -2},
        {"level object missing", R"(["Level1", null, "Level3"])", false, 2},
        {"no levels at all", "[]", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture f;
        f.assets.Scene("levelselecion", R"({"objects": [{"name": "Selection"}]})");
        if (c.storeText)
            f.store().SetString("key", "two");
        else
            f.store().SetInt("key", c.stored);
        // "UseMyKey" is left out of the fields, so the number comes from the store and the rows
        // above decide the outcome.
        f.LoadSceneJson("1", std::string(R"({"objects": [
            {"name": "Level1", "active": false},
            {"name": "Level2", "active": false},
            {"name": "Level3", "active": false},
            {"name": "Chooser", "components": [{"type": "frontend::lvl", "fields": {"lvls": )") +
                                 c.lvls + "}}]}]}");
        // Checked before any frame runs, so the error belongs to the load itself and is logged
        // once, not once per frame.
        EXPECT_EQ(f.log().Count("no level object"), 1u);
        EXPECT_FALSE(f.log().Contains("Exception"));
        f.Frames(1);
        EXPECT_EQ(f.world().scenes().activeSceneName(), "levelselecion");
        // Finding the object shows that the selection scene's contents arrived, not just its name.
        EXPECT_NE(f.world().Find("Selection"), nullptr);
    }
}

}  // namespace
