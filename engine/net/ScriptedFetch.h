// The fetch double of tests and scripts: per address a body, an error, or no answer at all.
// Answers are given at once unless the address is held, and then when it is released.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/UrlFetch.h"

namespace engine {

class ScriptedFetch : public UrlFetch {
  public:
    ScriptedFetch() = default;
    ScriptedFetch(const ScriptedFetch&) = delete;
    ScriptedFetch& operator=(const ScriptedFetch&) = delete;

    void Answer(const std::string& url, std::string body);
    void Fail(const std::string& url, std::string error);
    // Requests of the address wait until Release; never released, they never finish.
    void Hold(const std::string& url);
    void Release(const std::string& url);

    FetchRequest Start(const std::string& url) override;

    // Every address asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }
    int cancelled() const { return cancelled_; }
    // Requests started and neither finished nor cancelled.
    std::size_t open() const;

  private:
    struct Script {
        bool fails = false;
        std::string text;
        bool held = false;
    };
    struct Pending {
        std::string url;
        std::shared_ptr<FetchRequest::State> state;
    };
    void Finish(FetchRequest::State& state, const std::string& url) const;

    std::map<std::string, Script> scripts_;
    std::vector<std::string> requests_;
    std::vector<Pending> pending_;
    int cancelled_ = 0;
    // Requests that outlive the double find it gone instead of touching it.
    std::shared_ptr<ScriptedFetch*> self_ = std::make_shared<ScriptedFetch*>(this);
};

}  // namespace engine
