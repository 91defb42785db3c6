// Runs timed sequences. Waiting sequences sit in time queues (heaps) or short per-frame
// lists, never in a list scanned every frame; a step allocates nothing once the queues
// have grown to their working size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/sequence/Sequence.h"

namespace engine {

class Behaviour;
class Log;
class Time;

class Scheduler {
  public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence up to its first wait; `owner` may be null for engine-owned ones.
    SequenceHandle Start(Behaviour* owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAllOf(const Behaviour* owner);
    bool IsRunning(SequenceHandle handle) const;
    std::size_t ActiveCount() const { return active_; }

    // Frame phases (see World::RunFrame).
    void RunFixedStepWaiters();
    void RunTimeWaiters();
    void RunEndOfFrameWaiters();

    // Used by the awaitables.
    void WaitTime(std::uint32_t slot, double seconds, bool real);
    void WaitNextFrame(std::uint32_t slot);
    void WaitFixedStep(std::uint32_t slot);
    void WaitEndOfFrame(std::uint32_t slot);
    void WaitUntil(std::uint32_t slot, std::function<bool()> predicate);
    // False when `target` has already ended, so the caller goes on without suspending.
    bool WaitForSequence(std::uint32_t slot, SequenceHandle target, bool ownsTarget = false);
    SequenceHandle StartChild(std::uint32_t parentSlot, Sequence child);

  private:
    struct Slot {
        Sequence::Handle handle;
        Behaviour* owner = nullptr;
        std::uint32_t generation = 1;
        // The sequence this one waits for; the generation keeps a reused slot from
        // waking it, and any number of sequences may wait for the same one.
        std::uint32_t waitingSlot = kNone;
        std::uint32_t waitingGeneration = 0;
        bool awaited = false;     // someone waits for it: look for waiters when it ends
        bool ownsWaited = false;  // what it waits for is its own child: stopped with it
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
        std::function<bool()> until;
    };
    struct Timed {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Pending {
        std::uint32_t slot;
        std::uint32_t generation;
        std::int64_t frame;  // runs in a frame after this one
    };
    static constexpr std::uint32_t kNone = 0xffffffffu;

    std::uint32_t Allocate();
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void ResumeWaitersOf(std::uint32_t slot, std::uint32_t generation);
    bool Valid(std::uint32_t slot, std::uint32_t generation) const {
        return slot < slots_.size() && slots_[slot].inUse && slots_[slot].generation == generation;
    }
    void PushTimed(std::vector<Timed>& heap, double due, std::uint32_t slot);
    void RunHeap(std::vector<Timed>& heap, double now);
    void RunList(std::vector<Pending>& list, std::vector<Pending>& scratch);
    std::string Describe(const Slot& s) const;

    const Time& time_;
    Log& log_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Timed> scaled_;
    std::vector<Timed> real_;
    std::vector<Pending> nextFrame_, fixedStep_, endOfFrame_, until_;
    std::vector<Pending> scratch_, fixedScratch_, endScratch_, untilScratch_;
    std::uint64_t order_ = 0;
    std::size_t active_ = 0;
};

}  // namespace engine
