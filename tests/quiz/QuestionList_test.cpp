// Question lists: the reading rules, every hostile list rejected whole with its reason,
// and the writer's layout read back to the same records.
#include "quiz/QuestionList.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/AssetFiles.h"

namespace {

using quiz::Answer;
using quiz::Question;
using quiz::QuestionList;

// Puts records under one root, after a prolog. Nothing is checked or escaped, so the tests can
// pass broken markup through on purpose.
std::string List(const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data-set>" + records + "</data-set>\n";
}

std::string Record(const std::string& inside) {
    return "<record>" + inside + "</record>";
}

// A record with nothing to object to. It stands before a bad record to show that it is lost along
// with it, and serves as the text that is cut short.
const std::string kGood = Record(
    "<Question>Which is a fruit?</Question><Answers><Answer correct=\"false\">Carrot</Answer>"
    "<Answer correct=\"true\">Pear</Answer></Answers><Bonus>10</Bonus><Time>15</Time>");

TEST(QuestionListTest, ReadsEveryFieldOfARecord) {
    // The reading rules in one record: the value of correct ignores case and surrounding blanks, a
    // missing one means false, numbers take blanks and one sign, and an unknown element is passed
    // over without a warning.
    const auto r = QuestionList::Read(
        List(Record("<Question>Q</Question><Followup>Well done</Followup><Image>cat</Image>"
                    "<Sound>meow</Sound><Answers><Answer correct=\" TRUE \" image=\"a/b\" "
                    "sound=\"s\">Yes</Answer><Answer>No</Answer></Answers>"
                    "<Bonus> -5 </Bonus><Time>+30</Time><Other>ignored</Other>")),
        4);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.questions.size(), 1u);
    const Question& q = r.questions[0];
    EXPECT_EQ(q.question, "Q");
    EXPECT_EQ(q.followup, "Well done");
    // The list holds bare names and the reader puts the folder in front: "cat" becomes
    // "Images/cat" and "meow" becomes "Sounds/meow". A subfolder is kept, so "a/b" becomes
    // "Images/a/b".
    EXPECT_EQ(q.image.name, "Images/cat");
    EXPECT_EQ(q.sound.name, "Sounds/meow");
    EXPECT_FLOAT_EQ(q.bonus, -5.0f);
    EXPECT_FLOAT_EQ(q.time, 30.0f);
    ASSERT_EQ(q.answers.size(), 2u);
    EXPECT_EQ(q.answers[0], (Answer{"Yes", {"Images/a/b"}, {"Sounds/s"}, true}));
    EXPECT_EQ(q.answers[1], (Answer{"No", {}, {}, false}));
    EXPECT_TRUE(r.warnings.empty());
}

TEST(QuestionListTest, RecordsAtAnyDepthInOrderMissingFieldsStayEmpty) {
    const auto r = QuestionList::Read(
        List("<group>" + Record("<Question>1</Question>") + "</group>" + Record("") +
             Record("<Question>3</Question><Record>not one</Record>")),
        4);
    ASSERT_TRUE(r.ok) << r.error;
    // Three, not four: element names are case-sensitive, so the <Record> inside the last record is
    // an unknown child and not a record of its own.
    ASSERT_EQ(r.questions.size(), 3u);
    EXPECT_EQ(r.questions[0].question, "1");
    // An empty record still takes its place in the list, as a question with default values, so the
    // numbering of later records does not shift.
    EXPECT_EQ(r.questions[1], Question{});
    EXPECT_EQ(r.questions[2].question, "3");
}

TEST(QuestionListTest, AnswerSlotsCountCommentsAndTextButNotWhiteSpace) {
    // The children of Answers are taken in order as slots. The comment, the stray text and the
    // foreign element each hold an empty slot, while line breaks and the CDATA section with just a
    // blank hold none. That makes five: A, empty, C, empty, empty.
    const auto r = QuestionList::Read(
        List(Record("<Answers>\n  <Answer correct=\"true\">A</Answer>\n  <!-- B? -->\n"
                    "  <Answer>C</Answer>stray<Other>x</Other><![CDATA[ ]]></Answers>")),
        4);
    ASSERT_TRUE(r.ok) << r.error;
    const auto& a = r.questions[0].answers;
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].answer, "A");
    EXPECT_EQ(a[1], Answer{});
    EXPECT_EQ(a[2].answer, "C");
    EXPECT_EQ(a[3], Answer{});
    EXPECT_EQ(a[4], Answer{});
}

