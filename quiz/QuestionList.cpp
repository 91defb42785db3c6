/*
 * Converts quiz question lists between XML text and Question objects. Read parses the document,
 * then passes the children of each "record" element to a RecordReader, which checks text length,
 * numbers, flags and resource names. The first failure rejects the whole list with an error naming
 * the record, whereas videos and surplus answers only add warnings. Write goes the other way,
 * escaping text and removing the resource folders that Read puts in front, so the two must agree
 * on element names, folder names and number format.
 */
#include "quiz/QuestionList.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/xml/XmlDocument.h"

namespace quiz {

namespace {

using engine::XmlNode;

// Ends inside an open quote; Read appends the question's text and the closing quote.
constexpr std::string_view kVideoWarning =
    "You have imported a question that contains a video while using a mobile platform. "
    "Videos are not supported on mobile platforms, so the video is left out. The question is '";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A plain loop: find_first_not_of would call memchr once per character.
std::string_view Trim(std::string_view s) {
    // Only the view shrinks, so the result still points into the caller's text and must not
    // outlive it.
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool Blank(std::string_view s) {
    return Trim(s).empty();
}

// A whole number in decimal with an optional sign, as a 32-bit value; nothing else.
std::optional<float> WholeNumber(std::string_view text) {
    std::string_view s = Trim(text);
    // from_chars accepts a minus sign but no plus, so the plus is removed here. The digit check
    // then keeps "+-5" from passing as -5.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Empty text and values beyond 32 bits fail through ec. "12.5" stops at the point, so end
    // falls short of the text's end and it is refused too.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<bool> TrueOrFalse(std::string_view text) {
    const std::string_view s = Trim(text);
    auto same = [&](std::string_view word) {
        if (s.size() != word.size()) return false;
        // Setting bit 0x20 turns an upper-case letter into its lower-case form, so "TRUE" and
        // "True" match as well.
        for (std::size_t i = 0; i < s.size(); ++i)
            if ((s[i] | 0x20) != word[i]) return false;  // word is lower-case letters
        return true;
    };
    if (same("true")) return true;
    if (same("false")) return false;
    return std::nullopt;
}

// A resource name from a list must stay inside its folder: a name that climbs out or
// is absolute names nothing.
std::string Resource(std::string_view folder, std::string_view name) {
    // Refuses absolute names, backslashes and colons, which also rules out drive letters and URL
    // schemes. The result is then an empty name, not an error that rejects the list.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos)
        return {};
    std::size_t start = 0;
    // The limit includes name.size() so that a trailing slash is seen: "a/" leaves an empty last
    // part and is refused.
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        const auto part =
            name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Checked part by part, so "a/../b" is refused while a name such as "a..b" passes.
        if (part == ".." || part == "." || part.empty()) return {};
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return std::string(folder) + std::string(name);
}

// Reads one record; false with `error` set when the list must be rejected.
class RecordReader {
  public:
    // Keeps a reference to the caller's error string, which must outlive the reader.
    RecordReader(int recordNumber, std::string& error) : number_(recordNumber), error_(error) {}

    bool Text(XmlNode element, std::string& out) {
        out.clear();
        if (element.AppendText(out, QuestionList::kMaxText)) return true;
        return Fail("<" + std::string(element.name()) + "> is longer than " +
                    std::to_string(QuestionList::kMaxText) + " bytes");
    }

    // Sets out only on success; a number that cannot be read leaves the old value and rejects the
    // list.
    bool Number(XmlNode element, float& out) {
        std::string text;
        if (!Text(element, text)) return false;
        auto value = WholeNumber(text);
        if (!value)
            return Fail("<" + std::string(element.name()) + "> is not a whole number: \"" + text +
                        "\"");
        out = *value;
        return true;
    }

    bool Answers(XmlNode list, std::vector<Answer>& out, int& highestSlot) {
        // The order fixes the meaning of found: 0 is correct, 1 is image and 2 is sound. Change
        // both together.
        static constexpr std::string_view kAttributes[] = {"correct", "image", "sound"};
        out.clear();
        // Most questions have a few answers: spares the first regrowths.
        out.reserve(4);
        std::optional<std::string_view> found[3];
        for (auto child = list.firstChild(); child; child = child.nextSibling()) {
            // Blank text is the indentation between the tags and must not take up an answer slot.
            const auto kind = child.kind();
            if ((kind == XmlNode::Kind::Text || kind == XmlNode::Kind::CData) &&
                Blank(child.value()))
                continue;
            // The slot is taken before the kind is checked, so an element with another name leaves
            // an empty, incorrect answer and the later answers keep their positions.
            Answer& a = out.emplace_back();
            if (kind != XmlNode::Kind::Element || child.name() != "Answer") continue;
            // A zero-based slot, raised only for real "Answer" elements; Read compares it with the
            // number of buttons.
            highestSlot = std::max(highestSlot, static_cast<int>(out.size()) - 1);
            if (!Text(child, a.answer)) return false;
            child.Attributes(kAttributes, found);
            // A missing attribute leaves the answer incorrect, but one with an unreadable value
            // rejects the list.
            if (const auto& correct = found[0]) {
                auto value = TrueOrFalse(*correct);
                if (!value)
                    return Fail("an answer's \"correct\" is neither true nor false: \"" +
                                std::string(*correct) + "\"");
                a.isCorrect = *value;
            }
            if (const auto& image = found[1]) a.image.name = Resource("Images/", *image);
            if (const auto& sound = found[2]) a.sound.name = Resource("Sounds/", *sound);
        }
        return true;
    }

    // Returns false so that a caller can set the error and leave in one statement.
    bool Fail(std::string why) {
        error_ = "record " + std::to_string(number_) + ": " + why;
        return false;
    }

  private:
    int number_;
    std::string& error_;
};

}  // namespace

QuestionList::ReadResult QuestionList::Read(std::string_view text, int answerButtons) {
    ReadResult result;
    engine::XmlDocument doc;
    // Malformed XML ends here with the parser's own message and no record number.
    if (!doc.Parse(text)) {
        result.error = doc.error();
        return result;
    }
    const auto records = doc.ElementsByName("record");
    result.questions.reserve(records.size());
    int highestSlot = -1;  // of an "Answer" with no button to show it
    std::string scratch;
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Records are numbered from 1 in error messages.
        RecordReader reader(static_cast<int>(r) + 1, result.error);
        Question& q = result.questions.emplace_back();
        int highest = -1;
        bool ok = true;
        // Testing ok in the condition stops at the first failure, so a later child cannot
        // overwrite its error. Elements with unknown names are skipped.
        for (auto child = records[r].firstChild(); ok && child; child = child.nextSibling()) {
            // One look at the name; a node that is not an element has none.
            const std::string_view name = child.name();
            if (name == "Question") {
                ok = reader.Text(child, q.question);
            } else if (name == "Answers") {
                // A second "Answers" element replaces the answers of the first, so the highest
                // slot starts over with it.
                highest = -1;
                ok = reader.Answers(child, q.answers, highest);
            } else if (name == "Bonus") {
                ok = reader.Number(child, q.bonus);
            } else if (name == "Time") {
                ok = reader.Number(child, q.time);
            } else if (name == "Followup") {
                ok = reader.Text(child, q.followup);
            } else if (name == "Image") {
                ok = reader.Text(child, scratch);
                q.image.name = Resource("Images/", scratch);
            } else if (name == "Sound") {
                ok = reader.Text(child, scratch);
                q.sound.name = Resource("Sounds/", scratch);
            } else if (name == "Video") {
                ok = reader.Text(child, scratch);
                if (ok && !scratch.empty())
                    result.warnings.push_back(std::string(kVideoWarning) + q.question + "'");
            }
        }
        // No partial list is handed out: the records read so far are dropped and ok is not set.
        if (!ok) {
            result.questions.clear();
            return result;
        }
        // With 4 buttons the slots 0 to 3 fit. A fifth answer has slot 4, and the warning below
        // then asks for 4 + 1 = 5 Answer Objects.
        if (highest >= answerButtons) highestSlot = std::max(highestSlot, highest);
    }
    if (highestSlot > 0)
        result.warnings.push_back(
            "Some of the questions in the Xml file have more answers than the maximum number of "
            "Answer Objects you have in the game. Increase the number of Answer Objects to " +
            std::to_string(highestSlot + 1) +
            " to accomodate the extra answers. Read more about it in the documentation file.");
    result.ok = true;
    return result;
}

}  // namespace quiz

