#include "engine/scene/PathIndex.h"

#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

PathIndex::PathIndex(const Scene& scene) {
    std::string path;
    for (auto& root : scene.roots()) {
        path = root->name();
        Add(*root, path);
    }
}

void PathIndex::Add(GameObject& go, std::string& path) {
    // The first object of a path wins: an earlier root of the same name hides this one
    // wherever both hold the path, as FindPath tries roots in order.
    byPath_.emplace(path, &go);
    // Below a root, lookups take the first child of a name and never try its namesakes.
    std::unordered_set<std::string_view> seen;
    const std::size_t length = path.size();
    for (auto& child : go.children()) {
        if (!seen.insert(child->name()).second) continue;
        path.append("/").append(child->name());
        Add(*child, path);
        path.resize(length);
    }
}

GameObject* PathIndex::Find(std::string_view path) const {
    if (!path.empty() && path[0] == '/') path.remove_prefix(1);
    // Empty and "." steps below the root mean nothing to a child lookup: drop them.
    std::string key;
    key.reserve(path.size());
    bool first = true;
    while (true) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (first) {
            key.append(part);
            first = false;
        } else if (!part.empty() && part != ".") {
            key.append("/").append(part);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    auto it = byPath_.find(key);
    return it == byPath_.end() ? nullptr : it->second;
}

}  // namespace engine
