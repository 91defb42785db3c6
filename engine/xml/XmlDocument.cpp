#include "engine/xml/XmlDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <pugixml.hpp>

namespace engine {

struct XmlDocument::Impl {
    // Parsed in place: node texts point into this buffer, and references are decoded in
    // it, since a decoded text is never longer than its source.
    std::string buffer;
    pugi::xml_document doc;
};

namespace {

// A character XML 1.0 allows in a document.
bool IsXmlChar(std::uint32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

// "line 3, column 7" of a byte offset.
std::string Where(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Checks that the bytes are UTF-8 holding only characters XML allows; the offset of the
// first fault goes to `bad`.
bool ValidUtf8(std::string_view s, std::size_t& bad, std::string& why) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes at a time while they are plain printable ASCII.
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            constexpr std::uint64_t kHigh = 0x8080808080808080ull;
            constexpr std::uint64_t kSpace = 0x2020202020202020ull;
            // A byte below 0x20 (or at 0x80 and above) sets its high bit here.
            if (((w - kSpace) | w) & kHigh) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b < 0x20 && b != 0x9 && b != 0xA && b != 0xD) {
                bad = i;
                why = b == 0 ? "a NUL byte (is the text UTF-16?)" : "a control character";
                return false;
            }
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t c = 0, min = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            c = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            c = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            c = b & 0x07;
            min = 0x10000;
        }
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!ok || c < min) {
            bad = i;
            why = "bytes that are not UTF-8";
            return false;
        }
        if (!IsXmlChar(c)) {
            bad = i;
            why = "a character XML does not allow";
            return false;
        }
        i += len;
    }
    return true;
}

