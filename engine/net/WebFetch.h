// The real URL fetch: http and https through libcurl's multi interface, driven once a
// frame on the main thread (no worker thread), and "file://" addresses read from the
// assets through AssetFiles, never through curl (which would read a directory as an empty
// success, /dev/zero without end, and block on a pipe).
#pragma once

#include <memory>
#include <string>

#include "engine/core/WorldSystem.h"
#include "engine/net/UrlFetch.h"
#include "engine/platform/AssetFiles.h"

namespace engine {

class WebFetch : public UrlFetch, public WorldSystem {
  public:
    struct Options {
        double connectTimeout = 10.0;
        double totalTimeout = 30.0;
        int maxRedirects = 5;
        std::size_t maxBody = kMaxBody;
        // The hand-driven clock: each frame's poll waits until every transfer is over (each
        // within its own time-outs), so that a run takes the same frames however fast the
        // network answers.
        bool finishInFrame = false;
    };

    explicit WebFetch(AssetFiles assets);
    WebFetch(AssetFiles assets, Options options);
    ~WebFetch() override;
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    FetchRequest Start(const std::string& url) override;
    // Moves every transfer on and finishes those that are over; the world calls it once a
    // frame (in its input phase, so sequences see the result in the same frame).
    void Poll();
    void InputPhase() override;
    // Waits up to `seconds` for network activity, then polls: for tools and tests that
    // drive the fetch without a frame.
    void WaitAndPoll(double seconds);
    std::size_t running() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