TEST(QuestionListTest, ATwiceGivenChildOverwritesTheFirst) {
    // A repeated Answers element replaces the earlier one instead of adding to it, which leaves
    // one answer here and not three.
    const auto r =
        QuestionList::Read(List(Record("<Question>first</Question><Question>second</Question>"
                                       "<Answers><Answer>a</Answer><Answer>b</Answer></Answers>"
                                       "<Answers><Answer>c</Answer></Answers>")),
                           4);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.questions[0].question, "second");
    ASSERT_EQ(r.questions[0].answers.size(), 1u);
    EXPECT_EQ(r.questions[0].answers[0].answer, "c");
}

TEST(QuestionListTest, TextGathersEveryPieceAndKeepsItsSpaces) {
    // Entities are decoded, the text of nested elements is joined in, and CDATA is taken as plain
    // characters. The outer spaces stay, unlike in numbers, where they are ignored.
    const auto r = QuestionList::Read(
        List(Record("<Question>  How &amp; <i>why</i><![CDATA[ <not a tag> ]]>?  </Question>")), 4);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.questions[0].question, "  How & why <not a tag> ?  ");
}

TEST(QuestionListTest, ResourceNamesThatLeaveTheirFolderNameNothing) {
    // The names try a step to the parent at the start and in the middle, an absolute path, a
    // backslash, a drive letter, an empty path part and a part of a single dot.
    for (const char* name :
         {"../secret", "a/../../b", "/etc/passwd", "a\\b", "C:x", "a//b", "./a"}) {
        SCOPED_TRACE(name);
        const auto r = QuestionList::Read(
            List(Record(std::string("<Image>") + name + "</Image><Answers><Answer image=\"" + name +
                        "\" sound=\"" + name + "\">x</Answer></Answers>")),
            4);
        // Such a name does not spoil the list. The record is read, and only the reference is left
        // empty.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.questions[0].image.empty());
        EXPECT_TRUE(r.questions[0].answers[0].image.empty());
        EXPECT_TRUE(r.questions[0].answers[0].sound.empty());
    }
}

// One list that must be refused: a label for the trace, the list itself, and a piece of text that
// the reported error has to contain.
struct Bad {
    const char* what;
    std::string text;
    const char* error;
};

TEST(QuestionListTest, RejectsTheWholeListWithItsReason) {
    // One character past the limit. A later test reads a text of exactly kMaxText, so the two
    // together pin the limit as inclusive: 4096 is read and 4097 refused.
    const std::string tooLong(QuestionList::kMaxText + 1, 'x');
    // In the fractional bonus case the fault is in the second record, and the error must say
    // "record 2", counting from 1. In the HTML page it is the unclosed <br> that breaks the
    // markup.
    const Bad cases[] = {
        {"empty", "", "empty"},
        {"plain text", "Service unavailable", "no element"},
        {"an HTML page", "<!DOCTYPE html><html><body><p>Hi<br></body></html>", "line 1"},
        {"a fractional bonus", List(kGood + Record("<Bonus>12.5</Bonus>")), "record 2"},
        {"a bonus past 32 bits", List(Record("<Bonus>99999999999</Bonus>")), "99999999999"},
        {"an empty bonus", List(Record("<Bonus></Bonus>")), "not a whole number"},
        {"a bonus with a unit", List(Record("<Bonus>10 pts</Bonus>")), "not a whole number"},
        {"a double sign", List(Record("<Time>+-3</Time>")), "<Time>"},
        {"a hexadecimal time", List(Record("<Time>0x10</Time>")), "<Time>"},
        {"an exponent", List(Record("<Time>1e3</Time>")), "<Time>"},
        {"correct is yes", List(Record("<Answers><Answer correct=\"yes\">a</Answer></Answers>")),
         "neither true nor false"},
        {"correct is empty", List(Record("<Answers><Answer correct=\"\">a</Answer></Answers>")),
         "neither true nor false"},
        {"a question too long", List(Record("<Question>" + tooLong + "</Question>")),
         "longer than 4096"},
        {"an answer too long", List(Record("<Answers><Answer>" + tooLong + "</Answer></Answers>")),
         "longer than 4096"},
        {"two roots", List(kGood) + "<data-set/>", "root elements"},
        {"duplicate attributes",
         List(Record("<Answers><Answer correct=\"true\" correct=\"false\">a</Answer></Answers>")),
         "twice"},
        {"an undeclared entity", List(Record("<Question>&eacute;</Question>")), "&eacute;"},
        {"Latin-1 bytes", List(Record("<Question>caf\xE9</Question>")), "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = QuestionList::Read(c.text, 4);
        EXPECT_FALSE(r.ok);
        // A caller must never receive the records that came before the faulty one, so a refused
        // list carries no questions at all.
        EXPECT_TRUE(r.questions.empty());
        // Just a piece of the message is looked for, which leaves the wording around it free to
        // change.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(QuestionListTest, ATextOfExactlyTheLimitIsRead) {
    const std::string longest(QuestionList::kMaxText, 'x');
    const auto r = QuestionList::Read(List(Record("<Question>" + longest + "</Question>")), 4);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.questions[0].question, longest);
}

TEST(QuestionListTest, EveryTruncationOfAListIsRejected) {
    const std::string text = List(kGood + kGood);
    // The last '>' closes the root element. Every cut in the loop falls before it and leaves the
    // root unclosed, so no shortened download can pass for a complete list.
    const auto end = text.rfind('>');
    for (std::size_t cut = 0; cut < end; ++cut) {
        const auto r = QuestionList::Read(std::string_view(text).substr(0, cut), 4);
        EXPECT_FALSE(r.ok) << "cut at " << cut;
    }
    // Keeps everything up to the closing bracket and drops just the final line break. It shows
    // that the refusals above come from the cut and not from the list.
    EXPECT_TRUE(QuestionList::Read(std::string_view(text).substr(0, end + 1), 4).ok);
}

TEST(QuestionListTest, AListWithoutRecordsIsReadAsEmpty) {
    // Well-formed markup of another kind is no error for the reader. A caller has to tell "read,
    // but empty" from "read" by looking at the questions.
    const auto r = QuestionList::Read("<html><body>Not here</body></html>", 4);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.questions.empty());
}

