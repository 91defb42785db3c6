// One fetch under way: the game holds it, the fetcher fills it in. Dropping the request
// before it has finished cancels the transfer, so a fetch never outlives its owner.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class FetchRequest {
  public:
    struct State {
        bool done = false;
        // Empty when the fetch succeeded; the body of a failed fetch is always empty.
        std::string error;
        std::string body;
    };

    FetchRequest() = default;
    FetchRequest(std::shared_ptr<const State> state, std::function<void()> cancel)
        : state_(std::move(state)), cancel_(std::move(cancel)) {}
    ~FetchRequest() { Cancel(); }
    FetchRequest(FetchRequest&& other) noexcept { *this = std::move(other); }
    FetchRequest& operator=(FetchRequest&& other) noexcept {
        if (this != &other) {
            Cancel();
            state_ = std::move(other.state_);
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    FetchRequest(const FetchRequest&) = delete;
    FetchRequest& operator=(const FetchRequest&) = delete;

    bool started() const { return state_ != nullptr; }
    bool done() const { return state_ && state_->done; }
    const std::string& error() const { return state_ ? state_->error : Empty(); }
    const std::string& body() const { return state_ ? state_->body : Empty(); }

    // Stops the transfer if it is still running; harmless when it has finished.
    void Cancel() {
        if (cancel_ && !done()) cancel_();
        cancel_ = nullptr;
    }

  private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const State> state_;
    std::function<void()> cancel_;
};

}  // namespace engine
