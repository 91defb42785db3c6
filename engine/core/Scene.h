// A loaded scene: its name and root objects, in order. A scene being built off the main
// thread is not live: nothing in it gets lifecycle calls until the world adopts it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool live() const { return live_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindRoot(const std::string& name) const;
    // A descendant by path from the roots ("Level1/HUD/TimeText"), active or not.
    GameObject* FindPath(const std::string& path) const;
    std::size_t ObjectCount() const;
    // The scene file's "fillWindow": drawn over the whole window instead of the game's
    // 16:9 (or 9:16) area with bars.
    bool fillsWindow() const { return fillsWindow_; }
    void SetFillsWindow(bool on) { fillsWindow_ = on; }

    GameObject& AddRoot(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> RemoveRoot(GameObject& go);

  private:
    friend class World;
    friend class GameObject;
    std::string name_;
    bool live_ = false;
    bool fillsWindow_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