namespace quiz {

namespace {

// Text and attribute values with XML's special characters as entities; characters XML
// cannot hold at all are left out, so that what is written can always be read back.
void Escaped(std::string& out, std::string_view s, bool attribute) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // An XML parser turns a raw carriage return into a newline, and raw newlines and tabs
            // in attributes into spaces. Written as character references they survive reading.
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            default:
                // The cast matters: where char is signed, the bytes of UTF-8 characters above
                // ASCII are negative and would be dropped along with the control characters.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
}

std::string Number(float v) {
    // Whole values are written without an exponent: 100000 would otherwise come out as "1e+05",
    // which WholeNumber refuses. The size limit keeps the cast within the range of long long.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15f)
        return std::to_string(static_cast<long long>(v));
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars gives the shortest text that reads back as the same float, with a point whatever
    // the locale.
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The name a list gives a resource: without the folder the reader puts in front.
std::string_view ResourceName(std::string_view name, std::string_view folder) {
    // Read adds the folder again, so leaving it in would double it: "Images/cat" is written as
    // "cat". A name without the folder is written unchanged.
    if (name.starts_with(folder)) name.remove_prefix(folder.size());
    return name;
}

// Only the text is escaped; the name is written as it is and must already be a valid tag. No space
// is put around the text, because Read would keep it as part of the value.
void Element(std::string& out, int depth, std::string_view name, std::string_view text) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += '<';
    out += name;
    out += '>';
    Escaped(out, text, false);
    out += "</";
    out += name;
    out += ">\n";
}

}  // namespace

