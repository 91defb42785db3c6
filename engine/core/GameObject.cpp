/*
 * Keeps the object tree and reports its changes to the world. Parents own their children and
 * scenes own the roots, so moving an object means detaching its unique_ptr and handing it on.
 * SetActive and SetParent compare activeInHierarchy before and after, and call the world only when
 * the result differs and the scene is live.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/IndexError.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassInfo.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : Object(Kind::GameObject), world_(&world), name_(std::move(name)) {
    // The Transform is the first component, so the destructor's last-added-first order removes it
    // last.
    transform_ = static_cast<Transform*>(
        Attach(std::make_unique<Transform>(), world.registry().Find(typeid(Transform)), kHookNone));
}

GameObject::~GameObject() {
    // Children first, then components last-added first: references fail cleanly.
    children_.clear();
    while (!components_.empty())
        components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::setTag(std::string t) {
    tag_ = std::move(t);
    world_->NoteHierarchyChange();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    world_->NoteHierarchyChange();
    // Taken before the flag changes. Under an inactive parent both readings are false, so neither
    // callback runs.
    bool wasActive = activeInHierarchy();
    activeSelf_ = on;
    bool live = scene_ && scene_->live();
    if (!live) return;
    bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive) world_->OnActivated(*this);
    if (wasActive && !nowActive) world_->OnDeactivated(*this);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* g = parent_; g; g = g->parent_)
        path = g->name_ + "/" + path;
    return path;
}

GameObject& GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw IndexError("Transform child out of bounds: index " + std::to_string(index) + " of " +
                         std::to_string(childCount()) + " under '" + Path() + "'");
    return *children_[static_cast<std::size_t>(index)];
}

// Walks down one name at a time. Empty parts and "." are skipped, so "a//b" equals "a/b" and an
// empty path gives this object. Among children of the same name the first is taken, with no return
// to the others if the rest of the path fails there.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* g = this;
    while (!path.empty() && g) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (auto& c : g->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        g = next;
    }
    return const_cast<GameObject*>(g);
}

int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = GetSiblingIndex();
    if (from < 0) return;
    world_->NoteHierarchyChange();
    // The target is the final position, counted after the removal: moving A to 2 in A, B, C gives
    // B, C, A. The clamp turns the huge index of SetAsLastSibling into the last place.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
}

// The caller receives ownership; dropping the result would destroy the object. For a child, scene_
// stays as it was, and SetParent relies on that when it makes the child a root.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
        parent_ = nullptr;
        return owned;
    }
    return scene_ ? scene_->RemoveRoot(*this) : nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) return;  // would make a cycle
    world_->NoteHierarchyChange();
    bool wasActive = activeInHierarchy();
    // Read before the detach, because the world pose depends on the old parent.
    glm::vec3 pos = transform_->position();
    glm::quat rot = transform_->rotation();
    std::unique_ptr<GameObject> owned = DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(owned));
        // The whole subtree takes the new parent's scene, since each object stores its own
        // pointer. A std::function lets the lambda call itself.
        std::function<void(GameObject&)> setScene = [&](GameObject& g) {
            g.scene_ = newParent->scene_;
            for (auto& c : g.children_)
                setScene(*c);
        };
        setScene(*this);
    } else {
        // A root of its own scene: a child of a persistent root stays persistent.
        (scene_ ? *scene_ : world_->activeScene()).AddRoot(std::move(owned));
    }
    if (worldPositionStays) transform_->SetPositionAndRotation(pos, rot);
    // Uses the scene after the move. An active object put under an inactive parent in a live scene
    // goes from true to false and is deactivated.
    bool live = scene_ && scene_->live();
    bool nowActive = activeInHierarchy();
    if (live && !wasActive && nowActive) world_->OnActivated(*this);
    if (live && wasActive && !nowActive) world_->OnDeactivated(*this);
}

// Without a given info, the registry is searched by the component's dynamic type. The hooks
// argument counts only if that finds nothing; otherwise the info's own mask is used.
Component* GameObject::Attach(std::unique_ptr<Component> c, const ClassInfo* info,
                              std::uint8_t hooks) {
    Component& component = *c;
    if (!info) info = world_->registry().Find(typeid(component));
    c->gameObject_ = this;
    c->classInfo_ = info;
    c->hooks_ = info ? info->hooks : hooks;
    c->executionOrder_ = info ? info->executionOrder : 0;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Comes last, so the world sees a component with its owner, hooks and order set and already in
    // the list.
    world_->OnAttached(*raw);
    return raw;
}

Component* GameObject::AddComponent(const ClassInfo& info) {
    return Attach(info.create(), &info, info.hooks);
}

}  // namespace engine
