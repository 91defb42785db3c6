// The question source: its fetch steps, the shared cache, the error panel's messages, and
// every hostile answer leaving the quiz's questions and the cache as they were.
#include "quiz/ZorvDynamicXML.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/net/ScriptedFetch.h"
#include "engine/ui/Text.h"
#include "quiz/QuestionList.h"
#include "quiz/QuizListAddress.h"
#include "tests/support/TestWorld.h"

namespace {

using quiz::Question;
using quiz::QuestionList;
using quiz::ZorvDynamicXML;
using quiz::ZorvGameController;

const char* kUrl = "https://lists.example/quiz.xml";

// The quiz controller without its own start, so that each test says when the source
// fetches (a started quiz sends the fetch message itself).
class QuietController : public ZorvGameController {
  public:
    void Start() override {}
};

// Makes questions that differ just in their text. Bonus and time are whole numbers, as the reader
// demands, so a list written out and read back equals the one made here.
std::vector<Question> Questions(std::initializer_list<const char*> texts) {
    std::vector<Question> list;
    for (const char* t : texts) {
        auto& q = list.emplace_back();
        q.question = t;
        q.answers = {{"yes", {}, {}, true}};
        q.bonus = 10;
        q.time = 15;
    }
    return list;
}

// A server's answer, made with the real writer so that the real reader accepts it.
std::string ListOf(std::initializer_list<const char*> texts) {
    return QuestionList::Write(Questions(texts));
}

class ZorvDynamicXMLTest : public ::testing::Test {
  protected:
    // The cache is static and outlives each test. A list left by an earlier one would be taken
    // instead of fetching, so it is emptied both before and after.
    void SetUp() override {
        ZorvDynamicXML::questionsFromAddress.clear();
        w->SetService<engine::UrlFetch>(&fetch);
        Build();
    }
    // The fetch member is declared after the world and so is destroyed before it. Taking the
    // service out first keeps the world from holding a pointer to a dead object.
    void TearDown() override {
        w->SetService<engine::UrlFetch>(nullptr);
        ZorvDynamicXML::questionsFromAddress.clear();
    }
    // The quiz object, the source and an error panel with its text.
    void Build(bool withPanel = true) {
        auto& quizObject = w->CreateGameObject("Quiz");
        controller = quizObject.AddComponent<QuietController>();
        // "kept" marks the quiz's own question. A test that expects no change looks for it.
        controller->questions = Questions({"kept"});
        auto& sourceObject = w->CreateGameObject("Source");
        source = sourceObject.AddComponent<ZorvDynamicXML>();
        source->xmlAddress = kUrl;
        if (withPanel) {
            auto& panel = w->CreateGameObject("ErrorPanel");
            // The source looks for a child by the name "Text", so the name matters. The text
            // starts with "Oops: " to show that messages are added after it and do not replace it.
            panelText = w->CreateGameObject("Text", &panel).AddComponent<engine::Text>();
            panelText->text = "Oops: ";
            panel.SetActive(false);
            source->xmlLoadErrorCanvas = &panel.transform();
        }
        // One frame lets the source wake and find the controller by itself. Nothing here sets its
        // gameController.
        t.Frames(1);
    }
    void Fetch(const char* type = "Online") {
        // The call only starts the fetch. The frames after it let the scripted answer arrive and
        // be read.
        source->GetXMLFromAddress(type);
        t.Frames(2);
    }
    std::vector<std::string> QuestionTexts() const {
        std::vector<std::string> out;
        for (const auto& q : controller->questions)
            out.push_back(q.question);
        return out;
    }

