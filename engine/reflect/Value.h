// The one argument a message, a delayed call or a button binding carries.
#pragma once

#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

std::string ValueToString(const Value& v);

}  // namespace engine
