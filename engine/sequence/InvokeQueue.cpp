/*
 * Keeps pending calls in a heap and runs the due ones in order of due time. RunDue takes entries
 * out one by one, so a live entry is in heap_, in deferred_ or behind current_, and Cancel and
 * IsInvoking look in all three. Cancelling only marks an entry; RunDue drops it later.
 */
#include "engine/sequence/InvokeQueue.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Reversed compare, so the std heap functions keep the earliest entry in front; equal due times
// run in the order they were queued.
struct Later {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};
constexpr double kEpsilon = 1e-9;
}  // namespace

void InvokeQueue::Push(Entry e) {
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void InvokeQueue::Add(Behaviour& owner, std::string operation, double delay, double interval) {
    Push({time_.time() + std::max(0.0, delay), order_++, Ref<Behaviour>(&owner), &owner,
          std::move(operation), interval});
}

void InvokeQueue::Cancel(const Behaviour& owner) {
    // Calls already run in this phase wait in deferred_ for the next frame: cancel them too.
    for (auto* list : {&heap_, &deferred_})
        for (auto& e : *list)
            if (e.key == &owner) e.cancelled = true;
    if (current_ && current_->key == &owner) current_->cancelled = true;
}

void InvokeQueue::Cancel(const Behaviour& owner, const std::string& operation) {
    for (auto* list : {&heap_, &deferred_})
        for (auto& e : *list)
            if (e.key == &owner && e.operation == operation) e.cancelled = true;
    if (current_ && current_->key == &owner && current_->operation == operation)
        current_->cancelled = true;
}

bool InvokeQueue::IsInvoking(const Behaviour& owner, const std::string& operation) const {
    auto pending = [&](const Entry& e) {
        return !e.cancelled && e.key == &owner && e.operation == operation;
    };
    // A repeating call that is running now is still invoking.
    if (current_ && current_->interval >= 0 && pending(*current_)) return true;
    return std::any_of(heap_.begin(), heap_.end(), pending) ||
           std::any_of(deferred_.begin(), deferred_.end(), pending);
}

void InvokeQueue::RunDue() {
    // Entries numbered from here on were queued during this phase and are deferred, even if
    // already due.
    const std::uint64_t phaseStart = order_;
    const double now = time_.time();
    deferred_.clear();
    while (!heap_.empty() && heap_.front().due <= now + kEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.cancelled || !e.owner) continue;
        if (e.order >= phaseStart) {
            deferred_.push_back(std::move(e));
            continue;
        }
        current_ = &e;
        caller_(*e.owner.Get(), e.operation);
        current_ = nullptr;
        // Checked again because the call itself may have cancelled the entry or destroyed its
        // owner.
        if (e.interval >= 0 && !e.cancelled && e.owner) {
            // An interval of 0 repeats once a frame rather than spinning in this phase.
            e.due = std::max(e.due + e.interval, e.interval > 0 ? e.due + e.interval : now);
            e.order = order_++;
            if (e.due <= now + kEpsilon)
                deferred_.push_back(std::move(e));
            else
                Push(std::move(e));
        }
    }
    for (auto& e : deferred_)
        Push(std::move(e));
    deferred_.clear();
}

}  // namespace engine
