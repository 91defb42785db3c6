// Checked reference to an engine object. Reads as empty once the target is destroyed;
// dereferencing an empty Ref throws NullReferenceError instead of touching freed memory.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/NullReferenceError.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target) {        // NOLINT(google-explicit-constructor)
        if (target) life_ = static_cast<const Object*>(target)->Life();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    // The target, or nullptr when none was set or it has been destroyed.
    T* Get() const {
        if (!life_ || !life_->target) return nullptr;
        return static_cast<T*>(life_->target);
    }
    explicit operator bool() const { return Get() != nullptr; }

    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    void Reset() { life_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    T& Checked() const {
        T* t = Get();
        if (!t) {
            throw NullReferenceError(life_ ? "The object of type '" + TypeName() +
                                                 "' has been destroyed but you are still "
                                                 "trying to access it."
                                           : "Object reference of type '" + TypeName() +
                                                 "' not set to an instance of an object.");
        }
        return *t;
    }
    static std::string TypeName();

    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine

#include "engine/core/TypeName.h"

template <class T>
std::string engine::Ref<T>::TypeName() {
    return engine::ShortTypeName<T>();
}
