// A piece of behaviour or data attached to a GameObject. Lifecycle hooks are virtual and
// empty; a class overrides only those it uses, and the world calls Update-style hooks
// only for classes that override them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class ClassInfo;
class Collider;

// Which per-frame hooks a class overrides; worked out at compile time.
enum HookMask : std::uint8_t {
    kHookNone = 0,
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
};

class Component : public Object {
  public:
    Component() : Object(Kind::Component) {}
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
    // Null for classes that were never described (some test-only classes).
    const ClassInfo* classInfo() const { return classInfo_; }
    std::string ClassName() const;

    template <class T>
    T* GetComponent() const;

    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    virtual bool IsEnabledFlag() const { return true; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A touch (or click) on this object's collider.
    virtual void OnMouseDown() {}
    // Trigger overlaps, delivered after each physics step to both objects (docs/physics.md).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Log shorthands: the game writes its diagnostic lines through these.
    void print(const std::string& text) const;

  private:
    friend class World;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    std::uint64_t serial_ = 0;
    int executionOrder_ = 0;
    std::uint8_t hooks_ = kHookNone;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool destroyMarked_ = false;
    int slots_[3] = {-1, -1, -1};  // positions in the world's update lists
};

}  // namespace engine