    testing_support::TestWorld t;
    // Initialised from t, so it has to stay declared after it.
    engine::World* w = &t.world();
    engine::ScriptedFetch fetch;
    ZorvGameController* controller = nullptr;
    ZorvDynamicXML* source = nullptr;
    engine::Text* panelText = nullptr;
};

TEST_F(ZorvDynamicXMLTest, FieldsStartAsAQuizSceneExpects) {
    // Built outside the world, so these are the bare defaults, untouched by the fixture.
    ZorvDynamicXML fresh;
    EXPECT_EQ(fresh.addressType, quiz::AddressType::Online);
    EXPECT_TRUE(fresh.xmlAddress.empty());
    EXPECT_FLOAT_EQ(fresh.xmlLoadTimeout, 1.0f);
    EXPECT_FALSE(fresh.alwaysLoadXML);
    EXPECT_EQ(source->gameController.Get(), controller);
}

TEST_F(ZorvDynamicXMLTest, AFetchedListReplacesTheQuestionsAndFillsTheCache) {
    fetch.Answer(kUrl, ListOf({"one", "two"}));
    // Through the message, as the quiz sends it.
    w->SendMessage(source->gameObject(), "GetXMLFromAddress", std::string("Online"));
    t.Frames(1);
    EXPECT_EQ(QuestionTexts(), (std::vector<std::string>{"one", "two"}));
    // The quiz and the shared cache must end up with equal lists, since a later quiz gets its
    // questions from the cache alone.
    EXPECT_EQ(ZorvDynamicXML::questionsFromAddress, controller->questions);
    EXPECT_FALSE(panelText->gameObject().activeInHierarchy());
    EXPECT_EQ(fetch.requests(), std::vector<std::string>{kUrl});
}

TEST_F(ZorvDynamicXMLTest, AnEmptyAddressFetchesNothing) {
    source->xmlAddress.clear();
    Fetch();
    EXPECT_TRUE(fetch.requests().empty());
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"kept"});
    // An empty address counts as "no list wanted" and not as a failure, so nothing is logged.
    EXPECT_TRUE(t.log().Lines().empty());
}

TEST_F(ZorvDynamicXMLTest, ALaterQuizTakesTheCacheUnlessAlwaysLoading) {
    fetch.Answer(kUrl, ListOf({"first"}));
    Fetch();
    fetch.Answer(kUrl, ListOf({"second"}));
    // Puts the marker back, so that "first" can only have come from the cache. The second answer
    // is ready by now but is not asked for: the count of requests stays at 1.
    controller->questions = Questions({"kept"});
    Fetch();
    EXPECT_EQ(fetch.requests().size(), 1u);
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"first"});
    // With this set the filled cache no longer stops the fetch, and the new list takes the old
    // one's place in it.
    source->alwaysLoadXML = true;
    Fetch();
    EXPECT_EQ(fetch.requests().size(), 2u);
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"second"});
    EXPECT_EQ(ZorvDynamicXML::questionsFromAddress[0].question, "second");
}

TEST_F(ZorvDynamicXMLTest, ALocalAddressGetsThePrefixAsItStands) {
    for (const char* address : {"quiz/questions.xml", "/quiz/questions.xml"}) {
        source->xmlAddress = address;
        Fetch("Local");
    }
    EXPECT_EQ(fetch.requests(), (std::vector<std::string>{"file:///quiz/questions.xml",
                                                          "file:////quiz/questions.xml"}));
}

TEST_F(ZorvDynamicXMLTest, EachFetchErrorGivesItsPanelMessageAndLogLine) {
    // The error is matched by pieces of its text. The second case holds both "Failed" and "404"
    // and must give the 404 message, so that piece has to win over the general one. A text with no
    // known piece is shown as it is.
    struct Case {
        const char* error;
        const char* message;
    } cases[] = {
        {"HTTP 404 Not Found", "Question list can't be found (404)"},
        {"Failed: HTTP 404 after the redirect", "Question list can't be found (404)"},
        {"Host Not Found: lists.example", "Internet connection problem"},
        {"Failed: Timeout was reached", "Question list can't be found"},
        {"HTTP 500 Internal Server Error", "HTTP 500 Internal Server Error"},
    };
    // Grows along with the panel. After two cases it holds "Oops: " followed by the 404 message
    // twice, with nothing between the two.
    std::string expected = "Oops: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        fetch.Fail(kUrl, c.error);
        // Each case must find its own lines, not those of the case before.
        t.log().ClearLines();
        Fetch();
        expected += c.message;
        // The panel stays on and its messages pile up.
        EXPECT_TRUE(panelText->gameObject().activeInHierarchy());
        EXPECT_EQ(panelText->text, expected);
        EXPECT_TRUE(t.log().Contains(c.error));
        // The empty body is then refused by the reader: with no list to be had, the quiz
        // goes on with its own questions, so neither line is an error.
        EXPECT_TRUE(t.log().Contains("The question list was not read: the text is empty"));
        for (const auto& line : t.log().Lines())
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"kept"});
        // A failed fetch stores nothing, which is also why the next case fetches again without
        // alwaysLoadXML.
        EXPECT_TRUE(ZorvDynamicXML::questionsFromAddress.empty());
    }
}

