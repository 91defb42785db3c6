/*
 * Loads a generated scene on the loader thread and compares the loading bar with the progress at
 * known points. Two objects of that scene carry a component whose constructor blocks the loader,
 * so progress stands still while the test thread runs frames. The test waits until a gate is
 * reached, checks the bar, opens the gate and goes on to the next. The gate counters are shared by
 * the whole process, so the fixture resets them before a test and opens everything before the
 * world shuts down.
 */
#include "frontend/LoadingBarScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/runner/Game.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestWorld.h"

namespace {

// The background load is held at chosen objects of scene "1": a Gate is made on the
// loader thread and waits there until the test opens it, so the progress that the engine
// reports stands still while the test runs frames.
class Gates {
  public:
    static Gates& Get() {
        static Gates gates;
        return gates;
    }
    // Called by the loader thread.
    void Pass() {
        // Gates are numbered by arrival, not by object: the first caller gets 1, the next 2. After
        // Open(1) the first goes on while the second waits for Open(2). The notification before
        // the wait wakes a test thread in WaitUntilReached.
        std::unique_lock lock(m_);
        const int mine = ++reached_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return opened_ >= mine; });
    }
    void WaitUntilReached(int n) {
        std::unique_lock lock(m_);
        // The time limit turns a stuck loader into a failure instead of a hang. ASSERT_TRUE
        // returns from this function only, so the calling test continues after it.
        ASSERT_TRUE(cv_.wait_for(lock, std::chrono::seconds(10), [&] { return reached_ >= n; }))
            << "the loader never reached gate " << n;
    }
    void Open(int n) {
        std::lock_guard lock(m_);
        // Taking the larger value means that a later call with a smaller number cannot close a
        // gate again.
        opened_ = std::max(opened_, n);
        cv_.notify_all();
    }
    // Call this only while no loader waits in Pass: a waiting thread keeps its old number, which
    // the restarted count would hand out again.
    void Reset() {
        std::lock_guard lock(m_);
        reached_ = opened_ = 0;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    int reached_ = 0;
    int opened_ = 0;
};

class Gate : public engine::Behaviour {
  public:
    Gate() { Gates::Get().Pass(); }
};

// Built once on first use and then shared. It holds the game's own classes as well as the gate,
// under the type name that the generated scene uses.
const engine::Registry& RegistryWithGates() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        runner::Game::RegisterClasses(r);
        r.Add<Gate>("test::Gate");
        return r;
    }();
    return registry;
}

// 140 objects: gate 1 first, gate 2 at object 129, after the progress steps at 64 and 128.
constexpr int kObjects = 140;
constexpr int kSecondGateAt = 129;

std::string GatedGameplayScene() {
    std::string objects;
    for (int i = 1; i <= kObjects; ++i) {
        const bool gate = i == 1 || i == kSecondGateAt;
        // The comma goes in front of every object but the first, since JSON allows none after the
        // last. Object 2 becomes {"name": "O2"}, while objects 1 and 129 also get a components
        // list.
        objects += std::string(i > 1 ? ",\n" : "") + R"({"name": "O)" + std::to_string(i) + "\"" +
                   (gate ? R"(, "components": [{"type": "test::Gate"}])" : "") + "}";
    }
    return "{\"objects\": [" + objects + "]}";
}

