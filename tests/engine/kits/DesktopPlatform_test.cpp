// The desktop platform: which addresses it passes on, and what it records and logs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"

namespace engine {
namespace {

using testing::ElementsAre;

// Gives each test a desktop platform whose log is captured and whose opener only notes the
// address, so nothing is really launched. OpenURL either hands an address to the opener, records
// it and logs it, or leaves a single warning and does neither of the others. Orientation changes
// and quit requests are recorded and logged in the order they come. The last test leaves the
// opener unset and uses no fixture.
class DesktopPlatformTest : public testing::Test {
  protected:
    void SetUp() override {
        log.SetCapture(true);
        platform.opener = [this](const std::string& url) { launched.push_back(url); };
    }

    // Declared before platform because members are built in this order and platform takes the log
    // in its initializer.
    Log log;
    DesktopPlatform platform{log};
    std::vector<std::string> launched;
};

TEST_F(DesktopPlatformTest, OnlyWebAndStoreAddressesArePassedOn) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/privacy?lang=en#top", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"market://details?id=com.example.game", true},
        {"file:///etc/passwd", false},
        {"FILE:///C:/Windows/System32/calc.exe", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com\" & calc", false},
        {"https://example.com\n; rm -rf ~", false},
        {"https://example.com/\xc3\xa9", false},
        {"xdg-open https://example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // All cases share one platform, so the launches and log lines of the last case are cleared
        // first; openedURLs is not, and grows through the loop.
        launched.clear();
        log.ClearLines();
        platform.OpenURL(c.url);
        if (c.opened) {
            EXPECT_THAT(launched, ElementsAre(c.url));
            EXPECT_EQ(platform.openedURLs().back(), c.url);
            EXPECT_TRUE(log.Contains("platform: open " + c.url));
        } else {
            EXPECT_TRUE(launched.empty());
            // An ASSERT, since the lines below read element 0 and need it to exist.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
            EXPECT_THAT(log.Lines()[0].text, testing::HasSubstr("platform: refused to open"));
            // A refused address cannot forge a second log line.
            EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
        }
    }
    // Only the four accepted addresses were recorded over the whole loop; refused ones leave no
    // entry.
    EXPECT_EQ(platform.openedURLs().size(), 4u);
}

TEST_F(DesktopPlatformTest, OrientationAndQuitAreRecordedAndLogged) {
    int quits = 0;
    platform.quitHandler = [&] { ++quits; };
    EXPECT_EQ(platform.orientation(), ScreenOrientation::LandscapeLeft);

    platform.SetOrientation(ScreenOrientation::Portrait);
    platform.SetOrientation(ScreenOrientation::LandscapeRight);
    platform.Quit();

    EXPECT_EQ(platform.orientation(), ScreenOrientation::LandscapeRight);
    // orientation() gives the latest value alone, while orientationChanges() keeps each one set,
    // without the starting LandscapeLeft.
    EXPECT_THAT(platform.orientationChanges(),
                ElementsAre(ScreenOrientation::Portrait, ScreenOrientation::LandscapeRight));
    EXPECT_EQ(platform.quitRequests(), 1);
    EXPECT_EQ(quits, 1);
    std::vector<std::string> texts;
    for (const auto& l : log.Lines())
        texts.push_back(l.text);
    EXPECT_THAT(texts, ElementsAre("platform: orientation portrait",
                                   "platform: orientation landscape-right", "platform: quit"));
}

// An unset opener is allowed: the accepted address still goes into openedURLs.
TEST(DesktopPlatformHeadlessTest, WithoutAnOpenerAddressesAreOnlyRecorded) {
    Log log;
    DesktopPlatform platform(log);
    platform.OpenURL("https://example.com");
    EXPECT_THAT(platform.openedURLs(), ElementsAre("https://example.com"));
}

}  // namespace
}  // namespace engine
