// Reads XML from outside the game (question lists from the web). Only well-formed XML 1.0
// in UTF-8 is accepted: one root, unique attribute names, valid characters and character
// references, the five predefined entities and no others. A DTD is kept inert: nothing it
// declares is ever expanded or fetched. The text of an element gathers all its text and
// CDATA; comments and processing instructions are kept as nodes, since a caller may count
// them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/xml/XmlNode.h"

namespace engine {

class XmlDocument {
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // False, with error() saying where and why, when the text is not accepted; the
    // document is then empty.
    bool Parse(std::string_view text);
    const std::string& error() const { return error_; }

    XmlNode root() const;
    // Every element of that name, at any depth, in document order.
    std::vector<XmlNode> ElementsByName(std::string_view name) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace engine
