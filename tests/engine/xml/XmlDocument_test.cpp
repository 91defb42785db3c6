// The XML reader accepts only well-formed UTF-8 XML 1.0, keeps comments as nodes, gathers
// an element's text from all its pieces and never expands what a DTD declares.
#include "engine/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::XmlDocument;
using engine::XmlNode;

// One malformed input and a fragment its error must contain. Matching a fragment ties each row to
// its own reason for rejection, so an input refused for some other reason fails the test.
struct Rejected {
    const char* what;
    // A std::string rather than a char pointer, because some inputs hold NUL bytes that belong to
    // the text.
    std::string text;
    const char* error;  // a part of the message
};

TEST(XmlDocumentTest, RejectsWhatIsNotWellFormedUtf8Xml) {
    // Fully expanded, c would be 7 copies of b, each 10 copies of a, each 10 letters: 700
    // characters. The parse has to stop at the first use, &c;, and name it.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<d>&c;</d>";
    // The two UTF-16 rows pass their byte counts, 10 and 8, since construction from a bare literal
    // would end at the first NUL. The byte rows differ in kind: C3 28 lacks a continuation byte,
    // C0 AF is a two-byte form of '/', and ED A0 80 encodes the surrogate U+D800. 0x110000 is one
    // past the last code point.
    const Rejected cases[] = {
        {"empty", "", "empty"},
        {"blank", " \n\t", "empty"},
        {"plain text", "just some words", "no element"},
        {"unclosed", "<a><b></b>", "line 1"},
        {"mismatched", "<a><b></a></b>", "line 1"},
        {"two roots", "<a/><b/>", "2 root elements"},
        {"text after the root", "<a/>tail", "text outside the root"},
        {"duplicate attribute", "<a x=\"1\" y=\"2\" x=\"3\"/>", "attribute x twice"},
        {"invalid UTF-8", "<a>\xC3\x28</a>", "not UTF-8"},
        {"overlong UTF-8", "<a>\xC0\xAF</a>", "not UTF-8"},
        {"Latin-1", "<a>caf\xE9</a>", "not UTF-8"},
        {"encoded surrogate", "<a>\xED\xA0\x80</a>", "does not allow"},
        {"UTF-16 with BOM", std::string("\xFF\xFE<\0a\0/\0>\0", 10), "UTF-16"},
        {"UTF-16 without BOM", std::string("<\0a\0/\0>\0", 8), "NUL"},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "ISO-8859-1"},
        {"control character", "<a>\x01</a>", "control character"},
        {"reference to NUL", "<a>x&#0;y</a>", "&#0;"},
        {"reference to a surrogate", "<a>&#xD800;</a>", "&#xD800;"},
        {"reference out of range", "<a>&#x110000;</a>", "&#x110000;"},
        {"reference to a control", "<a>&#1;</a>", "&#1;"},
        {"reference without digits", "<a>&#x;</a>", "malformed"},
        {"reference with letters", "<a>&#12a;</a>", "malformed"},
        {"reference far out of range", "<a>&#99999999999999;</a>", "does not allow"},
        {"undeclared entity", "<a>&nbsp;</a>", "undeclared entity '&nbsp;'"},
        {"bare ampersand", "<a>fish & chips</a>", "starts no reference"},
        {"entity in an attribute", "<a x=\"&foo;\"/>", "undeclared entity"},
        {"bad reference in an attribute", "<a x=\"&#0;\"/>", "&#0;"},
        {"'<' in an attribute", "<a x=\"1 < 2\"/>", "'<'"},
        {"entity bomb used", bomb, "undeclared entity '&c;'"},
        {"external entity used",
         "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>", "&x;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row, so an empty root cannot be left over from the row before.
        XmlDocument doc;
        EXPECT_FALSE(doc.Parse(c.text));
        EXPECT_NE(doc.error().find(c.error), std::string::npos) << doc.error();
        EXPECT_TRUE(doc.root().empty());
    }
}

