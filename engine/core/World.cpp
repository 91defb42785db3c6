/*
 * Drives the lives of objects and components: places them in scenes, makes their lifecycle calls,
 * runs the phases of a frame and removes what was destroyed. A component passes from Awake to
 * OnEnable to Start, and joins the per-frame lists after Start. Hooks may create, disable or
 * destroy objects at almost any point, so walks work on snapshots of Refs or by index, and state
 * flags are set before the hook they guard. Removing an object has two stages: hooks run and the
 * subtree is marked, then FreePending releases the memory in one sweep.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/CallGuard.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {
// Indexed by the enum below, as are lists_, dirty_ and a component's slots_; the three must keep
// the same order.
constexpr std::uint8_t kListBits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
enum { kUpdate = 0, kFixed = 1, kLate = 2 };

// The class description knows whether a component is a behaviour: a dynamic_cast per
// component was a third of the cost of removing objects. Undescribed classes (some tests'
// own) still take the cast.
Behaviour* AsBehaviour(Component* c) {
    // The static_cast relies on isBehaviour being true for Behaviour subclasses alone.
    if (const ClassInfo* info = c->classInfo())
        return info->isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
    return dynamic_cast<Behaviour*>(c);
}

std::string Where(const Component& c, const char* hook) {
    return std::string(hook) + " of " + c.ClassName() + " on '" + c.gameObject().Path() + "'";
}

// Pre-order walk of the objects under `root` that are active in the hierarchy, taking
// root as active; components are collected first so that hooks may change the tree.
void CollectActive(GameObject& root, std::vector<Ref<Component>>& out) {
    for (auto& c : root.components())
        out.emplace_back(c.get());
    for (auto& child : root.children())
        if (child->activeSelf()) CollectActive(*child, out);
}
}  // namespace

World::World(const Registry& registry)
    : registry_(registry),
      scheduler_(time_, log_),
      invokes_(time_, [this](Behaviour& b, const std::string& op) { CallInvoke(b, op); }),
      sceneManager_(std::make_unique<SceneManager>(*this)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("Untitled")) {
    // Both scenes are live from the start; otherwise AddBuilt would put objects in them without
    // calling Awake.
    persistent_->live_ = true;
    active_->live_ = true;
}

World::~World() {
    // A background build uses the world (registry, object serials): let it finish first.
    sceneManager_->WaitForBuilds();
    Shutdown();
}

// Systems are told first, while the objects still exist. The persistent scene goes last, so
// OnDestroy hooks of the active scene can still reach its objects.
void World::Shutdown() {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnShutdown();
    ClearScene(*active_);
    ClearScene(*persistent_);
}

void World::RemoveSystem(WorldSystem* system) {
    std::erase(systems_, system);
}

GameObject& World::CreateGameObject(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    return AddBuilt(std::move(go), parent);
}

// Takes ownership of a finished subtree and links it under parent, or as a root of the active
// scene when parent is null.
GameObject& World::AddBuilt(std::unique_ptr<GameObject> go, GameObject* parent) {
    NoteHierarchyChange();
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        // The subtree may have been built without a scene or for another one; each object must
        // name the parent's scene, since the liveness checks read scene_.
        std::function<void(GameObject&)> setScene = [&](GameObject& g) {
            g.scene_ = parent->scene_;
            for (auto& c : g.children_)
                setScene(*c);
        };
        setScene(*raw);
        parent->children_.push_back(std::move(go));
    } else {
        active_->AddRoot(std::move(go));
    }
    // Comes after linking, so that Awake sees the final parent and scene. In a scene that is not
    // live nothing is called here; AdoptScene does it later.
    if (raw->scene_ && raw->scene_->live_ && raw->activeInHierarchy()) OnActivated(*raw);
    return *raw;
}

void World::DontDestroyOnLoad(GameObject& go) {
    if (go.parent_) {
        log_.Warning("DontDestroyOnLoad only works for root GameObjects: '" + go.Path() + "'");
        return;
    }
    if (go.scene_ == persistent_.get() || !go.scene_) return;
    NoteHierarchyChange();
    // Ownership moves from one scene to the other without OnDisable or OnDestroy, and AddRoot
    // updates scene_ throughout the subtree.
    persistent_->AddRoot(go.scene_->RemoveRoot(go));
}

void World::AdoptScene(std::unique_ptr<Scene> scene) {
    // The old scene is torn down while it is still active_, so its OnDestroy hooks can look up
    // their neighbours.
    ClearScene(*active_);
    NoteHierarchyChange();
    active_ = std::move(scene);
    // Set before the walk, because AddBuilt tests it. A root added by an Awake is therefore
    // activated at once and met again by the loop, where awoken_ and live_ keep its hooks from
    // running twice.
    active_->live_ = true;
    // Roots are walked by index: an Awake may add roots to the new scene.
    for (std::size_t i = 0; i < active_->roots_.size(); ++i) {
        GameObject& root = *active_->roots_[i];
        if (root.activeSelf()) OnActivated(root);
    }
}

void World::ClearScene(Scene& scene) {
    // OnDestroy may make new roots in the scene being cleared: go round again, a bounded
    // number of times, then drop what is left without hooks.
    for (int round = 0; !scene.roots_.empty(); ++round) {
        // Rounds 0 to 15 run the hooks; a scene that still has roots after those sixteen is
        // emptied by force.
        if (round == 16) {
            log_.Warning("objects kept making objects while their scene was torn down");
            scene.roots_.clear();
            break;
        }
        // Last added goes first. Refs are needed because the hooks of one root may get another one
        // freed.
        std::vector<Ref<GameObject>> roots;
        for (auto it = scene.roots_.rbegin(); it != scene.roots_.rend(); ++it)
            roots.emplace_back(it->get());
        for (auto& r : roots)
            if (GameObject* go = r.Get(); go && !go->freeMarked_) DestroyNow(*go);
        // DestroyNow only marks the roots. Without this sweep roots_ would never shrink and each
        // teardown would run into the round limit.
        FreePending();
    }
}

// ---- lifecycle ------------------------------------------------------------------------

void World::OnAttached(Component& c) {
    // Serials follow the order of attachment and break ties between equal execution orders in
    // RunStarts.
    c.serial_ = NextSerial();
    GameObject& go = c.gameObject();
    if (go.scene_ && go.scene_->live_ && go.activeInHierarchy()) BecameActive(c);
}

void World::OnActivated(GameObject& root) {
    std::vector<Ref<Component>> comps;
    CollectActive(root, comps);
    // Each component is checked again at its turn, since an earlier Awake may have freed it or
    // switched its branch off.
    for (auto& ref : comps)
        if (Component* c = ref.Get(); c && c->gameObject().activeInHierarchy()) BecameActive(*c);
}

void World::OnDeactivated(GameObject& root) {
    std::vector<Ref<Component>> comps;
    CollectActive(root, comps);
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        BecameInactive(*c);
        // Deactivating an object stops the sequences of all its behaviours, enabled or not.
        if (auto* b = AsBehaviour(c)) scheduler_.StopAllOf(b);
    }
}

void World::OnEnabledChanged(Component& c, bool on) {
    GameObject& go = c.gameObject();
    // Under an inactive object or in a scene that is not live the change causes no calls;
    // BecameActive reads the enabled flag when the object is activated later.
    if (!go.scene_ || !go.scene_->live_ || !go.activeInHierarchy()) return;
    if (on)
        BecameActive(c);
    else
        BecameInactive(c);
}

void World::BecameActive(Component& c) {
    if (!c.awoken_) {
        // Set before the call, so that an Awake which toggles its own component or object does not
        // run a second time.
        c.awoken_ = true;
        CallGuard::Run(
            log_, [&] { return Where(c, "Awake"); }, [&] { c.Awake(); });
        // Awake may have switched the object off again.
        if (!c.gameObject().activeInHierarchy()) return;
    }
    // live_ means OnEnable has run without a matching OnDisable. It can already be set here if
    // Awake itself caused the activation; a disabled component stops here with only its Awake
    // done.
    if (c.live_ || !c.IsEnabledFlag()) return;
    c.live_ = true;
    CallGuard::Run(
        log_, [&] { return Where(c, "OnEnable"); }, [&] { c.OnEnable(); });
    // OnEnable may have disabled the component, in which case BecameInactive has already done the
    // cleanup.
    if (!c.live_) return;
    // Update hooks must not run before Start. A component enabled again rejoins the lists
    // directly, while a new one waits in pendingStart_, and startQueued_ keeps it from being
    // queued twice if it is toggled meanwhile.
    if (c.started_) {
        AddToLists(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
}

void World::BecameInactive(Component& c) {
    if (!c.live_) return;
    // Cleared before OnDisable, so that a nested disable returns at once; leaving the lists first
    // also keeps a walk in progress from reaching the component.
    c.live_ = false;
    RemoveFromLists(c);
    CallGuard::Run(
        log_, [&] { return Where(c, "OnDisable"); }, [&] { c.OnDisable(); });
}

void World::RunStarts() {
    // Components queued by a Start land in the emptied pendingStart_ and form another batch, so
    // they start within this same call.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        // Sorted by keys taken once: comparing through the references reached every
        // component at each comparison. Serials are unique, so the order is total; the
        // components already gone start never and go last.
        using Key = StartKey;
        // Both buffers are kept for the next batch: freeing buffers this large makes glibc
        // sweep its free lists whole, a tenth of the cost of removing thousands of objects.
        std::vector<Key> keys;
        keys.swap(startKeys_);
        keys.clear();
        keys.reserve(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const Component* c = batch[i].Get();
            // Execution order outranks age: order -10 with serial 9 starts before order 0 with
            // serial 5.
            keys.push_back({c == nullptr, c ? c->executionOrder_ : 0, c ? c->serial_ : 0, i});
        }
        const auto before = [](const Key& a, const Key& b) {
            if (a.gone != b.gone) return b.gone;
            if (a.order != b.order) return a.order < b.order;
            if (a.serial != b.serial) return a.serial < b.serial;
            return a.at < b.at;
        };
        // Mostly in creation order already: one class order, made one after the other.
        if (!std::is_sorted(keys.begin(), keys.end(), before))
            std::sort(keys.begin(), keys.end(), before);
        for (const Key& key : keys) {
            Ref<Component>& ref = batch[key.at];
            Component* c = ref.Get();
            // The reference is read again because an earlier Start in the batch may have destroyed
            // this component.
            if (!c) continue;
            // Cleared even when the component is skipped below: one disabled before its Start has
            // to be able to queue again when it is enabled.
            c->startQueued_ = false;
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            CallGuard::Run(
                log_, [&] { return Where(*c, "Start"); }, [&] { c->Start(); });
            // Start may have destroyed or disabled the component; only one that is still live gets
            // updates.
            if (ref && c->live_) AddToLists(*c);
        }
        batch.clear();
        // The buffer is handed back only when nothing was queued meanwhile. Swapping a filled
        // queue into batch would lose its entries when batch goes out of scope.
        if (pendingStart_.empty()) pendingStart_.swap(batch);
        startKeys_.swap(keys);
    }
}

// slots_ holds the component's index in each list, or a negative number when it is absent. That
// makes a repeated add do nothing and lets removal find the entry without a search.
void World::AddToLists(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (!(c.hooks_ & kListBits[k]) || c.slots_[k] >= 0) continue;
        c.slots_[k] = static_cast<int>(lists_[k].size());
        lists_[k].push_back(&c);
    }
}

void World::RemoveFromLists(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.slots_[k] < 0) continue;
        // A tombstone: lists are never shifted while they are walked.
        lists_[k][static_cast<std::size_t>(c.slots_[k])] = nullptr;
        c.slots_[k] = -1;
        dirty_[k] = true;
    }
}

// Closes the gaps left by removals and keeps the order: [A, null, C] becomes [A, C], and C's slot
// goes from 2 to 1. The slot must follow the move, or a later removal would blank another
// component's entry. Must not run while the list is being walked.
void World::Compact(int k) {
    if (!dirty_[k]) return;
    auto& list = lists_[k];
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[out] = list[i];
        list[out]->slots_[k] = static_cast<int>(out);
        ++out;
    }
    list.resize(out);
    dirty_[k] = false;
}

void World::Dispatch(int k, void (Component::*hook)()) {
    auto& list = lists_[k];
    const std::size_t n = list.size();  // newcomers wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        // Read by index each time: a hook may append to the list and make it reallocate, and a
        // component removed by an earlier hook reads as null.
        Component* c = list[i];
        if (!c) continue;
        const char* name = k == kUpdate ? "Update" : k == kFixed ? "FixedUpdate" : "LateUpdate";
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            log_.Error(CallGuard::Describe(e) + " (in " + Where(*c, name) + ")");
        } catch (...) {
            // As CallGuard does: whatever is thrown ends this call only, not the frame.
            log_.Error("Unknown error (in " + Where(*c, name) + ")");
        }
    }
    Compact(k);
}

// ---- the frame ------------------------------------------------------------------------

void World::RunFrame(double realDt) {
    // The clock moves first, because the log stamp, the due times and the waits of this frame all
    // read it.
    time_.BeginFrame(realDt);
    input_.BeginFrame();
    log_.SetStamp(time_.frameCount(), time_.time());

    // Components waiting since the last frame start before any update phase, so their first
    // FixedUpdate and Update can come in this frame. One created during Update waits for the next
    // frame's call.
    RunStarts();

    // May run several times or not at all: with the default step of 0.02, a first frame of 0.05 s
    // takes two steps and carries 0.01 over to the next.
    while (time_.TakeFixedStep()) {
        // While this is set, deltaTime() gives the fixed step; it must be cleared again before
        // Update, which expects the frame's own length.
        time_.SetInFixedStep(true);
        Dispatch(kFixed, &Component::FixedUpdate);
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->FixedStep();
        scheduler_.RunFixedStepWaiters();
        time_.SetInFixedStep(false);
    }

    // Input handlers run before Update, so Update already sees their effects in the same frame.
    InputPhase();

    Dispatch(kUpdate, &Component::Update);
    invokes_.RunDue();
    scheduler_.RunTimeWaiters();
    Dispatch(kLate, &Component::LateUpdate);

    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->Render();

    scheduler_.RunEndOfFrameWaiters();
    // Removal waits until rendering and the end-of-frame waiters are done, so an object destroyed
    // in Update lasts out the frame. Scene requests come last, when no list is being walked.
    ProcessDestroys();
    sceneManager_->ProcessRequests();
}

void World::InputPhase() {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->InputPhase();
    for (auto& ref : input_.TakeTouches()) {
        GameObject* go = ref.Get();
        if (!go || !go->activeInHierarchy()) continue;
        // A snapshot, because OnMouseDown may add or remove components of the object whose list
        // this is.
        std::vector<Ref<Component>> comps;
        for (auto& c : go->components())
            comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled())
                CallGuard::Run(
                    log_, [&] { return Where(*c, "OnMouseDown"); }, [&] { c->OnMouseDown(); });
    }
    for (auto& ref : input_.TakePresses()) {
        GameObject* go = ref.Get();
        if (!go) continue;
        if (auto* button = go->GetComponent<Button>())
            button->Press();
        else
            log_.Warning("No button to press on '" + go->Path() + "'");
    }
}

// ---- removal --------------------------------------------------------------------------

void World::Destroy(GameObject& go, float delay) {
    if (delay > 0) {
        // FromFloat turns 0.1f into 0.1, so the due time has no float error. The target is not
        // marked yet: an immediate Destroy can still come first, and the Ref then reads as empty
        // when the delay ends.
        delayedDestroys_.push_back({time_.time() + Time::FromFloat(delay), Ref<Object>(&go)});
        return;
    }
    // The mark keeps an object destroyed twice in one frame from being queued twice.
    if (go.destroyMarked_) return;
    go.destroyMarked_ = true;
    destroyQueue_.emplace_back(&go);
}

void World::Destroy(Component& c, float delay) {
    // Transform code takes the transform of a parent object without checking, so an object must
    // keep its own for life.
    if (&c == &c.gameObject().transform()) {
        log_.Error("Can't remove Transform: remove the object '" + c.gameObject().Path() +
                   "' instead");
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({time_.time() + Time::FromFloat(delay), Ref<Object>(&c)});
        return;
    }
    if (c.destroyMarked_) return;
    c.destroyMarked_ = true;
    destroyQueue_.emplace_back(&c);
}

void World::ProcessDestroys() {
    const double now = time_.time();
    // The index moves on only when nothing was erased, since erasing shifts the next entry into
    // place i.
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        // The tolerance lets an entry fire on its proper frame when the summed frame lengths fall
        // just short of the due time.
        if (delayedDestroys_[i].due <= now + 1e-9) {
            // Taken out before the entry is erased. Destroy without a delay puts the target on
            // destroyQueue_, which is emptied below, so it goes in this same pass.
            Object* target = delayedDestroys_[i].target.Get();
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            if (target && target->kind() == Object::Kind::GameObject)
                Destroy(*static_cast<GameObject*>(target));
            else if (target && target->kind() == Object::Kind::Component)
                Destroy(*static_cast<Component*>(target));
        } else {
            ++i;
        }
    }
    // OnDestroy may remove more objects; those go in this same pass.
    while (!destroyQueue_.empty()) {
        // The queue is swapped out first, as hooks append to destroyQueue_ during the walk and
        // would invalidate its iterators.
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& ref : queue) {
            Object* target = ref.Get();
            if (!target) continue;
            if (target->kind() == Object::Kind::GameObject)
                DestroyNow(*static_cast<GameObject*>(target));
            else if (target->kind() == Object::Kind::Component)
                DestroyNow(*static_cast<Component*>(target));
        }
        queue.clear();
        if (destroyQueue_.empty()) destroyQueue_.swap(queue);
    }
    FreePending();
}

void World::DestroyNow(GameObject& go) {
    // Already handled, for example as a child of an object removed earlier in the pass.
    if (go.freeMarked_) return;
    Ref<GameObject> self(&go);
    // Deactivation comes first, so live components get OnDisable before OnDestroy.
    if (go.scene_ && go.scene_->live_ && go.activeInHierarchy()) OnDeactivated(go);
    if (!self) return;
    // OnDestroy for every awoken component of the subtree, deepest last.
    std::vector<Ref<Component>> comps;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        for (auto& c : g.components())
            comps.emplace_back(c.get());
        for (auto& child : g.children())
            collect(*child);
    };
    collect(go);
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        RemoveFromLists(*c);
        if (auto* b = AsBehaviour(c)) {
            scheduler_.StopAllOf(b);
            invokes_.Cancel(*b);
        }
        // A component that never had its Awake gets no OnDestroy either.
        if (c->awoken_)
            CallGuard::Run(
                log_, [&] { return Where(*c, "OnDestroy"); }, [&] { c->OnDestroy(); });
    }
    if (!self) return;
    // Freed in one sweep after the removal pass: erasing each object from its list on its
    // own would make removing many siblings quadratic.
    // The whole subtree goes with it: a child queued for removal on its own is skipped.
    NoteHierarchyChange();
    // Until the sweep the marked objects are still allocated, and ForEachLive passes over them by
    // this flag.
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.freeMarked_ = true;
        for (auto& child : g.children())
            mark(*child);
    };
    mark(go);
    // Only the top of the subtree is listed; its descendants are owned through children_ and go
    // with it.
    pendingFree_.push_back(self);
}

void World::FreePending() {
    if (pendingFree_.empty()) return;
    std::vector<Ref<GameObject>> marked;
    // Swapped out so that removals requested while objects are being freed collect in a fresh
    // list.
    marked.swap(pendingFree_);
    std::vector<GameObject*> parents;
    std::vector<Scene*> scenes;
    std::function<void(GameObject&)> quiet = [&](GameObject& g) {
        // Sequences and calls started by OnDestroy hooks of the subtree must not outlive it.
        for (auto& c : g.components())
            if (auto* b = AsBehaviour(c.get())) {
                scheduler_.StopAllOf(b);
                invokes_.Cancel(*b);
            }
        for (auto& child : g.children())
            quiet(*child);
    };
    for (auto& ref : marked) {
        GameObject* go = ref.Get();
        if (!go) continue;
        quiet(*go);
        // An object without a parent is a root, so its owner is the scene's list instead.
        if (go->parent_)
            parents.push_back(go->parent_);
        else if (go->scene_)
            scenes.push_back(go->scene_);
    }
    // Duplicates are dropped so that each owner's list is swept once: removing 1000 children of
    // one parent costs a single pass over its children.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    std::sort(scenes.begin(), scenes.end());
    scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
    // Children lists first, while their parents still exist; a parent freed by an earlier
    // sweep reads as empty through its Ref.
    std::vector<Ref<GameObject>> parentRefs(parents.begin(), parents.end());
    auto marked_ = [](const std::unique_ptr<GameObject>& g) { return g->freeMarked_; };
    for (auto& p : parentRefs)
        if (GameObject* parent = p.Get()) std::erase_if(parent->children_, marked_);
    for (Scene* s : scenes)
        std::erase_if(s->roots_, marked_);
    marked.clear();
    if (pendingFree_.empty()) pendingFree_.swap(marked);
}

// Unlike the object form, this frees the component immediately, by erasing it from its object's
// list.
void World::DestroyNow(Component& c) {
    if (c.live_) BecameInactive(c);
    RemoveFromLists(c);
    if (auto* b = AsBehaviour(&c)) {
        scheduler_.StopAllOf(b);
        invokes_.Cancel(*b);
    }
    Ref<Component> self(&c);
    if (c.awoken_)
        CallGuard::Run(
            log_, [&] { return Where(c, "OnDestroy"); }, [&] { c.OnDestroy(); });
    // OnDestroy may itself have led to this component being freed, and then c must not be touched.
    if (!self) return;
    // Sequences and calls started by OnDestroy must not outlive the component.
    if (auto* b = AsBehaviour(&c)) {
        scheduler_.StopAllOf(b);
        invokes_.Cancel(*b);
    }
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    // Erasing the owning pointer deletes c, so nothing after this may use it.
    if (it != list.end()) list.erase(it);
}

// ---- lookups and messages -------------------------------------------------------------

void World::ForEachLive(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& g) {
        // Returning true skips this branch and goes on with its siblings; false from visit ends
        // the whole walk. An inactive object hides its descendants too, because the walk does not
        // enter it.
        if (g.freeMarked_ || (!includeInactive && !g.activeSelf())) return true;
        if (!visit(g)) return false;
        for (auto& child : g.children())
            if (!walk(*child)) return false;
        return true;
    };
    // The active scene is searched first, so its match wins over one in the persistent scene.
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (auto& root : s->roots())
            if (!walk(*root)) return;
}

// Answers are cached per tag, misses included, until the hierarchy version moves. They depend on
// tags, active flags and tree order, so a change to any of these has to move the version.
GameObject* World::FindWithTag(const std::string& tag) const {
    // Components that look their target up every frame (an arrow toward the checkpoint)
    // made this walk of the whole scene a tenth of a level's frame.
    const std::uint64_t version = hierarchyVersion_.load(std::memory_order_relaxed);
    // One change can alter the answer for any tag, so the whole cache goes.
    if (version != tagAnswersVersion_) {
        tagAnswers_.clear();
        tagAnswersVersion_ = version;
    }
    // A fresh entry still has to be looked up. An old one with found false is a remembered miss
    // and returns null without a walk.
    auto [it, fresh] = tagAnswers_.try_emplace(tag);
    // An answer that is gone (freed some way that did not say so) is looked up again.
    if (!fresh && (!it->second.found || it->second.object)) return it->second.object.Get();
    GameObject* found = nullptr;
    ForEachLive(
        [&](GameObject& g) {
            if (g.tag() != tag) return true;
            found = &g;
            return false;
        },
        false);
    // The found flag tells a remembered miss from an object that has since been freed; both read
    // as an empty Ref.
    it->second = {found, found != nullptr};
    return found;
}

// Walks the scenes on every call, without the cache. The pointers are plain ones and must not be
// kept beyond the objects' removal.
std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    ForEachLive(
        [&](GameObject& g) {
            if (g.tag() == tag) out.push_back(&g);
            return true;
        },
        false);
    return out;
}

GameObject* World::Find(const std::string& path, bool includeInactive) const {
    // "/Level1/HUD" and "Level1/HUD" mean the same here: first is "Level1" and the rest, "HUD", is
    // looked up below that root.
    std::string p = !path.empty() && path[0] == '/' ? path.substr(1) : path;
    auto slash = p.find('/');
    std::string first = p.substr(0, slash);
    for (const Scene* s : {active_.get(), persistent_.get()}) {
        for (auto& root : s->roots()) {
            if (root->name() != first || root->freeMarked_) continue;
            if (!includeInactive && !root->activeSelf()) continue;
            GameObject* g =
                slash == std::string::npos ? root.get() : root->Find(p.substr(slash + 1));
            // An active root says nothing about the objects between it and the target, so the
            // whole chain is checked. A failed match moves on to the next root of that name.
            if (g && (includeInactive || g->activeInHierarchy())) return g;
        }
    }
    return nullptr;
}

GameObject* World::FindActive(std::string_view nameOrPath) const {
    // A leading slash ties the path to the roots. Without one the first name may match at any
    // depth: "HUD/TimeText" finds a HUD anywhere and then looks below it.
    if (!nameOrPath.empty() && nameOrPath[0] == '/') return Find(std::string(nameOrPath));
    const auto slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    // Empty for a plain name and also for "HUD/", so both give the object itself.
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    if (first.empty()) return nullptr;
    GameObject* found = nullptr;
    ForEachLive(
        [&](GameObject& g) {
            if (g.name() != first) return true;
            GameObject* target = rest.empty() ? &g : g.Find(rest);
            // A HUD without an active target does not end the search; another object of that name
            // may have one.
            if (!target || !target->activeInHierarchy()) return true;
            found = target;
            return false;
        },
        false);
    return found;
}

// The result says whether the class has the operation, not whether it succeeded: an error thrown
// inside is caught by CallGuard and still gives true.
bool World::CallOperation(Component& c, const std::string& operation, const Value& arg) {
    const ClassInfo* info = c.classInfo();
    const OpInfo* op = info ? info->FindOp(operation) : nullptr;
    if (!op) return false;
    CallGuard::Run(
        log_,
        [&] { return c.ClassName() + "." + operation + " on '" + c.gameObject().Path() + "'"; },
        [&] { op->call(c, arg); });
    return true;
}

void World::SendMessage(GameObject& go, const std::string& operation, const Value& arg,
                        Receiver receiver) {
    bool received = false;
    // An inactive object receives nothing, which counts as having no receiver and is logged when
    // one is required.
    if (go.activeInHierarchy()) {
        std::vector<Ref<Component>> comps;
        for (auto& c : go.components())
            comps.emplace_back(c.get());
        // The message goes to all components that have the operation, not just the first, since |=
        // evaluates the call even when received is already true.
        for (auto& ref : comps)
            if (Component* c = ref.Get()) received |= CallOperation(*c, operation, arg);
    }
    if (!received && receiver == Receiver::Required)
        log_.Error("SendMessage " + operation + " has no receiver! (object '" + go.Path() + "')");
}

// Handed to invokes_ by the constructor as its way of calling. The name is resolved here, so a
// class without such an operation shows up as a log error.
void World::CallInvoke(Behaviour& b, const std::string& operation) {
    if (!CallOperation(b, operation))
        log_.Error("Trying to Invoke method: " + b.ClassName() + "." + operation +
                   " couldn't be called.");
}

}  // namespace engine
