// Base of everything a Ref can point at. Each object owns a small life token that
// outlives it, so a Ref can tell that its target is gone without a dangling pointer.
#pragma once

#include <memory>

namespace engine {

class Object;

struct LifeToken {
    Object* target = nullptr;
};

class Object {
  public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->target = nullptr; }

    const std::shared_ptr<LifeToken>& Life() const { return life_; }

  private:
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