TEST_F(ZorvDynamicXMLTest, HostileBodiesLeaveTheQuestionsAndTheCacheAsTheyWere) {
    // Fills the cache from a good address first. "cached" in the cache and "kept" in the quiz then
    // show separately whether either was touched.
    fetch.Answer("https://lists.example/good.xml", ListOf({"cached"}));
    source->xmlAddress = "https://lists.example/good.xml";
    Fetch();
    controller->questions = Questions({"kept"});
    source->xmlAddress = kUrl;
    // Needed because the cache is full by now. Without it none of the bodies below would be
    // fetched.
    source->alwaysLoadXML = true;
    // Two hundred thousand open elements. A reader that called itself for each level could run out
    // of stack here instead of refusing the list.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    struct Case {
        const char* what;
        // A std::string and not a plain pointer, because the UTF-16 body holds zero bytes. Its
        // length of 10 is given by hand: a byte order mark of two bytes and four characters of two
        // bytes each.
        std::string body;
        const char* log;
    } cases[] = {
        {"an HTML page", "<html><body><p>Sorry<br></p></body></html>",
         "The question list was not read"},
        {"plain text", "Service Unavailable", "no element"},
        {"truncated", ListOf({"a"}).substr(0, 90), "The question list was not read"},
        {"a fractional bonus", "<d><record><Bonus>12.5</Bonus></record></d>", "12.5"},
        {"a huge number", "<d><record><Time>99999999999</Time></record></d>", "99999999999"},
        {"an empty time", "<d><record><Time/></record></d>", "not a whole number"},
        {"an entity bomb",
         "<!DOCTYPE d [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><d>&b;</d>",
         "undeclared entity"},
        {"an external entity", "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>",
         "undeclared entity"},
        {"UTF-16", std::string("\xFF\xFE<\0d\0/\0>\0", 10), "UTF-16"},
        {"Latin-1", "<d><record><Question>\xE9t\xE9</Question></record></d>", "not UTF-8"},
        {"two roots", "<d/><d/>", "root elements"},
        {"duplicate attributes", "<d a=\"1\" a=\"2\"/>", "twice"},
        {"deep and unclosed", deep, "The question list was not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fetch.Answer(kUrl, c.body);
        t.log().ClearLines();
        controller->questions = Questions({"kept"});
        Fetch();
        EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"kept"});
        ASSERT_EQ(ZorvDynamicXML::questionsFromAddress.size(), 1u);
        EXPECT_EQ(ZorvDynamicXML::questionsFromAddress[0].question, "cached");
        if (c.log) {
            EXPECT_TRUE(t.log().Contains(c.log));
        }
        // The panel is for fetches that failed. A body that arrived but cannot be read is reported
        // in the log alone.
        EXPECT_FALSE(panelText->gameObject().activeInHierarchy());
    }
}

// Whether the quiz keeps its questions then is the controller's to say; the cache is this
// source's.
// A list that did arrive but cannot be read is a fault of the list: an error, unlike the
// refusal of a failed fetch's empty body.
TEST_F(ZorvDynamicXMLTest, AnUnreadableListThatArrivedIsAnError) {
    fetch.Answer(kUrl, "<d><record><Bonus>12.5</Bonus></record></d>");
    Fetch();
    // Exactly one such line, so the loop below judges the level of that one and leaves other lines
    // out of it.
    ASSERT_EQ(t.log().Count("The question list was not read"), 1u);
    for (const auto& line : t.log().Lines()) {
        if (line.text.find("The question list was not read") != std::string::npos) {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
    }
}

// The runner's --quiz-list: every source fetches the run's address as it stands, whatever
// its own address and type; an empty one leaves each source its own.
TEST_F(ZorvDynamicXMLTest, TheRunsAddressWinsOverEverySourcesOwn) {
    const char* forced = "http://127.0.0.1:8000/quiz/questions.xml";
    fetch.Answer(forced, ListOf({"served"}));
    quiz::QuizListAddress run{forced};
    w->SetService<quiz::QuizListAddress>(&run);
    // The first case has an ordinary address, the second would get the file prefix, and the third
    // would fetch nothing at all. With a run address set, all three must ask for that one,
    // unchanged.
    struct Case {
        const char* address;
        const char* type;
    } cases[] = {{kUrl, "Online"}, {"quiz/questions.xml", "Local"}, {"", "Online"}};
    // Without this the list from the first case would sit in the cache and the other two would
    // never fetch.
    source->alwaysLoadXML = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        source->xmlAddress = c.address;
        controller->questions = Questions({"kept"});
        Fetch(c.type);
        EXPECT_EQ(fetch.requests().back(), forced);
        EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"served"});
    }
    EXPECT_EQ(fetch.requests().size(), 3u);
    // The service stays registered and only its address is emptied, which must be enough to give
    // the source its own address back.
    run.url.clear();
    source->xmlAddress = kUrl;
    fetch.Answer(kUrl, ListOf({"own"}));
    Fetch();
    EXPECT_EQ(fetch.requests().back(), kUrl);
    // run is a local variable and the world outlives it, so the service has to go before the test
    // ends.
    w->SetService<quiz::QuizListAddress>(nullptr);
}

