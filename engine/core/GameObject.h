// A named node of a scene: tag, own active flag, ordered children (sibling order matters
// to the game), a Transform and a list of components. Owned by its scene or its parent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;
class ClassInfo;

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    // "Level1/HUD/TimeText": names from the scene root.
    std::string Path() const;

    int childCount() const { return static_cast<int>(children_.size()); }
    // Raises IndexError for an index outside the children.
    GameObject& GetChild(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // A descendant by relative path ("Canvas/TimeText"), or null.
    GameObject* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Moves this object under `parent` (null: to the scene root), keeping its world pose.
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    template <class T>
    T* AddComponent();
    Component* AddComponent(const ClassInfo& info);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyMarked() const { return destroyMarked_; }

  private:
    friend class World;
    friend class Scene;
    friend class SceneBuilder;
    Component* Attach(std::unique_ptr<Component> c, const ClassInfo* info, std::uint8_t hooks);
    std::unique_ptr<GameObject> DetachFromParent();

    World* world_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyMarked_ = false;
    bool freeMarked_ = false;  // torn down, waiting for the world's sweep
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine

#include "engine/core/GameObject.inl"
