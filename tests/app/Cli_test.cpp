// Which mode a command line starts, with what, and the clear refusals, with the window
// and the screenshot replaced by fakes (the runner library knows no window).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/Cli.h"
#include "engine/kits/ads/AdsSdk.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/scene/SceneManager.h"

namespace runner {
namespace {

struct CliRun {
    int status = 0;
    std::string out, err;
};

// Stands in for the window and the screenshot: counts the calls to each and keeps the arguments of
// the latest one. The counts add up over a test that makes several calls, while the kept arguments
// are overwritten each time.
struct FakePlayer {
    int windows = 0;
    Cli::WindowRequest request;
    int shots = 0;
    std::string file, sceneAtShot;
    int width = 0, height = 0;
    bool shotWorks = true;

    // Both hooks capture this, so the FakePlayer must outlive the Player it returns. Calling
    // Hooks() again resets nothing: the new hooks write to the same counters.
    Cli::Player Hooks() {
        Cli::Player p;
        p.window = [this](const Cli::WindowRequest& r, std::ostream&, std::ostream&) {
            ++windows;
            request = r;
            return 0;
        };
        p.screenshot = [this](Game& game, const std::string& f, int w, int h, std::string* e) {
            ++shots;
            file = f;
            width = w;
            height = h;
            // The scene's name is copied during the call, so a test can check it after Main has
            // returned without needing the Game.
            sceneAtShot = game.world().scenes().activeSceneName();
            // The message is written only on failure, and through e unchecked, so the caller must
            // pass a string there.
            if (!shotWorks) *e = "no display available (test)";
            return shotWorks;
        };
        return p;
    }
};

// Takes the player by reference, which lets a test pass fake.Hooks() directly: the temporary lives
// until the whole call is over.
CliRun Call(std::vector<std::string> args, const Cli::Player& player) {
    args.insert(args.begin(), "homeday");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    CliRun r;
    r.status = Cli::Main(static_cast<int>(argv.size()), argv.data(), out, err, player);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(CliTest, NoModeOpensTheWindowAtTheFirstScene) {
    FakePlayer fake;
    CliRun r = Call({"--memory-store"}, fake.Hooks());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(fake.windows, 1);
    EXPECT_EQ(fake.request.scene, "splash");
    EXPECT_TRUE(fake.request.game.memoryStore);
    EXPECT_FALSE(fake.request.game.handDrivenClock);
    EXPECT_EQ(fake.request.frames, 0);

    // The second request replaces the first as a whole, so a value checked below comes from this
    // command line.
    Call({"--scene", "1", "--seed", "7", "--frames", "30", "--store", "/tmp/x.sqlite"},
         fake.Hooks());
    EXPECT_EQ(fake.request.scene, "1");
    // Comparing with an optional also fails when no seed was set, without reading an empty one.
    EXPECT_EQ(fake.request.seed, std::optional<std::uint64_t>(7));
    EXPECT_EQ(fake.request.frames, 30);
    EXPECT_EQ(fake.request.game.storePath, "/tmp/x.sqlite");
}

TEST(CliTest, RefusesWhatTheWindowCannotDo) {
    FakePlayer fake;
    const std::string script = (std::filesystem::temp_directory_path() / "cli_test.txt").string();
    std::ofstream(script) << "frames 1\n";
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each row gives a command line and a piece of the message it must produce, so wording outside
    // that piece can change freely. The values probe the edges of parsing: 18446744073709551617 is
    // 2^64 + 1, which would wrap to 1 in 64 bits and look like a valid frame count, and "0.02s"
    // starts with a good number but has text left over.
    for (const Case& c : {
             Case{{"--headless", "--record", "out.txt"}, "--record records play in the window"},
             Case{{"--screenshot", "a.png", "--record", "out.txt"}, "drop --headless and"},
             Case{{"--dt", "0.01"}, "--dt and --fail-on-error need --headless or --screenshot"},
             Case{{"--fail-on-error"}, "need --headless or --screenshot"},
             Case{{"--size", "640x480"}, "--size is the size of a --screenshot"},
             Case{{"--show-navmesh"}, "--show-navmesh draws over a --screenshot"},
             Case{{"--headless", "--show-navmesh"}, "--show-navmesh draws over a --screenshot"},
             Case{{"--headless", "--screenshot", "a.png"}, "drop --headless"},
             Case{{"--screenshot", "a.png", "--size", "640"}, "--size must be WIDTHxHEIGHT"},
             Case{{"--screenshot", "a.png", "--size", "8x8"}, "16 to 8192"},
             Case{{"--screenshot", "a.png", "--size", "640x99999"}, "not '640x99999'"},
             Case{{"--screenshot", "a.png", "--size", "-640x480"}, "--size must be"},
             // A frame of more than a second, or of no number, is refused, not run.
             Case{{"--headless", "--dt", "1e300"}, "--dt must be a frame length in seconds"},
             Case{{"--headless", "--dt", "1.5"}, "at most 1, not '1.5'"},
             Case{{"--headless", "--dt", "inf"}, "not 'inf'"},
             Case{{"--headless", "--dt", "nan"}, "not 'nan'"},
             Case{{"--headless", "--dt", "0"}, "more than 0"},
             Case{{"--headless", "--dt", "0.02s"}, "not '0.02s'"},
             // Past the maximum is refused rather than wrapped or rounded.
             Case{{"--headless", "--frames", "10000001"}, "from 0 to 10000000"},
             Case{{"--headless", "--frames", "18446744073709551617"}, "from 0 to 10000000"},
             Case{{"--headless", "--frames", "1e9"}, "not '1e9'"},
             Case{{"--headless", "--frames", "-1"}, "not '-1'"},
             Case{{"--frames", "99999999999"}, "--frames must be a whole number"},
         }) {
        CliRun r = Call(c.args, fake.Hooks());
        // Status 2 means the command line was refused before anything ran; a run that started and
        // then failed gives 1 in the tests below.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // Checked after the loop, so these cover every row: a refusal must come before either hook is
    // called.
    EXPECT_EQ(fake.windows, 0);
    EXPECT_EQ(fake.shots, 0);
    std::filesystem::remove(script);

    // A build without the player says what to run instead.
    CliRun bare = Call({}, Cli::Player{});
    // The hooks of a default Player are empty, and calling an empty std::function throws, so Main
    // has to test for the window before using it.
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.err.find("--headless"), std::string::npos);
}

TEST(CliTest, TheWindowPlaysAScriptAndRecords) {
    FakePlayer fake;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string script = (dir / "cli_window_script.txt").string();
    std::ofstream(script) << "key tap E\nframes 2\n";
    CliRun r = Call({"--memory-store", "--script", script, "--record", "out.txt"}, fake.Hooks());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(fake.windows, 1);
    EXPECT_EQ(fake.request.scriptName, script);
    // Two lines give two commands. The window receives the script already parsed, along with its
    // name.
    EXPECT_EQ(fake.request.script.size(), 2u);
    EXPECT_EQ(fake.request.record, "out.txt");

    // A script with an error never opens the window.
    std::ofstream(script) << "frames x\n";
    r = Call({"--memory-store", "--script", script}, fake.Hooks());
    EXPECT_EQ(r.status, 2);
    // The message gives line and column, counted from 1: "frames " takes seven characters, so the
    // x stands at 1:8.
    EXPECT_NE(r.err.find("cli_window_script.txt:1:8: N must be a whole number"), std::string::npos)
        << r.err;
    // Still 1 from the first call, since the parse error stopped the second before its window.
    EXPECT_EQ(fake.windows, 1);
    std::filesystem::remove(script);
}

// A recording starts where the recorded run began, whatever the store on this machine
// holds, and refuses a command line that names another start.
TEST(CliTest, ARecordingPlaysFromItsOwnStart) {
    FakePlayer fake;
    const std::string script =
        (std::filesystem::temp_directory_path() / "cli_recording.txt").string();
    std::ofstream(script)
        << "start scene levelselecion\nstart ads off\nstart store replay_test 3\n"
           "frame 0.0083\nexpect scene levelselecion\nexpect store replay_test 3\n";
    // No store is named on the command line. The script's own start lines supply it, which is why
    // the last expectation finds replay_test at 3.
    CliRun r = Call({"--headless", "--script", script}, fake.Hooks());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    // The one frame lasts what the script says, so the game time is exactly its 0.0083 s.
    EXPECT_NE(r.out.find("ran 1 frame(s), game time 0.0083 s, scene \"levelselecion\""),
              std::string::npos)
        << r.out;

    // The first entry spells out its type because a list's element type cannot be deduced from
    // bare braces; the others then convert to it. Each entry alone must be enough for a refusal.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--scene", "Menu"},
                                                  {"--memory-store"},
                                                  {"--ads", "house"},
                                                  {"--store", "/tmp/elsewhere.sqlite"}}) {
        std::vector<std::string> args = {"--headless", "--script", script};
        args.insert(args.end(), extra.begin(), extra.end());
        r = Call(args, fake.Hooks());
        EXPECT_EQ(r.status, 2) << extra[0];
        EXPECT_NE(r.err.find("is a recording: it names its own scene, store and adverts"),
                  std::string::npos)
            << r.err;
    }
    std::filesystem::remove(script);
}

TEST(CliTest, AScreenshotPlaysLikeTheHeadlessRunnerThenDraws) {
    FakePlayer fake;
    const std::string script = (std::filesystem::temp_directory_path() / "cli_shot.txt").string();
    std::ofstream(script) << "frames 3\nexpect scene splash\n";
    CliRun r =
        Call({"--memory-store", "--screenshot", "out.png", "--size", "640x360", "--script", script},
             fake.Hooks());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(fake.shots, 1);
    EXPECT_EQ(fake.file, "out.png");
    EXPECT_EQ(fake.width, 640);
    EXPECT_EQ(fake.height, 360);
    EXPECT_EQ(fake.sceneAtShot, "splash");
    // The script's three frames run before the picture is taken, and both steps report on the
    // output stream.
    EXPECT_NE(r.out.find("ran 3 frame(s)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("screenshot out.png (640x360)"), std::string::npos);

    // A failed script still gets its picture, of where it stopped, and fails the run.
    std::ofstream(script) << "frames 2\nexpect scene Nowhere\n";
    r = Call({"--memory-store", "--screenshot", "fail.png", "--script", script}, fake.Hooks());
    // The run fails with 1, not 2, because the script was well formed and only its expectation did
    // not hold.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fake.shots, 2);
    // This call has no --size, so the picture falls back to 1280x720.
    EXPECT_EQ(fake.width, 1280);
    EXPECT_EQ(fake.height, 720);
    EXPECT_NE(r.err.find("expected scene \"Nowhere\""), std::string::npos) << r.err;

    fake.shotWorks = false;
    // No script can fail here, so the status of 1 comes from the screenshot alone, and the hook's
    // own text is passed on to the user.
    r = Call({"--memory-store", "--screenshot", "x.png"}, fake.Hooks());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("homeday: no screenshot: no display available (test)"), std::string::npos)
        << r.err;
    std::filesystem::remove(script);
}

// The store opens while the game starts: what it says then is printed and counted.
TEST(CliTest, TheLinesOfOpeningTheStoreArePrintedAndCounted) {
    const auto dir = std::filesystem::temp_directory_path() / "cli_store_test";
    std::filesystem::remove_all(dir);
    // A directory in the place of the database file makes the open fail whatever permissions the
    // test runs with.
    std::filesystem::create_directories(dir / "store.sqlite");
    FakePlayer fake;
    const std::string store = (dir / "store.sqlite").string();
    CliRun r = Call({"--headless", "--store", store, "--frames", "1"}, fake.Hooks());
    // A store that cannot open is no reason to stop: the game goes on in memory, and without
    // --fail-on-error the logged error leaves the status at 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("error: store: '" + store + "' is a directory"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("in memory only"), std::string::npos) << r.out;
    r = Call({"--headless", "--store", store, "--frames", "1", "--fail-on-error"}, fake.Hooks());
    EXPECT_EQ(r.status, 1);
    // The same run, now judged by its log. The count is exactly one, so a further error line while
    // opening or playing would break this check.
    EXPECT_NE(r.err.find("1 error line(s) in the log"), std::string::npos) << r.err;

    // A damaged file restored from its copy is a warning, printed too.
    std::filesystem::remove_all(dir / "store.sqlite");
    // This run leaves a good store and its copy behind. Without it there would be nothing to
    // restore once the file is overwritten below.
    Call({"--headless", "--store", store, "--frames", "1"}, fake.Hooks());
    std::ofstream(store, std::ios::trunc) << "not a database";
    r = Call({"--headless", "--store", store, "--frames", "1", "--fail-on-error"}, fake.Hooks());
    // The flag counts errors only, so the warning about the damaged file is printed but the run
    // still succeeds.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("warning: store: '" + store + "' is not a SQLite database"),
              std::string::npos)
        << r.out;
    std::filesystem::remove_all(dir);
}

// The window player hands its printing sink over the same way.
TEST(GameTest, TheLogSinkHearsTheStoreOpen) {
    const auto dir = std::filesystem::temp_directory_path() / "game_sink_test";
    std::filesystem::remove_all(dir);
    // SQLite keeps its shared-memory index in a file with the suffix -shm beside the database.
    // Here a directory takes that name, so the obstacle is not at the store's own path.
    std::filesystem::create_directories(dir / "store.sqlite-shm");
    std::vector<std::string> lines;
    Game::Options options;
    options.storePath = dir / "store.sqlite";
    // The sink writes to lines by reference, so lines is declared before the game and outlives it.
    options.logSink = [&](const engine::LogLine& line) { lines.push_back(line.text); };
    {
        // The store opens inside this constructor. A sink attached to the finished game would miss
        // those lines, which is why it travels in the options.
        Game game(options);
        EXPECT_FALSE(game.store().IsPersistent());
    }
    // Stops the test here if nothing was heard, because lines[0] must not be read from an empty
    // vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("store.sqlite-shm' is a directory"), std::string::npos) << lines[0];
    std::filesystem::remove_all(dir);
}

TEST(CliTest, AdsModeChoosesTheAdvertsOfTheRun) {
    FakePlayer fake;
    Call({"--memory-store"}, fake.Hooks());
    EXPECT_EQ(fake.request.game.ads, Game::Options::Ads::House);
    Call({"--memory-store", "--ads", "off"}, fake.Hooks());
    EXPECT_EQ(fake.request.game.ads, Game::Options::Ads::Off);

    // The scripted double is a script's to drive: the window refuses it.
    CliRun r = Call({"--ads", "scripted"}, fake.Hooks());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--ads scripted is driven by a script"), std::string::npos) << r.err;
    r = Call({"--ads", "fake"}, fake.Hooks());
    // Only failure is asked of an unknown mode, not a particular status.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--ads"), std::string::npos) << r.err;
    // The two accepted calls at the top opened these two windows; the two refused ones added none.
    EXPECT_EQ(fake.windows, 2);

    const std::string script = (std::filesystem::temp_directory_path() / "cli_ads.txt").string();
    std::ofstream(script) << "ads ready 2 on\nexpect ad interstitial 0\n";
    r = Call({"--headless", "--memory-store", "--ads", "scripted", "--script", script},
             fake.Hooks());
    // The script parses and its first line works on the scripted adverts, so the failure comes
    // from the expectation, while the game runs.
    EXPECT_EQ(r.status, 1);  // nothing asked for an advert yet
    EXPECT_NE(r.err.find("asked for: none"), std::string::npos) << r.err;
    r = Call({"--headless", "--memory-store", "--ads", "off", "--script", script}, fake.Hooks());
    // The same script with adverts off fails as a run, with 1, because a script command finds no
    // scripted adverts to drive.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("needs the scripted adverts: run with --ads scripted"), std::string::npos)
        << r.err;
    std::filesystem::remove(script);
}

// The window reads the player's setting only when the command line leaves the adverts open.
TEST(CliTest, TheWindowTakesTheAdsSettingUnlessTheCommandLineNamesAMode) {
    FakePlayer fake;
    Call({"--memory-store"}, fake.Hooks());
    EXPECT_TRUE(fake.request.game.adsFromStore);
    Call({"--memory-store", "--ads", "house"}, fake.Hooks());
    // House is also the default, so the mode alone cannot show whether the player chose it. This
    // flag keeps the two apart: a named mode wins over the stored setting even when it equals the
    // default.
    EXPECT_FALSE(fake.request.game.adsFromStore);
    EXPECT_EQ(fake.request.game.ads, Game::Options::Ads::House);
}

TEST(GameTest, TheStoredAdsSettingTurnsTheHouseAdvertsOff) {
    const auto dir = std::filesystem::temp_directory_path() / "game_ads_setting_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Game::Options options;
    options.storePath = dir / "store.sqlite";
    struct Case {
        const char* stored;  // nullptr: no key
        bool fromStore;
        bool houseAds;
    };
    const Case cases[] = {
        {nullptr, true, true},                        // nothing set
        {"on", true, true},    {"OFF", true, true},   // only the exact text turns them off
        {"off", true, false},  {"off", false, true},  // the command line named a mode
    };
    for (const Case& c : cases) {
        {
            // The inner block closes this game before the next one opens the same file, so the
            // setting is read back from the store on disk rather than shared between two live
            // games.
            Game setup(options);
            if (c.stored)
                setup.store().SetString("ads", c.stored);
            else
                setup.store().DeleteKey("ads");
        }
        // Set for each row, since options is shared by the whole loop and would otherwise keep the
        // previous row's value.
        options.adsFromStore = c.fromStore;
        Game game(options);
        // The cast gives null for any other kind of adverts. With "off" stored, fromStore true
        // must give null, while fromStore false ignores the key and still gives HouseAds.
        EXPECT_EQ(dynamic_cast<engine::HouseAds*>(&game.ads()) != nullptr, c.houseAds)
            << (c.stored ? c.stored : "(none)") << " fromStore " << c.fromStore;
    }
    // A setting of another type is no "off".
    {
        Game setup(options);
        // Replaces the text "off" left by the last row with a number under the same key. A zero
        // must not be taken for "off".
        setup.store().SetInt("ads", 0);
    }
    // The last row left this false, and then the stored number would not be looked at.
    options.adsFromStore = true;
    {
        Game game(options);
        EXPECT_NE(dynamic_cast<engine::HouseAds*>(&game.ads()), nullptr);
    }
    std::filesystem::remove_all(dir);
}

TEST(CliTest, WithAdvertsOffNoVideoIsReadyAndNoneShows) {
    Game::Options options;
    options.memoryStore = true;
    options.ads = Game::Options::Ads::Off;
    Game game(options);
    engine::AdsSdk& ads = game.ads();
    ads.LoadRewardedVideo(2);
    // Five seconds of game time after the load, so that "not ready" below is not merely a video
    // still loading.
    game.world().RunFrame(5.0);
    EXPECT_FALSE(ads.IsRewardedVideoReady(2));
    bool paid = false;
    const int id = ads.SubscribeRewardedVideoCompleted([&] { paid = true; });
    ads.ShowRewardedVideo(2);
    ads.ShowInterstitial(0);
    game.world().RunFrame(10.0);
    // Showing a video that is not there must not pay the reward, even after ten more seconds.
    EXPECT_FALSE(paid);
    // Subscriptions still get distinct ids with adverts off, so a caller can tell its own apart
    // although no callback runs.
    EXPECT_NE(ads.SubscribeRewardedVideoCompleted([] {}), id);
}

}  // namespace
}  // namespace runner
