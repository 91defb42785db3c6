// Delayed calls by operation name, once or repeating, in scaled game time. A call due with
// delay 0 runs in this frame's delayed-call phase; one added during that phase waits for
// the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class Time;

class InvokeQueue {
  public:
    using Caller = std::function<void(Behaviour&, const std::string&)>;

    InvokeQueue(const Time& time, Caller caller) : time_(time), caller_(std::move(caller)) {}

    // interval < 0: once.
    void Add(Behaviour& owner, std::string operation, double delay, double interval);
    void Cancel(const Behaviour& owner);
    void Cancel(const Behaviour& owner, const std::string& operation);
    bool IsInvoking(const Behaviour& owner, const std::string& operation) const;
    void RunDue();
    std::size_t Count() const { return heap_.size(); }

  private:
    struct Entry {
        double due;
        std::uint64_t order;
        Ref<Behaviour> owner;
        const Behaviour* key;
        std::string operation;
        double interval;
        bool cancelled = false;
    };
    void Push(Entry e);

    const Time& time_;
    Caller caller_;
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    Entry* current_ = nullptr;  // the entry being called, out of the heap
    std::uint64_t order_ = 0;
};

}  // namespace engine
