/*
 * Owns a scene's root objects, finds objects by name or slash path, counts them and passes whole
 * roots in and out. Names need not be unique, so a lookup returns the first match in root order.
 * Adding a root points its whole subtree at this scene.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

GameObject* Scene::FindPath(const std::string& path) const {
    std::string p = !path.empty() && path[0] == '/' ? path.substr(1) : path;
    auto slash = p.find('/');
    for (auto& r : roots_) {
        // Without a slash, substr(0, npos) is the whole text. A same-named root that lacks the
        // rest of the path does not end the search.
        if (r->name() != p.substr(0, slash)) continue;
        if (slash == std::string::npos) return r.get();
        if (GameObject* g = r->Find(p.substr(slash + 1))) return g;
    }
    return nullptr;
}

std::size_t Scene::ObjectCount() const {
    std::size_t n = 0;
    std::function<void(const GameObject&)> count = [&](const GameObject& g) {
        ++n;
        for (auto& c : g.children())
            count(*c);
    };
    for (auto& r : roots_)
        count(*r);
    return n;
}

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> go) {
    std::function<void(GameObject&)> setScene = [&](GameObject& g) {
        g.scene_ = this;
        for (auto& c : g.children_)
            setScene(*c);
    };
    setScene(*go);
    go->parent_ = nullptr;
    roots_.push_back(std::move(go));
    return *roots_.back();
}

// Null when go is not a root here. The object keeps its old scene_ until AddRoot sets another.
std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject& go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &go; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace engine
