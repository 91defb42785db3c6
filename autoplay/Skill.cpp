/*
 * Gives skills an empty description unless they override Describe.
 */
#include "autoplay/Skill.h"

namespace autoplay {

Skill::~Skill() = default;

std::string Skill::Describe(const engine::World&) const {
    return {};
}

}  // namespace autoplay