std::size_t PutUtf8(char* out, std::uint32_t c) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Decodes the references of a text or attribute value where it lies (the result is never
// longer). The text's storage must be writable when it holds a '&'; pugixml's shared empty
// string never does.
bool DecodeInPlace(char* s, bool attribute, std::string& why) {
    char* amp = attribute ? std::strpbrk(s, "&<") : std::strchr(s, '&');
    if (!amp) return true;
    if (attribute && std::strchr(s, '<')) {
        why = "a '<' in an attribute value";
        return false;
    }
    char* out = amp;
    const char* in = amp;
    while (*in) {
        if (*in != '&') {
            *out++ = *in++;
            continue;
        }
        const char* end = std::strchr(in, ';');
        if (!end) {
            why = "a '&' that starts no reference";
            return false;
        }
        const std::string_view ref(in + 1, static_cast<std::size_t>(end - in - 1));
        char single = 0;
        if (ref == "amp")
            single = '&';
        else if (ref == "lt")
            single = '<';
        else if (ref == "gt")
            single = '>';
        else if (ref == "quot")
            single = '"';
        else if (ref == "apos")
            single = '\'';
        if (single) {
            *out++ = single;
        } else if (!ref.empty() && ref[0] == '#') {
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) {
                why = "a malformed character reference '&" + std::string(ref) + ";'";
                return false;
            }
            std::uint32_t c = 0;
            for (char d : digits) {
                std::uint32_t v;
                if (d >= '0' && d <= '9')
                    v = static_cast<std::uint32_t>(d - '0');
                else if (hex && d >= 'a' && d <= 'f')
                    v = static_cast<std::uint32_t>(d - 'a' + 10);
                else if (hex && d >= 'A' && d <= 'F')
                    v = static_cast<std::uint32_t>(d - 'A' + 10);
                else {
                    why = "a malformed character reference '&" + std::string(ref) + ";'";
                    return false;
                }
                // Held at the first value past the last character: out of range either way.
                c = std::min<std::uint32_t>(c * (hex ? 16u : 10u) + v, 0x110000);
            }
            if (!IsXmlChar(c)) {
                why = "a reference to a character XML does not allow '&" + std::string(ref) + ";'";
                return false;
            }
            out += PutUtf8(out, c);
        } else {
            // Entities a DTD declares are never expanded, so they are as unknown as any.
            why = "an undeclared entity '&" + std::string(ref) + ";'";
            return false;
        }
        in = end + 1;
    }
    *out = '\0';
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

bool Blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Offset of a node's text in the buffer, for messages.
std::size_t OffsetOf(const std::string& buffer, const char* p) {
    if (p >= buffer.data() && p < buffer.data() + buffer.size())
        return static_cast<std::size_t>(p - buffer.data());
    return buffer.size();
}

}  // namespace

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text) {
    impl_ = std::make_unique<Impl>();
    error_.clear();
    auto fail = [&](std::string why) {
        error_ = std::move(why);
        impl_ = std::make_unique<Impl>();
        return false;
    };
    if (text.size() >= 2 &&
        ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        return fail("the text is UTF-16; only UTF-8 is read");
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t bad = 0;
    std::string why;
    if (!ValidUtf8(text, bad, why)) return fail(Where(text, bad) + ": " + why);

    auto& impl = *impl_;
    impl.buffer.assign(text);
    // As a fragment, so that text beside the root is kept and can be refused (pugixml
    // drops it otherwise). No entity expansion by pugixml: references are checked and decoded
    // below, so that an unknown one is an error rather than text.
    constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                pugi::parse_doctype | pugi::parse_ws_pcdata_single |
                                pugi::parse_fragment;
    const auto result = impl.doc.load_buffer_inplace(impl.buffer.data(), impl.buffer.size(), kFlags,
                                                     pugi::encoding_utf8);
    if (!result)
        return fail(Where(text, static_cast<std::size_t>(result.offset)) + ": " +
                    result.description());
    if (!impl.doc.document_element())
        return fail(Blank(text) ? "the text is empty" : "the text has no element");

    int roots = 0;
    for (auto n = impl.doc.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
            case pugi::node_element:
                ++roots;
                break;
            case pugi::node_declaration:
                if (auto enc = n.attribute("encoding"); enc && !EqualsNoCase(enc.value(), "UTF-8"))
                    return fail(std::string("the text declares the encoding ") + enc.value() +
                                "; only UTF-8 is read");
                break;
            case pugi::node_doctype:
                if (roots > 0) return fail("a DOCTYPE after the root element");
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                if (!Blank(n.value()))
                    return fail(Where(text, OffsetOf(impl.buffer, n.value())) +
                                ": text outside the root element");
                break;
            default:
                break;
        }
    }
    if (roots != 1) return fail("the text has " + std::to_string(roots) + " root elements");

    // One walk over every node: duplicate attributes and the references of every text. The
    // walk runs inside pugixml, one call here per node.
    class Checker : public pugi::xml_tree_walker {
      public:
        Checker(const std::string& buffer, std::string& why) : buffer_(buffer), why_(why) {}
        bool for_each(pugi::xml_node& n) override {
            const auto type = n.type();
            if (type == pugi::node_pcdata) return Decode(n.value(), false);
            if (type != pugi::node_element) return true;
            auto first = n.first_attribute();
            if (!first) return true;
            if (!Decode(first.value(), true)) return false;
            // Most elements have one attribute at most: nothing to compare then.
            auto a = first.next_attribute();
            if (!a) return true;
            names_.clear();
            names_.emplace_back(first.name());
            for (; a; a = a.next_attribute()) {
                names_.emplace_back(a.name());
                if (!Decode(a.value(), true)) return false;
            }
            std::sort(names_.begin(), names_.end());
            if (auto d = std::adjacent_find(names_.begin(), names_.end()); d != names_.end()) {
                why_ = "element <" + std::string(n.name()) + "> has the attribute " +
                       std::string(*d) + " twice";
                return false;
            }
            return true;
        }
        std::size_t offset = std::string::npos;

      private:
        bool Decode(const char* value, bool attribute) {
            if (DecodeInPlace(const_cast<char*>(value), attribute, why_)) return true;
            offset = OffsetOf(buffer_, value);
            return false;
        }
        const std::string& buffer_;
        std::string& why_;
        std::vector<std::string_view> names_;
    };
    Checker checker(impl.buffer, why);
    if (!impl.doc.document_element().traverse(checker)) {
        if (checker.offset != std::string::npos)
            return fail(Where(text, checker.offset) + ": " + why);
        return fail(why);
    }
    // The root itself: traverse walks only what is below it.
    pugi::xml_node top = impl.doc.document_element();
    if (!checker.for_each(top))
        return fail(checker.offset != std::string::npos ? Where(text, checker.offset) + ": " + why
                                                        : why);
    return true;
}

XmlNode XmlDocument::root() const {
    return XmlNode(impl_->doc.document_element().internal_object());
}

std::vector<XmlNode> XmlDocument::ElementsByName(std::string_view name) const {
    struct Collector : pugi::xml_tree_walker {
        std::string_view wanted;
        std::vector<XmlNode> found;
        bool for_each(pugi::xml_node& n) override {
            // The name first: most nodes differ there, and only then is the type worth a call.
            if (XmlNode::NameEquals(n.name(), wanted) && n.type() == pugi::node_element)
                found.emplace_back(n.internal_object());
            return true;
        }
    } collector;
    collector.wanted = name;
    auto top = impl_->doc.document_element();
    if (!top) return {};
    if (name == top.name()) collector.found.emplace_back(top.internal_object());
    top.traverse(collector);
    return std::move(collector.found);
}

}  // namespace engine
