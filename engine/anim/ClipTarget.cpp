/*
 * Connects a clip track to the component it moves and carries values to and from it as vec4. Bind
 * picks the component once and notes its kind; Read and Write look the reference up again on each
 * call, so a component that has gone reads as zero and ignores writes.
 */
#include "engine/anim/ClipTarget.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

ClipTarget ClipTarget::Bind(GameObject& root, const std::string& path, ClipProperty property,
                            std::string* why) {
    // Returned as it is on failure: without a component it is not valid().
    ClipTarget t;
    t.property_ = property;
    GameObject* object = path.empty() ? &root : root.Find(path);
    if (!object) {
        if (why) *why = "no child \"" + path + "\"";
        return t;
    }
    // Position, rotation and scale live on the transform, so `kind_` keeps its default and the
    // property alone tells them apart.
    if (property != ClipProperty::Color) {
        t.component_ = &object->transform();
        return t;
    }
    // The first of these that the object carries takes the colour.
    if (auto* m = object->GetComponent<MeshRenderer>()) {
        t.component_ = m;
        t.kind_ = Kind::Mesh;
    } else if (auto* s = object->GetComponent<SpriteRenderer>()) {
        t.component_ = s;
        t.kind_ = Kind::Sprite;
    } else if (auto* tm = object->GetComponent<TextMesh>()) {
        t.component_ = tm;
        t.kind_ = Kind::TextMesh;
    } else if (auto* i = object->GetComponent<Image>()) {
        t.component_ = i;
        t.kind_ = Kind::Image;
    } else if (auto* x = object->GetComponent<Text>()) {
        t.component_ = x;
        t.kind_ = Kind::Text;
    } else if (why) {
        *why = "\"" + (path.empty() ? object->name() : path) + "\" has nothing with a colour";
    }
    return t;
}

// `kind_` decides the cast, so it must match the component that Bind stored; a new coloured
// component needs a branch in Bind and a case here.
glm::vec4* ClipTarget::Color() const {
    Component* c = component_.Get();
    if (!c) return nullptr;
    switch (kind_) {
        case Kind::Mesh:
            return &static_cast<MeshRenderer*>(c)->color;
        case Kind::Sprite:
            return &static_cast<SpriteRenderer*>(c)->color;
        case Kind::TextMesh:
            return &static_cast<TextMesh*>(c)->color;
        case Kind::Image:
            return &static_cast<Image*>(c)->color;
        case Kind::Text:
            return &static_cast<Text*>(c)->color;
        case Kind::Transform:
            return nullptr;
    }
    return nullptr;
}

glm::vec4 ClipTarget::Read() const {
    Component* c = component_.Get();
    if (!c) return glm::vec4(0.0f);
    // Color() is not null here: the component was just found, and for a colour Bind stores one
    // only together with its kind.
    if (property_ == ClipProperty::Color) return *Color();
    const auto& t = *static_cast<Transform*>(c);
    switch (property_) {
        case ClipProperty::Position:
            // The fourth value is padding, which Write drops.
            return glm::vec4(t.localPosition, 0.0f);
        case ClipProperty::Scale:
            return glm::vec4(t.localScale, 0.0f);
        default: {
            const glm::quat& q = t.localRotation;
            // Same x, y, z, w order as a clip key. Write must put w first again for the glm
            // constructor, or rotations would come out scrambled.
            return glm::vec4(q.x, q.y, q.z, q.w);
        }
    }
}

void ClipTarget::Write(const glm::vec4& value) const {
    Component* c = component_.Get();
    if (!c) return;
    if (property_ == ClipProperty::Color) {
        *Color() = value;
        return;
    }
    auto& t = *static_cast<Transform*>(c);
    switch (property_) {
        case ClipProperty::Position:
            t.localPosition = glm::vec3(value);
            break;
        case ClipProperty::Scale:
            t.localScale = glm::vec3(value);
            break;
        default:
            t.localRotation = glm::quat(value.w, value.x, value.y, value.z);
            break;
    }
}

}  // namespace engine
