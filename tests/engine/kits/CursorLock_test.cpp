// Cursor lock on the desktop platform: recorded, logged on changes only, passed to the
// window when it listens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"

namespace engine {
namespace {

// Sends lock and release requests to a desktop platform and compares three results: the recorded
// state, the captured log and the calls to cursorHandler. The state starts released, so each
// repeated request finds it already set and adds neither a log line nor a handler call. Capture is
// switched on before the first request so that the counts cover them all.
TEST(CursorLockTest, ChangesAreRecordedLoggedAndPassedOn) {
    Log log;
    log.SetCapture(true);
    DesktopPlatform platform(log);
    std::vector<bool> applied;
    platform.cursorHandler = [&](bool locked) { applied.push_back(locked); };
    EXPECT_FALSE(platform.cursorLocked());

    platform.SetCursorLocked(true);
    platform.SetCursorLocked(true);
    EXPECT_TRUE(platform.cursorLocked());
    platform.SetCursorLocked(false);
    platform.SetCursorLocked(false);
    EXPECT_FALSE(platform.cursorLocked());

    EXPECT_EQ(log.Count("platform: cursor locked"), 1);
    EXPECT_EQ(log.Count("platform: cursor released"), 1);
    EXPECT_THAT(applied, testing::ElementsAre(true, false));
}

TEST(CursorLockTest, AReleaseWhileNotLockedIsSilent) {
    Log log;
    log.SetCapture(true);
    DesktopPlatform platform(log);
    platform.SetCursorLocked(false);
    // This shorter text is common to the lock and release messages, so neither may have been
    // logged.
    EXPECT_EQ(log.Count("platform: cursor"), 0);
}

}  // namespace
}  // namespace engine
