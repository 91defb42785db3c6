// Every object of a scene by its path, so that the references of a scene being built
// resolve in constant time each; a scan of the roots per reference made building grow
// with the square of the scene's size. Finds what Scene::FindPath finds, and is valid
// only while nothing is added, removed or renamed.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GameObject;
class Scene;

class PathIndex {
  public:
    explicit PathIndex(const Scene& scene);

    GameObject* Find(std::string_view path) const;

  private:
    void Add(GameObject& go, std::string& path);

    std::unordered_map<std::string, GameObject*> byPath_;
};

}  // namespace engine
