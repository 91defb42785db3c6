// Turning to look at a point: the forward axis points at it, and looking straight along
// the up axis still gives a unit rotation (the roll is then kept from the object's own up).
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(TransformLookAtTest, ForwardPointsAtTheTargetWithAUnitRotationEvenAlongTheUpAxis) {
    struct Case {
        const char* what;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"level", {0, 0, 10}},
        {"to the side and below", {5, -2, 1}},
        {"straight down", {0, -3, 0}},
        {"straight up", {0, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestWorld w;
        engine::Transform& t = w->CreateGameObject("Arrow").transform();
        t.setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
        t.LookAt(c.target, glm::vec3(0, 1, 0));
        const glm::quat q = t.rotation();
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
        const glm::vec3 forward = q * glm::vec3(0, 0, 1);
        const glm::vec3 want = glm::normalize(c.target);
        EXPECT_NEAR(glm::dot(forward, want), 1.0f, 1e-4f);
        // No squash: the axes stay unit length and at right angles.
        const glm::vec3 up = q * glm::vec3(0, 1, 0), right = q * glm::vec3(1, 0, 0);
        EXPECT_NEAR(glm::length(up), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(up, right), 0.0f, 1e-4f);
    }
}

}  // namespace
