// Base of everything a Ref can point at. Each object owns a small life token that
// outlives it, so a Ref can tell that its target is gone without a dangling pointer.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

struct LifeToken {
    Object* target = nullptr;
};

class Object {
  public:
    // What an object is, known when it is made: telling them apart by dynamic_cast was a
    // large part of removing many objects at once.
    enum class Kind : std::uint8_t { Other, GameObject, Component };

    Object() : Object(Kind::Other) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->target = nullptr; }

    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    Kind kind() const { return kind_; }

  protected:
    explicit Object(Kind kind) : life_(std::make_shared<LifeToken>(LifeToken{this})), kind_(kind) {}

  private:
    std::shared_ptr<LifeToken> life_;
    Kind kind_;
};

}  // namespace engine