class LoadingScreenTest : public ::testing::Test {
  protected:
    LoadingScreenTest() : w(RegistryWithGates()) {
        Gates::Get().Reset();
        assets.Scene("1", GatedGameplayScene());
        w->scenes().SetAssets(assets.files());
        store = engine::KeyValueStore::InMemory(w.log());
        w->SetService<engine::KeyValueStore>(store.get());
        // Whatever level was chosen, the loading screen loads scene "1".
        store->SetInt("key", 7);
    }
    // The order matters. The gates open first, with a number far above the two in use, so that the
    // shutdown can join the loader. Members are destroyed in reverse order, the store before the
    // world, so the world is shut down and its pointer to the store cleared while the store still
    // exists.
    ~LoadingScreenTest() override {
        // A failed test must not leave the loader waiting: the world joins it.
        Gates::Get().Open(1 << 20);
        w->Shutdown();
        w->SetService<engine::KeyValueStore>(nullptr);
    }
    void BuildLoadingScreen() {
        engine::GameObject& screen = w->CreateGameObject("Loading");
        // The screen stays inactive until both references are set, so the script does not start
        // with null ones.
        screen.SetActive(false);
        engine::GameObject& bar = w->CreateGameObject("Bar", &screen);
        loadingbar = bar.AddComponent<engine::Image>();
        // A starting value that is neither empty nor full shows whether the script has written to
        // the bar yet.
        loadingbar->fillAmount = 0.5f;
        auto* script = screen.AddComponent<frontend::LoadingBarScript>();
        script->loadingbar = loadingbar;
        script->m_Text = w->CreateGameObject("Text", &screen).AddComponent<engine::Text>();
        screen.SetActive(true);
    }
    const engine::LogLine* ProgressLine() {
        for (const auto& line : w.log().Lines())
            if (line.text.rfind("Pro :", 0) == 0) return &line;
        return nullptr;
    }

    testing_support::TempAssets assets;
    testing_support::TestWorld w;
    std::unique_ptr<engine::KeyValueStore> store;
    engine::Image* loadingbar = nullptr;
};

TEST_F(LoadingScreenTest, TheBarShowsExactlyTheReportedProgressUntilSceneOneTakesOver) {
    BuildLoadingScreen();
    w.Frames(1);
    const std::int64_t startFrame = w->time().frameCount();
    EXPECT_EQ(ProgressLine(), nullptr) << "nothing is loaded in the first frame";
    EXPECT_EQ(loadingbar->fillAmount, 0.5f);

    w.Frames(1);
    const engine::LogLine* line = ProgressLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frame, startFrame + 1);
    EXPECT_EQ(line->text, "Pro :0");

    // Held at the first object: nothing reported yet.
    Gates::Get().WaitUntilReached(1);
    for (int i = 0; i < 3; ++i) {
        w.Frames(1);
        EXPECT_EQ(loadingbar->fillAmount, 0.0f);
    }

    // Held at object 129: 128 of 140 built, in the engine's 0 to 0.9 range.
    Gates::Get().Open(1);
    Gates::Get().WaitUntilReached(2);
    // This gives 0.9 * 128 / 140, about 0.823. Object 129 is being built and does not count as
    // done.
    const float held =
        0.9f * (static_cast<float>(kSecondGateAt - 1) / static_cast<float>(kObjects));
    for (int i = 0; i < 3; ++i) {
        w.Frames(1);
        EXPECT_FLOAT_EQ(loadingbar->fillAmount, held);
    }
    // All but the last few objects exist by now, yet the old scene must stay active until loading
    // is complete.
    EXPECT_EQ(w->scenes().activeSceneName(), "Untitled");

    Gates::Get().Open(2);
    // The image is destroyed with its scene, which would leave the raw pointer dangling. The Ref
    // tests false from then on, so it is checked after each frame.
    engine::Ref<engine::Image> bar(loadingbar);
    // The loader works in real time on its own thread, so each pass sleeps for a millisecond to
    // let it run. The frame limit ends the loop if the scene never takes over.
    for (int frame = 0; frame < 5000 && w->scenes().activeSceneName() != "1"; ++frame) {
        const float before = bar->fillAmount;
        w.Frames(1);
        if (bar) {
            EXPECT_GE(bar->fillAmount, before) << "never smoothed back";
            EXPECT_LE(bar->fillAmount, 0.9f) << "the engine reports at most 0.9 before activation";
        } else {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(w->scenes().activeSceneName(), "1");
    EXPECT_FALSE(bar) << "the loading screen went with its scene";
    EXPECT_NE(w->Find("O1", true), nullptr);
    // Progress changed many times, but the line is written once for the whole load and not once
    // per frame.
    EXPECT_EQ(w.log().Count("Pro :"), 1u);
}

}  // namespace
