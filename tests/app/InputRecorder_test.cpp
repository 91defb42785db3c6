// The recorder writes what reaches the input between frames as script lines that read back
// to the same commands; what the game queues during a frame stays out; a touch or press
// names its object by path, and a replay whose path finds nothing stops at that line.
#include "app/runner/InputRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/RecordingStart.h"
#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

using testing_support::TestWorld;

std::vector<CommandBody> Bodies(const std::string& text) {
    const ParseResult parsed = ScriptParser::Parse(text, "rec.txt");
    EXPECT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors) << text;
    std::vector<CommandBody> bodies;
    for (const Command& c : parsed.commands)
        bodies.push_back(c.body);
    return bodies;
}

engine::GameObject& Child(engine::World& world, engine::GameObject& parent,
                          const std::string& name) {
    return world.CreateGameObject(name, &parent);
}

TEST(InputRecorderTest, WritesTheRunAsLinesThatReadBackToTheSameCommands) {
    TestWorld world;
    engine::GameObject& level = world->CreateGameObject("Level 1");
    engine::GameObject& hud = Child(world.world(), level, "HUD");
    engine::GameObject& button = Child(world.world(), hud, "Yes/No");
    engine::GameObject& bin = world->CreateGameObject("@Bin");

    InputRecorder::Start start;
    start.scene = "levelselecion";
    start.houseAds = false;
    start.seed = 18446744073709551615u;
    start.store = {{"key", 2}, {"music volume", 0.7f}, {"name", std::string("A \"quoted\" #1")}};
    start.note = "recorded for a test";
    InputRecorder recorder(world.world(), start);

    engine::Input& input = world->input();
    input.QueueKey("W", true);
    input.SetAxis("Vertical", 1.0f);
    input.SetPointer({640.25f, -3.5f});
    input.QueuePointerPress();
    input.QueuePress(button);
    input.QueuePointerDrag({0.001f, -0.25f});
    input.QueuePointerDrag({0.1f, 0.0f});
    input.QueueKey("Tab", true);  // no script names it, and the game reads it nowhere
    recorder.ScreenSize(2560, 1440);
    recorder.ScreenSize(2560, 1440);
    recorder.BeginFrame(0.0083);
    // The game's own input during the frame is the replay's game's too.
    input.QueuePress(button);
    input.QueueKey("E", true);
    input.SetAxis("Horizontal", 1.0f);
    recorder.EndFrame();
    input.QueueTouch(bin);
    input.QueueKey("W", false);
    input.SetAxis("Vertical", 0.0f);
    input.SetPointer({640.25f, -3.5f});  // where it was: nothing to write
    recorder.AdvertTime(0.1);
    recorder.AdvertClosed();
    recorder.StoreSet("music_volume", 0.6f);
    recorder.Mark("F9");
    recorder.BeginFrame(0.1);
    recorder.EndFrame();

    const std::vector<CommandBody> want = {
        StartScene{"levelselecion"},
        StartAds{false},
        StartSeed{18446744073709551615u},
        StartStore{"key", 2},
        StartStore{"music volume", 0.7f},
        StartStore{"name", std::string("A \"quoted\" #1")},
        Key{KeyAction::Down, "W"},
        PointerPress{},
        Press{Target::ByPath({"Level 1", "HUD", "Yes/No"})},
        Drag{{0.001f, -0.25f}},
        Drag{{0.1f, 0.0f}},
        ScreenSize{2560, 1440},
        PointerAt{{640.25f, -3.5f}},
        Move{0.0f, 1.0f},
        Frame{0.0083},
        Touch{Target::ByPath({"@Bin"}), true},
        Key{KeyAction::Up, "W"},
        Move{0.0f, 0.0f},
        AdvertWait{0.1},
        AdvertClose{},
        StoreSet{"music_volume", 0.6f},
        LogMark{},
        Frame{0.1},
    };
    const std::vector<CommandBody> got = Bodies(recorder.text());
    ASSERT_EQ(got.size(), want.size()) << recorder.text();
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(got[i] == want[i]) << i << ": " << FormatCommand(got[i]) << "\n"
                                       << recorder.text();
    EXPECT_EQ(recorder.frames(), 2);
    EXPECT_EQ(recorder.text().rfind("# recorded for a test\n", 0), 0u);
    EXPECT_TRUE(recorder.TakeWarnings().empty());

    // What is new comes once.
    const std::string all = recorder.text();
    EXPECT_EQ(recorder.TakeNew(), all);
    EXPECT_EQ(recorder.TakeNew(), "");
}

