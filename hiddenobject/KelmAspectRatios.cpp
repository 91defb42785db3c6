/*
 * Start takes the camera from its own object and passes the screen's width over height to Fit,
 * which writes the layout of matching table entries straight into the camera, background and top
 * bar. With no match the layout is untouched.
 */
#include "hiddenobject/KelmAspectRatios.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace hiddenobject {

float KelmAspectRatios::TwoDecimals(float ratio) {
    // 1920 by 1080 gives 1.7778, then 178, then 1.78; 1366 by 768 ends at 1.78 too, so both match
    // a 16 by 9 entry.
    return std::nearbyint(ratio * 100.0f) / 100.0f;
}

void KelmAspectRatios::Start() {
    cameraObject = GetComponent<engine::Camera>();
    const engine::Screen* screen = world().Service<engine::Screen>();
    if (!screen) return;
    // A zero height gives infinity or NaN here, which Fit turns away.
    Fit(static_cast<float>(screen->width()) / static_cast<float>(screen->height()));
}

void KelmAspectRatios::Fit(float screenAspect) {
    if (!std::isfinite(screenAspect) || screenAspect <= 0) {
        world().log().Warning("KelmAspectRatios on '" + gameObject().Path() +
                              "': the screen has no size; the layout stays as authored");
        return;
    }
    const float screen = TwoDecimals(screenAspect);
    // Limits a call to one warning, naming the first bad entry.
    bool warned = false;
    for (std::size_t i = 0; i < customAspect.size(); ++i) {
        const CustomAspects& entry = customAspect[i];
        const float ratio = entry.aspect.x / entry.aspect.y;
        // A zero height (or width) is no ratio: it would match nothing or everything.
        if (!std::isfinite(ratio) || ratio <= 0) {
            if (!warned)
                world().log().Warning("KelmAspectRatios on '" + gameObject().Path() + "': entry " +
                                      std::to_string(i) + " has no ratio and is skipped");
            warned = true;
            continue;
        }
        // Exact comparison works because both sides went through the same rounding.
        if (TwoDecimals(ratio) != screen) continue;
        cameraObject->orthographicSize = entry.cameraSize;
        if (backgroundObject) {
            engine::Transform& t = backgroundObject->transform();
            // The table holds only x and y, so z is carried over.
            t.localScale = {entry.backgroundScale, t.localScale.z};
        }
        if (topBarObject) {
            engine::Transform& t = topBarObject->transform();
            glm::vec3 p = t.position();
            t.setPosition({entry.topBarPosition, p.z});
        }
    }
}

}  // namespace hiddenobject
