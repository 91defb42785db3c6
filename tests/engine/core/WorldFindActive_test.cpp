// Finding an active object by name at any depth, or by a "Parent/Child" path from it.
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

// Builds a tree with two Timer/Bar branches, the first switched off, and checks by address which
// object each lookup returns. As the inactive branch was created first, a search that failed to
// skip it would return the wrong Timer or Bar.
TEST(WorldFindActiveTest, ByNameOrPathAtAnyDepthSkippingInactiveOnes) {
    testing_support::TestWorld w;
    engine::GameObject& level = w->CreateGameObject("Level");
    engine::GameObject& hidden = w->CreateGameObject("Timer", &level);
    w->CreateGameObject("Bar", &hidden);
    hidden.SetActive(false);
    engine::GameObject& ui = w->CreateGameObject("Canvas", &level);
    engine::GameObject& timer = w->CreateGameObject("Timer", &ui);
    engine::GameObject& bar = w->CreateGameObject("Bar", &timer);
    engine::GameObject& off = w->CreateGameObject("Off", &timer);
    off.SetActive(false);
    struct Case {
        const char* path;
        engine::GameObject* found;
    };
    // A leading slash ties the path to a root: "/Canvas" finds nothing because Canvas lies under
    // Level, while "Canvas/Timer/Bar" may begin at any depth. A trailing slash changes nothing,
    // and an empty path finds nothing.
    for (const Case& c :
         {Case{"Timer", &timer}, Case{"Timer/Bar", &bar}, Case{"Timer/Off", nullptr},
          Case{"Bar", &bar}, Case{"Canvas/Timer/Bar", &bar}, Case{"/Level/Canvas", &ui},
          Case{"/Canvas", nullptr}, Case{"Missing", nullptr}, Case{"", nullptr},
          Case{"Timer/", &timer}})
        EXPECT_EQ(w->FindActive(c.path), c.found) << c.path;
}

}  // namespace
