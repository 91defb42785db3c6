/*
 * Rebuilds a pugixml node from the stored raw pointer on each call, so a handle stays as small as
 * a pointer. Navigation returns new handles, and a null pointer becomes pugixml's null node, which
 * answers with empty results. Returned views point into the document's storage and must not
 * outlive it. Text gathering goes through AppendText, which steps with NextInside, while attribute
 * lookups scan the element's attribute list in order.
 */
#include "engine/xml/XmlNode.h"

#include <pugixml.hpp>

namespace engine {

namespace {
pugi::xml_node Of(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

// The next node after `n` in document order without leaving `top`'s subtree.
pugi::xml_node NextInside(pugi::xml_node n, pugi::xml_node top) {
    // Goes down first, then sideways, then up to the nearest ancestor with a sibling. If top holds
    // b and then text y, and b holds text x, then x climbs to b and gives y, while y climbs to top
    // and ends the walk.
    if (n.first_child()) return n.first_child();
    while (n != top) {
        if (n.next_sibling()) return n.next_sibling();
        n = n.parent();
    }
    return {};
}
}  // namespace

XmlNode::Kind XmlNode::kind() const {
    switch (Of(node_).type()) {
        case pugi::node_null:
            return Kind::None;
        case pugi::node_element:
            return Kind::Element;
        case pugi::node_pcdata:
            return Kind::Text;
        case pugi::node_cdata:
            return Kind::CData;
        case pugi::node_comment:
            return Kind::Comment;
        case pugi::node_pi:
            return Kind::Instruction;
        default:
            return Kind::Other;
    }
}

std::string_view XmlNode::name() const {
    auto n = Of(node_);
    // pugixml also gives names to processing instructions and declarations, so the type has to
    // decide.
    return n.type() == pugi::node_element ? std::string_view(n.name()) : std::string_view();
}

bool XmlNode::Is(std::string_view elementName) const {
    const auto n = Of(node_);
    if (n.type() != pugi::node_element) return false;
    return NameEquals(n.name(), elementName);
}

std::string_view XmlNode::value() const {
    return Of(node_).value();
}

XmlNode XmlNode::firstChild() const {
    return XmlNode(Of(node_).first_child().internal_object());
}

XmlNode XmlNode::nextSibling() const {
    return XmlNode(Of(node_).next_sibling().internal_object());
}

XmlNode XmlNode::parent() const {
    return XmlNode(Of(node_).parent().internal_object());
}

bool XmlNode::AppendText(std::string& out, std::size_t limit) const {
    const auto top = Of(node_);
    if (!top) return true;
    // Most elements hold one piece of text and nothing else.
    if (const auto only = top.first_child();
        only && only.type() == pugi::node_pcdata && !only.next_sibling()) {
        const std::string_view piece = only.value();
        if (out.size() + piece.size() > limit) return false;
        out.append(piece);
        return true;
    }
    // A walk, not a recursion: a hostile list may nest its elements very deep.
    for (auto n = top.first_child(); n; n = NextInside(n, top)) {
        const auto type = n.type();
        if (type != pugi::node_pcdata && type != pugi::node_cdata) continue;
        const std::string_view piece = n.value();
        // Checked before appending, so a piece is never cut: with limit 5 and an empty out, pieces
        // abc and def leave abc and return false. Text already in out counts too.
        if (out.size() + piece.size() > limit) return false;
        out.append(piece);
    }
    return true;
}

std::string XmlNode::Text() const {
    std::string out;
    AppendText(out, std::string::npos);
    return out;
}

std::optional<std::string_view> XmlNode::Attribute(std::string_view attributeName) const {
    for (auto a = Of(node_).first_attribute(); a; a = a.next_attribute()) {
        // A present but empty attribute gives an empty view, a missing one gives nullopt.
        if (NameEquals(a.name(), attributeName)) return std::string_view(a.value());
    }
    return std::nullopt;
}

void XmlNode::Attributes(std::span<const std::string_view> names,
                         std::span<std::optional<std::string_view>> found) const {
    for (auto& f : found)
        f.reset();
    for (auto a = Of(node_).first_attribute(); a; a = a.next_attribute()) {
        const char* own = a.name();
        for (std::size_t i = 0; i < names.size() && i < found.size(); ++i)
            if (NameEquals(own, names[i])) {
                found[i] = std::string_view(a.value());
                // A name listed twice in names fills only its first slot.
                break;
            }
    }
}

}  // namespace engine
