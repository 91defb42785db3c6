/*
 * Registers a light's colours and intensity under the names reflection uses for them.
 */
#include "engine/render/Light.h"

namespace engine {

void Light::Describe(ClassBuilder<Light>& c) {
    c.field("color", &Light::color);
    c.field("intensity", &Light::intensity);
    c.field("ambientColor", &Light::ambientColor);
}

}  // namespace engine