TEST_F(ZorvDynamicXMLTest, AListWithoutRecordsLeavesTheCacheAsItWasSoTheNextQuizFetchesAgain) {
    // All three bodies are well-formed and read without error, but hold no records. Storing the
    // empty result would gain nothing, and each pass must leave the cache empty.
    for (const char* body : {"<data-set></data-set>", "<error><code>500</code></error>",
                             "<html><body>Moved</body></html>"}) {
        SCOPED_TRACE(body);
        fetch.Answer(kUrl, body);
        Fetch();
        EXPECT_TRUE(ZorvDynamicXML::questionsFromAddress.empty());
    }
    // One request for each body, without alwaysLoadXML: an empty cache never stands in for a
    // fetch.
    EXPECT_EQ(fetch.requests().size(), 3u);
    fetch.Answer(kUrl, ListOf({"cached"}));
    Fetch();
    // The other half of the rule: a list without records must not wipe out a good list that is
    // already stored.
    fetch.Answer(kUrl, "<data-set/>");
    source->alwaysLoadXML = true;
    Fetch();
    ASSERT_EQ(ZorvDynamicXML::questionsFromAddress.size(), 1u);
    EXPECT_EQ(ZorvDynamicXML::questionsFromAddress[0].question, "cached");
}

TEST_F(ZorvDynamicXMLTest, TheFrameGoesOnWhileTheListIsOnItsWay) {
    // Keeps the request open although its answer is already scripted. Release then lets it
    // through.
    fetch.Hold(kUrl);
    fetch.Answer(kUrl, ListOf({"late"}));
    Fetch();
    // Five seconds is well past the default xmlLoadTimeout of 1. The request stays open all the
    // while, and the list is still taken when it comes.
    t.RunFor(5.0);
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"kept"});
    fetch.Release(kUrl);
    t.Frames(1);
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"late"});
    EXPECT_EQ(ZorvDynamicXML::questionsFromAddress.size(), 1u);
}

TEST_F(ZorvDynamicXMLTest, ASceneChangeMidFetchCancelsTheRequestAndChangesNothing) {
    fetch.Hold(kUrl);
    fetch.Answer(kUrl, ListOf({"late"}));
    Fetch();
    // Makes sure there is a request to cancel, as otherwise the counts below would prove nothing.
    ASSERT_EQ(fetch.open(), 1u);
    // Replaces the scene with the quiz and the source in it. The fixture's pointers to them must
    // be taken as gone from here on, so only the fetch and the static cache are looked at.
    w->AdoptScene(std::make_unique<engine::Scene>("Menu"));
    t.Frames(2);
    EXPECT_EQ(fetch.cancelled(), 1);
    EXPECT_EQ(fetch.open(), 0u);
    // An answer let through after the cancelling must reach nobody and leave the cache empty.
    fetch.Release(kUrl);
    t.Frames(1);
    EXPECT_TRUE(ZorvDynamicXML::questionsFromAddress.empty());
}

TEST_F(ZorvDynamicXMLTest, RemovingTheSourceMidFetchCancelsTheRequest) {
    fetch.Hold(kUrl);
    Fetch();
    // Only the source's object goes. The controller stays alive, so its questions can still be
    // checked afterwards.
    w->Destroy(source->gameObject());
    t.Frames(1);
    EXPECT_EQ(fetch.cancelled(), 1);
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"kept"});
}

TEST_F(ZorvDynamicXMLTest, TheControllerIsFoundAgainWhenTheFetchStarts) {
    // The quiz's object is off while the source wakes, as in the quiz level.
    controller->gameObject().SetActive(false);
    auto& other = w->CreateGameObject("LaterSource");
    auto* late = other.AddComponent<ZorvDynamicXML>();
    late->xmlAddress = kUrl;
    t.Frames(1);
    // The search on waking does not see an object that is switched off, so the reference stays
    // empty instead of failing.
    EXPECT_FALSE(late->gameController);
    controller->gameObject().SetActive(true);
    t.Frames(1);
    fetch.Answer(kUrl, ListOf({"found"}));
    // Starting the fetch repeats the search. By now the quiz's object is on, so the list has
    // somewhere to go.
    late->GetXMLFromAddress("Online");
    t.Frames(1);
    EXPECT_EQ(late->gameController.Get(), controller);
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"found"});
}

