#include "engine/core/TextForm.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace engine {

namespace {

std::string Join(std::initializer_list<float> parts) {
    std::string out = "(";
    bool first = true;
    for (float f : parts) {
        // A rotation computed through the parent chain often carries -0.0 or 1e-8 noise;
        // both read as 0.
        double v = std::fabs(f) < 5e-6 ? 0.0 : static_cast<double>(f);
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.5f", v);
        if (!first) out += ", ";
        out += buf;
        first = false;
    }
    return out + ")";
}

}  // namespace

std::string ToText(const glm::quat& q) {
    return Join({q.x, q.y, q.z, q.w});
}

std::string ToText(const glm::vec3& v) {
    return Join({v.x, v.y, v.z});
}

}  // namespace engine