TEST(XmlDocumentTest, DecodesReferencesAndGathersTextFromAllPieces) {
    XmlDocument doc;
    // The input opens with a UTF-8 byte order mark and declares its encoding in lower case;
    // neither may fail the parse.
    ASSERT_TRUE(
        doc.Parse("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<r a=\"x&amp;y&#10;z\">one &lt;<b>two</b><![CDATA[ &three; ]]>"
                  "<!-- not text -->&#x1F600;&#233;&#00065;</r>"))
        << doc.error();
    const XmlNode r = doc.root();
    EXPECT_EQ(r.name(), "r");
    // The text runs through the nested b, the CDATA section and the references, and skips the
    // comment. Inside CDATA "&three;" stays as written. The literal is split before "A" because
    // \xA9A would be read as one hex escape.
    EXPECT_EQ(r.Text(),
              "one <two &three; \xF0\x9F\x98\x80\xC3\xA9"
              "A");
    EXPECT_EQ(r.nextSibling().kind(), XmlNode::Kind::None);
    EXPECT_EQ(r.Attribute("a"), "x&y\nz");
    EXPECT_FALSE(r.Attribute("A").has_value());
    int comments = 0;
    // The loop ends on a node that tests false, which is how the last sibling answers nextSibling.
    for (auto n = r.firstChild(); n; n = n.nextSibling())
        comments += n.kind() == XmlNode::Kind::Comment;
    EXPECT_EQ(comments, 1);
}

TEST(XmlDocumentTest, ADtdThatIsNotUsedIsInert) {
    XmlDocument doc;
    // The same kinds of declaration appear among the rejected inputs, where the content refers to
    // them. Here nothing does, so the declarations alone must not fail the parse.
    ASSERT_TRUE(
        doc.Parse("<!DOCTYPE d [<!ENTITY x SYSTEM \"http://127.0.0.1:1/\">"
                  "<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><d>plain</d>"))
        << doc.error();
    EXPECT_EQ(doc.root().Text(), "plain");
}

TEST(XmlDocumentTest, DeepNestingIsWalkedWithoutRecursion) {
    // A walk that used a stack frame for each level would risk exhausting the stack at this depth.
    constexpr int kDepth = 200000;
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text += "<e>";
    text += "deep";
    for (int i = 0; i < kDepth; ++i)
        text += "</e>";
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(text)) << doc.error();
    // The root is itself an e, so it is counted with its descendants.
    EXPECT_EQ(doc.ElementsByName("e").size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(doc.root().Text(), "deep");
}

TEST(XmlDocumentTest, ElementsByNameFindsEveryDepthInDocumentOrderAndMatchesCase) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<a><x id=\"1\"><x id=\"2\"/></x><y><x id=\"3\"/></y><X id=\"4\"/></a>"));
    std::string ids;
    for (auto n : doc.ElementsByName("x"))
        ids += std::string(*n.Attribute("id"));
    // The id 4 belongs to an upper-case X and must be missing; the order 1, 2, 3 shows a nested
    // match coming before a later branch.
    EXPECT_EQ(ids, "123");
}

TEST(XmlDocumentTest, TextStopsAtItsLimit) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<a>12345<b>678</b></a>"));
    std::string out;
    // The limit is inclusive: 5 characters from a and 3 from b make exactly 8. One less makes the
    // call report failure.
    EXPECT_TRUE(doc.root().AppendText(out, 8));
    EXPECT_EQ(out, "12345678");
    // AppendText adds to what the string already holds, so it is emptied before the second limit
    // is tried.
    out.clear();
    EXPECT_FALSE(doc.root().AppendText(out, 7));
}

TEST(XmlDocumentTest, AFailedParseEmptiesAnEarlierDocument) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<a/>"));
    // The same object is parsed twice on purpose: after the failure neither the root nor a search
    // by name may still reach the first document.
    EXPECT_FALSE(doc.Parse("<a>"));
    EXPECT_TRUE(doc.root().empty());
    EXPECT_TRUE(doc.ElementsByName("a").empty());
}

}  // namespace