TEST(QuestionListTest, WarnsOfVideos) {
    // The first record's warning quotes 'Dance?' although the question ends up as "After": the
    // warning takes the question as it stands when the video is met. In the second record the
    // blank video warns and the empty one does not, which makes two warnings in all.
    const auto r = QuestionList::Read(
        List(Record("<Question>Dance?</Question><Video>clip</Video><Question>After</Question>") +
             Record("<Video>  </Video><Video></Video>")),
        4);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_TRUE(r.warnings[0].starts_with(
        "You have imported a question that contains a video while using a mobile platform."));
    EXPECT_NE(r.warnings[0].find("not supported on mobile platforms"), std::string::npos);
    EXPECT_TRUE(r.warnings[0].ends_with("The question is 'Dance?'"));
    // White space is a value too.
    EXPECT_TRUE(r.warnings[1].ends_with("The question is ''"));
}

TEST(QuestionListTest, WarnsOfAnswersBeyondTheButtons) {
    auto answers = [](int n) {
        std::string s = "<Answers>";
        for (int i = 0; i < n; ++i)
            s += "<Answer>a</Answer>";
        return Record(s + "</Answers>");
    };
    // The second argument of Read is the number of answer buttons. With none, a single answer
    // gives no warning but two do. The blank after each number belongs to the sentence it stands
    // in.
    struct Case {
        int answers, buttons;
        const char* number;  // nullptr: no warning
    } cases[] = {
        {5, 4, "to 5 "}, {4, 4, nullptr}, {7, 2, "to 7 "}, {1, 0, nullptr}, {2, 0, "to 2 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        // The record with one answer comes last, so the number in the warning must be the largest
        // of the whole list and not that of the last record. There is one warning for the list,
        // not one for each record.
        const auto r = QuestionList::Read(List(answers(c.answers) + answers(1)), c.buttons);
        ASSERT_TRUE(r.ok);
        if (!c.number) {
            EXPECT_TRUE(r.warnings.empty());
            continue;
        }
        ASSERT_EQ(r.warnings.size(), 1u);
        // The whole sentence is compared letter for letter, so a change of wording in the reader
        // has to be made here as well.
        EXPECT_EQ(r.warnings[0],
                  "Some of the questions in the Xml file have more answers than the maximum "
                  "number of Answer Objects you have in the game. Increase the number of Answer "
                  "Objects " +
                      std::string(c.number) +
                      "to accomodate the extra answers. Read more about it in the documentation "
                      "file.");
    }
    // A comment in the last place is no answer without a button.
    const auto r =
        QuestionList::Read(List(Record("<Answers><Answer>a</Answer><!-- b --></Answers>")), 1);
    EXPECT_TRUE(r.warnings.empty());
}

TEST(QuestionListTest, ManyTinyRecords) {
    // A hundred thousand of the smallest possible records: the reader must set no lower cap on
    // their number, and each still yields a question.
    std::string records;
    for (int i = 0; i < 100000; ++i)
        records += "<record/>";
    const auto r = QuestionList::Read(List(records), 4);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.questions.size(), 100000u);
}

