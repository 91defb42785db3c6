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
    s.waitingSlot = kNone;
    s.ownsWaited = false;
    s.awaited = false;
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
    // Destroying the frame runs the destructors of its locals, which may start sequences
    // and so grow the slot vector: take what is needed first, index again after.
    Sequence::Handle handle = std::exchange(slots_[slot].handle, {});
    std::function<bool()> until = std::move(slots_[slot].until);
    slots_[slot].until = nullptr;
    handle.destroy();
    until = nullptr;
    Slot& s = slots_[slot];
    if (s.owner) {
        auto& list = s.owner->sequenceSlots_;
        auto it = std::find(list.begin(), list.end(), slot);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    const std::uint32_t generation = s.generation;
    const bool awaited = s.awaited;
    // A child started by `co_await Child()` belongs to this sequence's wait: it ends too.
    const SequenceHandle child = s.ownsWaited && s.waitingSlot != kNone
                                     ? SequenceHandle{s.waitingSlot, s.waitingGeneration}
                                     : SequenceHandle{};
    s.inUse = false;
    s.awaited = false;
    s.ownsWaited = false;
    s.waitingSlot = kNone;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(slot);
    --active_;
    if (child) Stop(child);
    if (awaited) ResumeWaitersOf(slot, generation);
}

void Scheduler::ResumeWaitersOf(std::uint32_t slot, std::uint32_t generation) {
    // Only when someone waited: the scan is over the slots, not over a frame's work.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& w = slots_[i];
        if (!w.inUse || w.running || w.stopRequested || w.waitingSlot != slot ||
            w.waitingGeneration != generation)
            continue;
        w.waitingSlot = kNone;
        w.ownsWaited = false;
        Resume(i);
    }
}

void Scheduler::Stop(SequenceHandle handle) {
    if (!Valid(handle.slot, handle.generation)) return;
    Slot& s = slots_[handle.slot];
    if (s.running) {
        // Destroying a frame that is executing is undefined: mark it, Resume finishes it.
        s.stopRequested = true;
        return;
    }
    Finish(handle.slot);
}

void Scheduler::StopAllOf(const Behaviour* owner) {
    if (!owner) return;
    // Copy: Finish edits the owner's list and may resume waiters of other owners.
    std::vector<std::uint32_t> slots = owner->sequenceSlots_;
    // Mark all first, so that a waiter of the same owner is not woken by the end of what
    // it waits for; a running one is ended by Resume when its step returns.
    for (auto slot : slots)
        if (slots_[slot].inUse && slots_[slot].owner == owner) slots_[slot].stopRequested = true;
    for (auto slot : slots) {
        // A sequence started meanwhile by a woken waiter reuses a slot unmarked: it stays.
        const Slot& s = slots_[slot];
        if (s.inUse && s.owner == owner && s.stopRequested && !s.running) Finish(slot);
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
    // NaN too: in the heap it would compare as due never and hold up every wait behind it.
    if (!(seconds > kEpsilon)) {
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

bool Scheduler::WaitForSequence(std::uint32_t slot, SequenceHandle target, bool ownsTarget) {
    // Stopped while starting its child: stay suspended so that Resume ends it.
    if (slots_[slot].stopRequested) return true;
    if (!Valid(target.slot, target.generation) || target.slot == slot) return false;
    slots_[slot].waitingSlot = target.slot;
    slots_[slot].waitingGeneration = target.generation;
    slots_[slot].ownsWaited = ownsTarget;
    slots_[target.slot].awaited = true;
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
        // The predicate is moved out while it runs: it may start sequences, which can move
        // the slots (and a std::function inside them) in memory.
        std::function<bool()> predicate = std::move(slots_[p.slot].until);
        bool done = false;
        try {
            done = predicate && predicate();
        } catch (const std::exception& e) {
            log_.Error(CallGuard::Describe(e) + " (in a wait of " + Describe(slots_[p.slot]) + ")");
            Finish(p.slot);
            continue;
        }
        if (!Valid(p.slot, p.generation)) continue;  // the predicate stopped its sequence
        if (done) {
            Resume(p.slot);
        } else {
            slots_[p.slot].until = std::move(predicate);
            until_.push_back(p);
        }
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