// The pointer moves the stick's knob past the game's input: the knob is written where it
// differs from where the last frame left it, the game's own moves included.
TEST(InputRecorderTest, TheStickIsWrittenWhereThePointerLeftIt) {
    TestWorld world;
    engine::GameObject& hud = world->CreateGameObject("HUD");
    engine::Joystick& stick =
        *world->CreateGameObject("Joystick", &hud).AddComponent<engine::Joystick>();
    InputRecorder recorder(world.world(), {"1", true, std::nullopt, {}, ""});
    auto frame = [&] {
        recorder.BeginFrame(0.02);
        world->RunFrame(0.02);
        recorder.EndFrame();
    };
    world->input().SetPointer({100.0f, 100.0f});
    stick.Drag({0.0f, 60.0f});
    frame();
    frame();  // held still: nothing new
    recorder.BeginFrame(0.02);
    stick.Recenter();  // the game lets it go during a frame (a popup)
    recorder.EndFrame();
    world->input().SetPointer({100.0f, 101.0f});
    stick.Drag({0.0f, 60.0f});  // the same place again: written again
    frame();
    world->input().SetPointer({100.0f, 40.0f});
    stick.Release();
    frame();

    std::vector<CommandBody> sticks;
    for (const CommandBody& body : Bodies(recorder.text()))
        if (std::holds_alternative<Stick>(body)) sticks.push_back(body);
    const Target path = Target::ByPath({"HUD", "Joystick"});
    ASSERT_EQ(sticks.size(), 3u) << recorder.text();
    const CommandBody held = Stick{path, {0.0f, 60.0f}};
    const CommandBody released = Stick{path, {0.0f, 0.0f}};
    EXPECT_TRUE(sticks[0] == held);
    EXPECT_TRUE(sticks[1] == held);
    EXPECT_TRUE(sticks[2] == released);

    // Played back, the knob goes where the finger put it, and a frozen stick still lets go.
    stick.freeze = true;
    stick.Drag({0.0f, 0.0f});
    const ParseResult parsed = ScriptParser::Parse(
        "stick HUD/Joystick 0 0\nexpect field HUD/Joystick engine::Joystick freeze true\n"
        "stick HUD 0 0\n",
        "rec.txt");
    ASSERT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors);
    ScriptRunner runner(world.world(), "rec.txt", 0.02);
    EXPECT_FALSE(runner.Run(parsed.commands));
    EXPECT_EQ(runner.failure(), "rec.txt:3: HUD has no engine::Joystick");
}

TEST(InputRecorderTest, AnObjectItsPathDoesNotFindIsReportedOnce) {
    TestWorld world;
    engine::GameObject& hud = world->CreateGameObject("HUD");
    Child(world.world(), hud, "Button");
    engine::GameObject& second = Child(world.world(), hud, "Button");
    InputRecorder recorder(world.world(), {"1", true, std::nullopt, {}, ""});
    world->input().QueuePress(second);
    world->input().QueuePress(second);
    const std::vector<std::string> warnings = recorder.TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("HUD/Button shares its path"), std::string::npos) << warnings[0];
}

TEST(InputRecorderTest, TheStoreIsReadWithItsTypes) {
    TestWorld world;
    auto store = engine::KeyValueStore::InMemory(world.log());
    store->SetInt("a", 0);
    store->SetFloat("b", 1.0f);
    store->SetString("c", "");
    const auto contents = InputRecorder::StoreContents(*store);
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_TRUE(contents[0].second == StoreValue{0});
    EXPECT_TRUE(contents[1].second == StoreValue{1.0f});
    EXPECT_TRUE(contents[2].second == StoreValue{std::string()});

    // A replay starts from them, in a store of its own.
    const ParseResult parsed = ScriptParser::Parse(
        "start scene Menu\nstart ads off\nstart seed 3\nstart store a 4\n"
        "start store c \"x y\"\nframe 0.02\n",
        "rec.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.errors[0];
    const auto recording = RecordingStart::Of(parsed.commands);
    ASSERT_TRUE(recording.has_value());
    EXPECT_EQ(recording->scene(), "Menu");
    EXPECT_EQ(recording->seed(), std::optional<std::uint64_t>(3));
    Game::Options options;
    options.storePath = "/somewhere/store.sqlite";
    recording->ApplyTo(options);
    EXPECT_TRUE(options.memoryStore);
    EXPECT_TRUE(options.storePath.empty());
    EXPECT_EQ(options.ads, Game::Options::Ads::Off);
    ASSERT_TRUE(options.prepareStore);
    auto fresh = engine::KeyValueStore::InMemory(world.log());
    options.prepareStore(*fresh);
    EXPECT_EQ(fresh->GetInt("a", -1), 4);
    EXPECT_EQ(fresh->GetString("c"), "x y");

    EXPECT_FALSE(RecordingStart::Of(ScriptParser::Parse("frames 1\n", "s.txt").commands));
}

// A replay of a game that has changed since: the object pressed then is not there now.
TEST(InputRecorderTest, AReplayStopsAtThePressOfAnObjectThatIsGone) {
    TestWorld world;
    world->CreateGameObject("HUD");
    const ParseResult parsed = ScriptParser::Parse(
        "start scene 1\nframe 0.02\npress HUD/StartButton\nframe 0.02\n", "rec.txt");
    ASSERT_TRUE(parsed.Ok());
    ScriptRunner runner(world.world(), "rec.txt", 0.02);
    EXPECT_FALSE(runner.Run(parsed.commands));
    EXPECT_EQ(runner.failure(), "rec.txt:3: no object HUD/StartButton");
    EXPECT_EQ(world->time().frameCount(), 1);
}

TEST(InputRecorderTest, AReplayStopsWhereTheRecordedAdvertDoesNotShow) {
    TestWorld world;
    for (const char* line : {"advert wait 0.5", "advert close"}) {
        const ParseResult parsed =
            ScriptParser::Parse(std::string("frame 0.02\n") + line + "\n", "rec.txt");
        ASSERT_TRUE(parsed.Ok());
        ScriptRunner runner(world.world(), "rec.txt", 0.02);
        EXPECT_FALSE(runner.Run(parsed.commands));
        EXPECT_NE(runner.failure().find("rec.txt:2: advert"), std::string::npos);
        EXPECT_NE(runner.failure().find("no house advert holds the game"), std::string::npos);
    }
}

}  // namespace
}  // namespace runner