TEST(QuestionListTest, WritesTheLayoutAndReadsItBack) {
    std::vector<Question> list(2);
    // Holds all five characters that XML reserves, each of which must be written as an entity and
    // come back as itself.
    list[0].question = "Tom & \"Jerry\" <3 'cheese'";
    // The folder is taken off when writing and put back when reading: "Images/mouse" is written as
    // "mouse" and read as "Images/mouse".
    list[0].image.name = "Images/mouse";
    list[0].sound.name = "Sounds/squeak";
    list[0].answers = {{"Yes", {"Images/tick"}, {"Sounds/ding"}, true}, {"No", {}, {}, false}};
    list[0].bonus = 10;
    list[0].time = 20;
    // The carriage return is the hard one: standard XML line-end handling turns a raw one into a
    // line feed, so writer and reader have to carry it across between them.
    list[1].question = "Line\nbreak\ttab\rreturn";
    list[1].answers = {{"a\nb", {}, {}, true}};
    list[1].bonus = -3;
    const std::string text = QuestionList::Write(list);
    // Empty fields are left out: there is no Followup element, and the second answer has no image
    // or sound attribute. The attributes keep the order image, sound, correct, and correct is
    // written even when false.
    EXPECT_TRUE(text.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <record>\n"
        "    <Question>Tom &amp; &quot;Jerry&quot; &lt;3 &apos;cheese&apos;</Question>\n"
        "    <Image>mouse</Image>\n"
        "    <Sound>squeak</Sound>\n"
        "    <Answers>\n"
        "      <Answer image=\"tick\" sound=\"ding\" correct=\"true\">Yes</Answer>\n"
        "      <Answer correct=\"false\">No</Answer>\n"
        "    </Answers>\n"
        "    <Bonus>10</Bonus>\n"
        "    <Time>20</Time>\n"
        "  </record>\n"))
        << text;
    // The second question never had a time set, and its zero is written all the same.
    EXPECT_TRUE(text.ends_with("    <Time>0</Time>\n  </record>\n</data-set>\n")) << text;
    const auto r = QuestionList::Read(text, 4);
    ASSERT_TRUE(r.ok) << r.error;
    // Compares every field that Question's equality covers, so a field the writer dropped would
    // show here.
    EXPECT_EQ(r.questions, list);
}

TEST(QuestionListTest, AFractionalBonusIsWrittenWithDecimalsAndCannotBeReadBack) {
    std::vector<Question> list(1);
    // A question holds its bonus as a float, but the reader takes whole numbers only. The writer
    // keeps the value as it is instead of rounding it, so such a list can be written but not read.
    list[0].bonus = 12.5f;
    const std::string text = QuestionList::Write(list);
    EXPECT_NE(text.find("<Bonus>12.5</Bonus>"), std::string::npos);
    EXPECT_FALSE(QuestionList::Read(text, 4).ok);
}

TEST(QuestionListTest, TheShippedListIsReadWithoutRemarksAndIsInTheWritersLayout) {
    std::string error;
    const auto text = engine::AssetFiles().ReadText("quiz/questions.xml", &error);
    ASSERT_TRUE(text) << error;
    const auto r = QuestionList::Read(*text, 4);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GE(r.questions.size(), 20u);
    // No remarks means no question with a video and none with more answers than the four buttons.
    EXPECT_TRUE(r.warnings.empty());
    for (const auto& q : r.questions) {
        SCOPED_TRACE(q.question);
        // The reader itself accepts an empty text and a zero or negative time or bonus. The
        // shipped list is held to more than that.
        EXPECT_FALSE(q.question.empty());
        EXPECT_GT(q.time, 0.0f);
        EXPECT_GT(q.bonus, 0.0f);
        int correct = 0;
        for (const auto& a : q.answers)
            correct += a.isCorrect;
        // Adds up the correct flags. Several correct answers are allowed, but a question without
        // one could not be won.
        EXPECT_GE(correct, 1);
        EXPECT_LE(q.answers.size(), 4u);
    }
    // Compared byte for byte, so an edit of the shipped list by hand has to keep the writer's
    // indentation, attribute order and escapes.
    EXPECT_EQ(QuestionList::Write(r.questions), *text);
}

}  // namespace
