// The URL fetch service: the text at a web address, or at a "file://" address of a file
// shipped in the assets. Requests finish while the frame goes on; a sequence polls done().
#pragma once

#include <string>

#include "engine/net/FetchRequest.h"

namespace engine {

class UrlFetch {
  public:
    virtual ~UrlFetch() = default;
    virtual FetchRequest Start(const std::string& url) = 0;

    // The most a fetch takes in (after decompression) before it fails.
    static constexpr std::size_t kMaxBody = std::size_t{4} << 20;
    // "Host Not Found: example.org", "HTTP 404 Not Found" and the rest begin "Failed".
    static std::string HostNotFound(const std::string& host) { return "Host Not Found: " + host; }
    static std::string Failed(const std::string& why) { return "Failed: " + why; }
};

}  // namespace engine
