// A conversation in speech bubbles: the moments each line is shown, restarting, a delay of
// 0, and the end of the conversation with its object.
#include "world/ScriptedDialogueBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kits/SpeechBubbles.h"
#include "tests/support/TestWorld.h"

namespace {

// Each test builds its conversation with Make, activates `talk` to start the clock, and reads the
// outcome from the log through Shown or from the kit's live bubbles.
class DialogueTest : public ::testing::Test {
  protected:
    // The dialogue object inactive, the kit and two speakers in place.
    world::ScriptedDialogueBehaviour& Make(std::vector<float> delays, bool restart) {
        kit = w->CreateGameObject("Bubbles").AddComponent<engine::SpeechBubbles>();
        mum = &w->CreateGameObject("Mum").transform();
        kid = &w->CreateGameObject("Kid").transform();
        talk = &w->CreateGameObject("Talk");
        // Made inactive before the behaviour is added, so the delays count from the moment the
        // test activates it.
        talk->SetActive(false);
        auto* d = talk->AddComponent<world::ScriptedDialogueBehaviour>();
        d->doRestartAtEnd = restart;
        for (std::size_t i = 0; i < delays.size(); ++i) {
            world::DialogueLine l;
            // Speakers alternate, with Mum saying the first line.
            l.speaker = i % 2 ? kid : mum;
            l.delay = delays[i];
            l.line = "line " + std::to_string(i + 1);
            d->script.push_back(l);
        }
        w.Frames(1);
        return *d;
    }
    // Game times at which a bubble was added, and what it said.
    std::vector<std::pair<double, std::string>> Shown() {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& l : w.log().Lines())
            if (l.text.rfind("Speech bubble ", 0) == 0)
                out.emplace_back(l.time, l.text.substr(l.text.find(": ") + 2));
        return out;
    }

    testing_support::TestWorld w;
    engine::SpeechBubbles* kit = nullptr;
    engine::Transform *mum = nullptr, *kid = nullptr;
    engine::GameObject* talk = nullptr;
};

TEST_F(DialogueTest, DelaysOfOneAndTwoWithRestartShowBubblesAtOneThreeFourAndSix) {
    Make({1, 2}, true);
    const double start = w->time().time();
    talk->SetActive(true);
    w.RunFor(6.05);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    // Each delay counts from the line before, and the restart adds no gap: 1, 1 + 2 = 3, 3 + 1 =
    // 4, 4 + 2 = 6. The next would come at 7, after the run ends.
    const double at[] = {1, 3, 4, 6};
    const char* said[] = {"line 1", "line 2", "line 1", "line 2"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(shown[i].first - start, at[i], 0.021) << i;
        EXPECT_EQ(shown[i].second, said[i]);
    }
}

TEST_F(DialogueTest, WithoutRestartTwoBubblesAreShownAndThenNoMore) {
    Make({1, 2}, false);
    talk->SetActive(true);
    // Far longer than the 3 s script, so an unwanted restart would show up.
    w.RunFor(20);
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(DialogueTest, ADelayOfZeroShowsTheLineOnTheNextFrameNeverTheSame) {
    Make({0, 0}, false);
    talk->SetActive(true);
    w.Frames(4);
    std::vector<std::int64_t> frames;
    // Frame numbers are compared here because times alone would not state the rule: one line per
    // frame, even with no delay between them.
    for (const auto& l : w.log().Lines())
        if (l.text.rfind("Speech bubble ", 0) == 0) frames.push_back(l.frame);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(DialogueTest, ABubbleOutlivingTheNextDelayIsShownBesideTheNextOne) {
    auto& d = Make({1, 1}, false);
    d.bubbleTimeToLive = 3;
    talk->SetActive(true);
    // Shown at 1 and 2 s, each for 3 s: together from 2 to 4 s.
    w.RunFor(2.05);
    EXPECT_EQ(kit->bubbles().size(), 2u);
    w.RunFor(1.9);
    EXPECT_EQ(kit->bubbles().size(), 2u);
    // Now about 4.05 s in: the first bubble ended at 4 and the second has until 5.
    w.RunFor(0.1);
    EXPECT_EQ(kit->bubbles().size(), 1u);
    w.RunFor(1.0);
    EXPECT_TRUE(kit->bubbles().empty());
}

TEST_F(DialogueTest, ARemovedDialogueObjectShowsNoFurtherBubble) {
    Make({1, 2}, true);
    talk->SetActive(true);
    // Between the first line at 1 s and the second, due at 3 s.
    w.RunFor(1.5);
    w->Destroy(*talk);
    w.RunFor(0.5);
    // The bubble already shown lives out its own time.
    EXPECT_EQ(kit->bubbles().size(), 1u);
    // Long enough for the second line and a restart to have come, had the conversation outlived
    // its object.
    w.RunFor(5);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(DialogueTest, NoBubbleKitIsANullReferenceAndEndsTheConversation) {
    Make({1, 1}, true);
    w->Destroy(kit->gameObject());
    // Lets the removal complete before the conversation starts.
    w.Frames(1);
    talk->SetActive(true);
    w.RunFor(3);
    EXPECT_TRUE(Shown().empty());
    // Restart is on and 3 s would cover several lines, so a single exception shows that the
    // conversation stopped at the first failure.
    EXPECT_EQ(w.log().Count("NullReferenceException"), 1u);
}

}  // namespace
