#include "engine/sequence/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/CallGuard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Min-heap on (due, order): std heap functions build a max-heap, so compare reversed.
struct Later {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};
// Waits compare with a tolerance far below one frame even at time scale 0.00001, so that
// 50 frames of 0.02 s make exactly one second.
constexpr double kEpsilon = 1e-9;
}  // namespace

Scheduler::~Scheduler() {
    for (auto& s : slots_)
        if (s.inUse && s.handle) s.handle.destroy();
}

std::uint32_t Scheduler::Allocate() {
    if (!free_.empty()) {
        auto slot = free_.back();
        free_.pop_back();
        return slot;
    }
    slots_.push_back({});
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

SequenceHandle Scheduler::Start(Behaviour* owner, Sequence sequence) {
    auto handle = sequence.Release();
    if (!handle) return {};
    std::uint32_t slot = Allocate();
    Slot& s = slots_[slot];
    s.handle = handle;
    s.owner = owner;
    s.inUse = true;
    s.running = false;
    s.stopRequested = false;
    s.waiter = kNone;
    handle.promise().scheduler = this;
    handle.promise().slot = slot;
    ++active_;
    if (owner) owner->sequenceSlots_.push_back(slot);
    SequenceHandle result{slot, s.generation};
    Resume(slot);
    return result;
}

SequenceHandle Scheduler::StartChild(std::uint32_t parentSlot, Sequence child) {
    return Start(slots_[parentSlot].owner, std::move(child));
}

void Scheduler::Resume(std::uint32_t slot) {
    {
        Slot& s = slots_[slot];
        s.running = true;
        s.until = nullptr;
        s.handle.resume();
    }
    // The slot vector may have grown while the step ran: index again.
    Slot& s = slots_[slot];
    s.running = false;
    if (s.handle.done()) {
        if (auto error = s.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log_.Error(CallGuard::Describe(e) + " (in a sequence of " + Describe(s) + ")");
            } catch (...) {
                log_.Error("Unknown error (in a sequence of " + Describe(s) + ")");
            }
        }
        Finish(slot);
    } else if (s.stopRequested) {
        Finish(slot);
    }
}

void Scheduler::Finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.handle.destroy();
    s.handle = {};
    s.until = nullptr;
    if (s.owner) {
        auto& list = s.owner->sequenceSlots_;
        auto it = std::find(list.begin(), list.end(), slot);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    std::uint32_t waiter = s.waiter;
    s.inUse = false;
    s.waiter = kNone;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(slot);
    --active_;
    if (waiter != kNone && slots_[waiter].inUse && !slots_[waiter].stopRequested) Resume(waiter);
}

void Scheduler::Stop(SequenceHandle handle) {
    if (!Valid(handle.slot, handle.generation)) return;
    Slot& s = slots_[handle.slot];
    if (s.running) {
        // Destroying a frame that is executing is undefined: mark it, Resume finishes it.
        s.stopRequested = true;
        return;
    }
    // A parent waiting inside its own first step counts as running through its waiter link.
    Finish(handle.slot);
}

void Scheduler::StopAllOf(const Behaviour* owner) {
    if (!owner) return;
    // Copy: Finish edits the owner's list and may resume waiters of other owners.
    std::vector<std::uint32_t> slots = owner->sequenceSlots_;
    for (auto slot : slots) {
        if (!slots_[slot].inUse || slots_[slot].owner != owner) continue;
        Slot& s = slots_[slot];
        // A waiter of the same owner is stopped too and must not run on.
        if (s.waiter != kNone && slots_[s.waiter].owner == owner) s.waiter = kNone;
        if (s.running)
            s.stopRequested = true;
        else
            Finish(slot);
    }
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
    return Valid(handle.slot, handle.generation) && !slots_[handle.slot].stopRequested;
}

