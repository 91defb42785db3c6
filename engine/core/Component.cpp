/*
 * Answers a component's questions through its GameObject. That pointer is null until
 * GameObject::Attach sets it, so these calls cannot be used in a component's constructor.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassInfo.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->CompareTag(t);
}

std::string Component::ClassName() const {
    if (classInfo_) return classInfo_->name;
    // typeid of *this gives the derived class, so undescribed classes still get their own name.
    return Demangle(typeid(*this).name());
}

void Component::print(const std::string& text) const {
    world().log().Print(text);
}

}  // namespace engine
