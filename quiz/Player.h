// One seat at the quiz: several players may share a device and take turns.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/RecordBuilder.h"
#include "engine/ui/Image.h"

namespace quiz {

struct Player {
    std::string name;
    engine::Ref<engine::Transform> nameText;
    // Shown; counts up toward scoreCount.
    float score = 0.0f;
    // Earned.
    float scoreCount = 0.0f;
    engine::Ref<engine::Transform> scoreText;
    float lives = 0.0f;
    engine::Ref<engine::Image> livesBar;
    glm::vec4 color{1.0f};

    static void Describe(engine::RecordBuilder<Player>& r) {
        r.field("name", &Player::name);
        r.field("nameText", &Player::nameText);
        r.field("score", &Player::score);
        r.field("scoreCount", &Player::scoreCount);
        r.field("scoreText", &Player::scoreText);
        r.field("lives", &Player::lives);
        r.field("livesBar", &Player::livesBar);
        r.field("color", &Player::color);
    }
};

}  // namespace quiz