TEST_F(ZorvDynamicXMLTest, WithoutAControllerTheFetchIsNotStarted) {
    // Both steps are needed. With the reference alone cleared, the source would find the active
    // controller again when the fetch starts.
    controller->gameObject().SetActive(false);
    source->gameController.Reset();
    Fetch();
    EXPECT_TRUE(fetch.requests().empty());
    EXPECT_TRUE(t.log().Contains("no quiz controller"));
}

TEST_F(ZorvDynamicXMLTest, APanelWithoutItsTextIsSaidAndTheRestGoesOn) {
    // A panel with no children, so the message has nowhere to be written. The panel is still
    // switched on, the gap is logged, and the empty body goes on to the reader as usual.
    auto& bare = w->CreateGameObject("BarePanel");
    source->xmlLoadErrorCanvas = &bare.transform();
    fetch.Fail(kUrl, "Host Not Found: lists.example");
    Fetch();
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_TRUE(t.log().Contains("has no child \"Text\""));
    EXPECT_TRUE(t.log().Contains("The question list was not read"));
}

TEST_F(ZorvDynamicXMLTest, ReaderRemarksAreLoggedAndTheListKept) {
    auto list = Questions({"five answers"});
    // Adds four empty answers to the one already there. The writer puts out all five, and the
    // reader counts each as a slot.
    list[0].answers.resize(5);
    fetch.Answer(kUrl, QuestionList::Write(list));
    Fetch();
    EXPECT_TRUE(t.log().Contains("Increase the number of Answer Objects to 5 "));
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"five answers"});
}

TEST_F(ZorvDynamicXMLTest, PicturesAndSoundsTheGameDoesNotShipAreDropped) {
    auto list = Questions({"pictures"});
    // These names are well formed, so the reader accepts them. It is the source that finds no such
    // asset and clears the reference, before the list reaches either the quiz or the cache.
    list[0].image.name = "Images/not-shipped";
    list[0].answers[0].sound.name = "Sounds/not-shipped";
    fetch.Answer(kUrl, QuestionList::Write(list));
    Fetch();
    ASSERT_EQ(controller->questions.size(), 1u);
    EXPECT_TRUE(controller->questions[0].image.empty());
    EXPECT_TRUE(controller->questions[0].answers[0].sound.empty());
    EXPECT_TRUE(ZorvDynamicXML::questionsFromAddress[0].image.empty());
}

TEST_F(ZorvDynamicXMLTest, WithoutAFetchServiceTheFetchFailsAsANetworkFailure) {
    w->SetService<engine::UrlFetch>(nullptr);
    Fetch();
    // The same general message as for other failed transfers, so a world without the service needs
    // no special handling from the quiz.
    EXPECT_EQ(panelText->text, "Oops: Question list can't be found");
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"kept"});
}

}  // namespace

namespace {

// With the real quiz: its start sends the fetch message, and the list fetched within the
// wait is the one it asks.
TEST(ZorvDynamicXMLQuizTest, AStartingQuizFetchesItsListAndTakesIt) {
    // This test runs without the fixture, so it has to clear the shared cache itself. A leftover
    // list would keep the quiz from fetching.
    ZorvDynamicXML::questionsFromAddress.clear();
    testing_support::TestWorld t;
    engine::ScriptedFetch fetch;
    t->SetService<engine::UrlFetch>(&fetch);
    fetch.Answer(kUrl, ListOf({"fetched one", "fetched two"}));
    // Made before the quiz, so that it is there to receive the message when the quiz starts.
    auto* source = t->CreateGameObject("Source").AddComponent<ZorvDynamicXML>();
    source->xmlAddress = kUrl;
    auto* quiz = t->CreateGameObject("Quiz").AddComponent<ZorvGameController>();
    quiz->questions = Questions({"kept"});
    // Long enough for the quiz to start, send the message, wait for the list and take it.
    t.RunFor(3.0);
    EXPECT_EQ(fetch.requests(), std::vector<std::string>{kUrl});
    ASSERT_EQ(quiz->questions.size(), 2u);
    // Compares just the beginning that both texts share, so either question may stand first.
    EXPECT_EQ(quiz->questions[0].question.substr(0, 7), "fetched");
    EXPECT_EQ(ZorvDynamicXML::questionsFromAddress.size(), 2u);
    // The fetch is declared after the world and is destroyed before it, so the world must let go
    // of it here.
    t->SetService<engine::UrlFetch>(nullptr);
    ZorvDynamicXML::questionsFromAddress.clear();
}

}  // namespace
