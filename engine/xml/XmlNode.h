// One node of a parsed XmlDocument: an element, a piece of text, a comment. A light handle
// (a pointer); it is valid while its document lives. An empty handle answers every call
// with nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
}

namespace engine {

class XmlNode {
  public:
    enum class Kind { None, Element, Text, CData, Comment, Instruction, Other };

    XmlNode() = default;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}

    bool empty() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    Kind kind() const;
    // An element's name; empty for other nodes.
    std::string_view name() const;
    // Whether this is an element of that name; cheaper than comparing name().
    bool Is(std::string_view elementName) const;
    // The text of a text, CDATA or comment node, references already decoded.
    std::string_view value() const;

    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    XmlNode parent() const;

    // All text and CDATA inside the element, at any depth, in document order.
    std::string Text() const;
    // Appends Text() to `out` and stops once `out` would pass `limit` bytes; false then.
    bool AppendText(std::string& out, std::size_t limit) const;
    std::optional<std::string_view> Attribute(std::string_view attributeName) const;
    // Several attributes in one pass over the element's attributes: found[i] for names[i].
    void Attributes(std::span<const std::string_view> names,
                    std::span<std::optional<std::string_view>> found) const;

    friend bool operator==(const XmlNode&, const XmlNode&) = default;

    // A node's C string against a name, stopping at the first difference (names are short
    // and mostly differ at once, so this beats strlen or strncmp).
    static bool NameEquals(const char* own, std::string_view wanted) {
        for (char c : wanted)
            if (*own++ != c) return false;
        return *own == '\0';
    }

  private:
    pugi::xml_node_struct* node_ = nullptr;
};

}  // namespace engine
