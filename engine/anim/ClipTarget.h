// What a clip track moves on a live object: the local position, rotation or scale of its
// transform, or the colour of its mesh renderer, sprite renderer, text mesh, image or text.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;

class ClipTarget {
  public:
    // The target under `root` ("" is root itself), or an empty target with `why` set when
    // the path names no object or the object has nothing with a colour.
    static ClipTarget Bind(GameObject& root, const std::string& path, ClipProperty property,
                           std::string* why);

    // False for an unbound target and once its object is gone.
    bool valid() const { return component_.Get() != nullptr; }
    ClipProperty property() const { return property_; }
    // The value now, in the form of a clip key's value.
    glm::vec4 Read() const;
    void Write(const glm::vec4& value) const;

  private:
    enum class Kind { Transform, Mesh, Sprite, TextMesh, Image, Text };

    glm::vec4* Color() const;

    Ref<Component> component_;
    ClipProperty property_ = ClipProperty::Position;
    Kind kind_ = Kind::Transform;
};

}  // namespace engine
