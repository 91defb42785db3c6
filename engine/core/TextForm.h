// The text form of the engine's vectors and rotations in log lines: "(0.00000, 0.70711,
// 0.00000, 0.70711)", components in storage order (a rotation as x, y, z, w), five decimals,
// values that round to zero written without a minus sign.
#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

std::string ToText(const glm::quat& q);
std::string ToText(const glm::vec3& v);

}  // namespace engine