void Scheduler::PushTimed(std::vector<Timed>& heap, double due, std::uint32_t slot) {
    heap.push_back({due, order_++, slot, slots_[slot].generation});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void Scheduler::WaitTime(std::uint32_t slot, double seconds, bool real) {
    if (seconds <= kEpsilon) {
        WaitNextFrame(slot);
        return;
    }
    if (real)
        PushTimed(real_, time_.realtimeSinceStartup() + seconds, slot);
    else
        PushTimed(scaled_, time_.time() + seconds, slot);
}

void Scheduler::WaitNextFrame(std::uint32_t slot) {
    nextFrame_.push_back({slot, slots_[slot].generation, time_.frameCount()});
}

void Scheduler::WaitFixedStep(std::uint32_t slot) {
    fixedStep_.push_back({slot, slots_[slot].generation, -1});
}

void Scheduler::WaitEndOfFrame(std::uint32_t slot) {
    endOfFrame_.push_back({slot, slots_[slot].generation, -1});
}

void Scheduler::WaitUntil(std::uint32_t slot, std::function<bool()> predicate) {
    slots_[slot].until = std::move(predicate);
    until_.push_back({slot, slots_[slot].generation, time_.frameCount()});
}

bool Scheduler::WaitForSequence(std::uint32_t slot, SequenceHandle target) {
    // Stopped while starting its child: stay suspended so that Resume ends it.
    if (slots_[slot].stopRequested) return true;
    if (!Valid(target.slot, target.generation) || target.slot == slot) return false;
    slots_[target.slot].waiter = slot;
    return true;
}

void Scheduler::RunHeap(std::vector<Timed>& heap, double now) {
    while (!heap.empty() && heap.front().due <= now + kEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Timed t = heap.back();
        heap.pop_back();
        if (Valid(t.slot, t.generation) && !slots_[t.slot].running) Resume(t.slot);
    }
}

void Scheduler::RunList(std::vector<Pending>& list, std::vector<Pending>& scratch) {
    // Swap out first: what a step queues again lands in the fresh list.
    scratch.clear();
    std::swap(scratch, list);
    for (const Pending& p : scratch) {
        if (!Valid(p.slot, p.generation)) continue;
        if (p.frame >= time_.frameCount()) {
            list.push_back(p);  // queued during this frame: not before the next one
            continue;
        }
        Resume(p.slot);
    }
}

void Scheduler::RunFixedStepWaiters() {
    auto& batch = fixedScratch_;
    batch.clear();
    std::swap(batch, fixedStep_);
    for (const Pending& p : batch)
        if (Valid(p.slot, p.generation)) Resume(p.slot);
}

void Scheduler::RunTimeWaiters() {
    RunList(nextFrame_, scratch_);
    RunHeap(scaled_, time_.time());
    RunHeap(real_, time_.realtimeSinceStartup());
    // Until: each predicate once a frame; an error in it ends that sequence only.
    auto& batch = untilScratch_;
    batch.clear();
    std::swap(batch, until_);
    for (const Pending& p : batch) {
        if (!Valid(p.slot, p.generation)) continue;
        Slot& s = slots_[p.slot];
        bool done = false;
        try {
            done = s.until && s.until();
        } catch (const std::exception& e) {
            log_.Error(CallGuard::Describe(e) + " (in a wait of " + Describe(s) + ")");
            Finish(p.slot);
            continue;
        }
        if (done)
            Resume(p.slot);
        else
            until_.push_back(p);
    }
}

void Scheduler::RunEndOfFrameWaiters() {
    auto& batch = endScratch_;
    batch.clear();
    std::swap(batch, endOfFrame_);
    for (const Pending& p : batch)
        if (Valid(p.slot, p.generation)) Resume(p.slot);
}

std::string Scheduler::Describe(const Slot& s) const {
    if (!s.owner) return "the engine";
    return s.owner->ClassName() + " on '" + s.owner->gameObject().Path() + "'";
}

}  // namespace engine
