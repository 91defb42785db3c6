// A component that can be switched on and off and that runs timed sequences, delayed
// calls by name and (through the world) receives messages. Game classes derive from it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/sequence/Awaitables.h"

namespace engine {

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool IsEnabledFlag() const override { return enabled_; }

    // Runs the sequence at once up to its first wait; the handle stops it.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Calls the operation of that name (a described operation with no argument) later.
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(const std::string& operation);
    bool IsInvoking(const std::string& operation) const;

  private:
    friend class World;
    friend class Scheduler;
    friend class SceneBuilder;
    bool enabled_ = true;
    std::vector<std::uint32_t> sequenceSlots_;  // kept by the scheduler
};

}  // namespace engine
