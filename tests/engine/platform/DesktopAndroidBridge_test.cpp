// The desktop's Android bridge: the constants it answers, the calls it refuses as a
// phone's bridge would, and the log of what was asked.
#include "engine/platform/DesktopAndroidBridge.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Drives the bridge through GetStatic, NewObject, Call and CurrentActivity and checks the values,
// exceptions and log lines that come back. Objects are handles numbered in the order they are
// first handed out, so the ids expected in the log depend on the order of the calls.
TEST(DesktopAndroidBridgeTest, AnswersTheIntentConstantsWithTheirPlatformValues) {
    Log log;
    DesktopAndroidBridge bridge(log);
    const struct {
        const char* name;
        JavaValue value;
    } cases[] = {
        {"ACTION_SEND", std::string("android.intent.action.SEND")},
        {"ACTION_VIEW", std::string("android.intent.action.VIEW")},
        {"EXTRA_SUBJECT", std::string("android.intent.extra.SUBJECT")},
        {"EXTRA_TEXT", std::string("android.intent.extra.TEXT")},
        {"FLAG_ACTIVITY_NEW_TASK", 0x10000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bridge.GetStatic("android.content.Intent", c.name), c.value) << c.name;
}

TEST(DesktopAndroidBridgeTest, RefusesWhatNoPhoneHasAndRecordsNothingForIt) {
    Log log;
    DesktopAndroidBridge bridge(log);
    EXPECT_THROW(bridge.GetStatic("android.content.Intent", "ACTION_DANCE"), AndroidBridgeError);
    EXPECT_THROW(bridge.GetStatic("android.net.Uri", "EMPTY"), AndroidBridgeError);
    // A default handle and one with a number this bridge has not given out are both refused; no
    // object has been made here yet.
    EXPECT_THROW(bridge.Call(JavaObject{}, "setType", {}), AndroidBridgeError);
    EXPECT_THROW(bridge.Call(JavaObject{7}, "setType", {}), AndroidBridgeError);
    EXPECT_THROW(bridge.NewObject("", {}), AndroidBridgeError);
    // A refused call has to throw before it is recorded, or it would leave an entry here.
    EXPECT_TRUE(bridge.records().empty());
}

TEST(DesktopAndroidBridgeTest, LogsEachCallInOrderAndKeepsOneCurrentActivity) {
    Log log;
    // Turned on before the first call, so that the lines can be read back below.
    log.SetCapture(true);
    DesktopAndroidBridge bridge(log);
    const JavaObject intent = bridge.NewObject("android.content.Intent", {});
    bridge.Call(intent, "setType", {std::string("text/plain")});
    // The activity gets its number when first asked for, hence #2 after the intent's #1. Asking
    // again gives the same handle but still logs a line.
    const JavaObject activity = bridge.CurrentActivity();
    EXPECT_EQ(bridge.CurrentActivity(), activity);
    EXPECT_NE(activity, intent);
    bridge.Call(activity, "startActivity", {intent});
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        lines.push_back(l.text);
    // Text arguments are logged in quotes and objects by their number, so the intent passed to
    // startActivity shows as #1.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "android: new android.content.Intent() -> #1",
                         "android: #1.setType(\"text/plain\")",
                         "android: current activity -> #2",
                         "android: current activity -> #2",
                         "android: #2.startActivity(#1)",
                     }));
}

}  // namespace
}  // namespace engine