// Two spaces are used per depth, and the indentation inside "Answers" is what the reader skips as
// blank text.
std::string QuestionList::Write(const std::vector<Question>& questions) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    for (const auto& q : questions) {
        out += "  <record>\n";
        Element(out, 2, "Question", q.question);
        // An empty resource is left out, and reading the list back leaves its name empty as well.
        if (!q.image.empty()) Element(out, 2, "Image", ResourceName(q.image.name, "Images/"));
        if (!q.sound.empty()) Element(out, 2, "Sound", ResourceName(q.sound.name, "Sounds/"));
        out += "    <Answers>\n";
        for (const auto& a : q.answers) {
            out += "      <Answer";
            if (!a.image.empty()) {
                out += " image=\"";
                // Escaped as an attribute, so a quote in the name cannot end the value early.
                Escaped(out, ResourceName(a.image.name, "Images/"), true);
                out += '"';
            }
            if (!a.sound.empty()) {
                out += " sound=\"";
                Escaped(out, ResourceName(a.sound.name, "Sounds/"), true);
                out += '"';
            }
            // Written for both cases, in the lower-case words that TrueOrFalse accepts.
            out += a.isCorrect ? " correct=\"true\">" : " correct=\"false\">";
            Escaped(out, a.answer, false);
            out += "</Answer>\n";
        }
        out += "    </Answers>\n";
        Element(out, 2, "Bonus", Number(q.bonus));
        Element(out, 2, "Time", Number(q.time));
        out += "  </record>\n";
    }
    out += "</data-set>\n";
    return out;
}

}  // namespace quiz
