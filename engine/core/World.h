// The running game: scenes, objects and their lifecycle, the clock, sequences, delayed
// calls and messages. RunFrame carries out one frame in the engine's fixed order:
//   1 Start  2 fixed steps (FixedUpdate, systems, NextFixedStep waits)  3 input
//   4 Update, delayed calls, time waits, LateUpdate  5 render  6 end of frame
//   (EndOfFrame waits, removals, scene loads in the order requested).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/Value.h"
#include "engine/sequence/InvokeQueue.h"
#include "engine/sequence/Scheduler.h"

namespace engine {

class SceneManager;

class World {
  public:
    explicit World(const Registry& registry);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Registry& registry() const { return registry_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    InvokeQueue& invokes() { return invokes_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *sceneManager_; }

    // Services the kits provide (ads, store, audio device...), one per type.
    template <class S>
    void SetService(S* service) {
        services_[typeid(S)] = service;
    }
    template <class S>
    S* Service() const {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    // Systems may be added or removed from inside their own hooks (walked by index).
    void AddSystem(WorldSystem* system) { systems_.push_back(system); }
    void RemoveSystem(WorldSystem* system);

    // The scene new objects go to; created empty with the world.
    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    // Objects kept alive across scene loads.
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene: the old one is torn down, the new one comes alive.
    void AdoptScene(std::unique_ptr<Scene> scene);

    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Adds a built subtree (a template instance, a copy) under parent or as a root.
    GameObject& AddBuilt(std::unique_ptr<GameObject> go, GameObject* parent);
    void DontDestroyOnLoad(GameObject& go);

    // Marks for removal at the end of this frame (after `delay` seconds of game time);
    // the object stays usable for the rest of the step.
    void Destroy(GameObject& go, float delay = 0);
    void Destroy(Component& c, float delay = 0);

    // Active objects only, in scene order. Answers are kept until the hierarchy changes.
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // The first active and enabled component of that type, in scene order.
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachLive(
            [&](GameObject& g) {
                for (auto& c : g.components())
                    if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) {
                        found = t;
                        return false;
                    }
                return true;
            },
            false);
        return found;
    }
    // A path of names from a root ("Level1/HUD"); a leading '/' is allowed.
    GameObject* Find(const std::string& path, bool includeInactive = false) const;
    // The first active object, in scene order, named like the path's first name at any
    // depth, whose descendants along the rest of the path ("Parent/Child") are active too.
    // A leading '/' ties the first name to a root, as Find does.
    GameObject* FindActive(std::string_view nameOrPath) const;

    // Calls the operation on every component of the object that describes one. A message
    // nobody receives is logged as an error, unless the sender says a receiver is optional
    // (a request that only some objects answer).
    enum class Receiver { Required, Optional };
    void SendMessage(GameObject& go, const std::string& operation, const Value& arg = {},
                     Receiver receiver = Receiver::Required);
    // Calls one described operation by name on one component, guarded.
    bool CallOperation(Component& c, const std::string& operation, const Value& arg = {});

    void RunFrame(double realDt);
    // Tears every scene down (OnDisable, OnDestroy) while the services are still there.
    void Shutdown();
    // Scheduled removals and queued starts count as pending work for tests.
    std::size_t PendingStarts() const { return pendingStart_.size(); }

    // Lifecycle entry points used by GameObject and Behaviour.
    void OnAttached(Component& c);
    void OnActivated(GameObject& root);
    void OnDeactivated(GameObject& root);
    void OnEnabledChanged(Component& c, bool on);
    // Atomic: scenes are built on a loader thread too.
    std::uint64_t NextSerial() { return ++serial_; }
    // Anything that may change what a tag lookup finds: activity, tags, parents, sibling
    // order, objects added or removed. Atomic for the loader thread's objects too.
    void NoteHierarchyChange() { hierarchyVersion_.fetch_add(1, std::memory_order_relaxed); }

  private:
    void RunStarts();
    void Dispatch(int list, void (Component::*hook)());
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void Compact(int list);
    void BecameActive(Component& c);
    void BecameInactive(Component& c);
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);
    void ProcessDestroys();
    void FreePending();
    void ClearScene(Scene& scene);
    void InputPhase();
    void ForEachLive(const std::function<bool(GameObject&)>& visit, bool includeInactive) const;
    void CallInvoke(Behaviour& b, const std::string& operation);

    const Registry& registry_;
    Log log_;
    Time time_;
    Scheduler scheduler_;
    InvokeQueue invokes_;
    Input input_;
    Random random_;
    std::unique_ptr<SceneManager> sceneManager_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<WorldSystem*> systems_;

    std::vector<Ref<Component>> pendingStart_;
    struct StartKey {
        bool gone;
        int order;
        std::uint64_t serial;
        std::size_t at;
    };
    std::vector<StartKey> startKeys_;
    std::vector<Component*> lists_[3];
    bool dirty_[3] = {false, false, false};
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<GameObject>> pendingFree_;
    struct DelayedDestroy {
        double due;
        Ref<Object> target;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::atomic<std::uint64_t> serial_{0};
    std::atomic<std::uint64_t> hierarchyVersion_{0};
    // FindWithTag's answers while the hierarchy stays as it was.
    struct TagAnswer {
        Ref<GameObject> object;
        bool found = false;
    };
    mutable std::unordered_map<std::string, TagAnswer> tagAnswers_;
    mutable std::uint64_t tagAnswersVersion_ = ~std::uint64_t{0};
};

}  // namespace engine
