// The HUD navigation kit: a screen marker for the point the player is to go to (the object
// with `targetTag`), with its distance, on the point or at the screen's edge pointing to
// it; and the minimap in this object's rect: the solid boxes around the player from above,
// with the player, the vehicle and the target on it. The kit works out where things go;
// the painter draws them in the looks set here. See docs/ui.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/kits/MarkerPlacement.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Sprite.h"

namespace engine {

class HudNavigationSystem : public Behaviour {
  public:
    Ref<Camera> PlayerCamera;
    Ref<Transform> PlayerController;

    // Who and what is shown; an empty tag shows nothing of that kind.
    std::string targetTag;
    std::string playerTag;
    std::string vehicleTag;

    // The screen marker: a picture (else the built-in pin) in markerColor, markerSize
    // reference pixels across, markerHeight metres above the target's origin.
    Sprite markerIcon;
    glm::vec4 markerColor{1.0f, 0.62f, 0.2f, 1.0f};
    float markerSize = 56.0f;
    float markerHeight = 1.5f;
    // Reference pixels kept free at the screen's edges for an edge marker.
    float edgeInset = 72.0f;
    bool showDistance = true;
    // Standing at the target, its own glowing marker is enough: a screen marker there would
    // sit on the player's face.
    float hideWithin = 1.5f;

    // The minimap: metres from its centre to its edge; turned with the camera (ahead is
    // up) or north-up (+Z up).
    float minimapRange = 25.0f;
    bool minimapRotates = true;
    glm::vec4 minimapBackground{0.10f, 0.14f, 0.20f, 0.55f};
    glm::vec4 minimapWallColor{0.85f, 0.88f, 0.94f, 0.75f};
    glm::vec4 minimapPlayerColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 minimapVehicleColor{0.25f, 0.55f, 0.95f, 1.0f};
    glm::vec4 minimapTargetColor{1.0f, 0.62f, 0.2f, 1.0f};

    void ChangePlayerCamera(Camera* camera) { PlayerCamera = camera; }
    void ChangePlayerController(Transform* t) { PlayerController = t; }

    struct ScreenMarker {
        MarkerPlacement place;
        float distance = 0.0f;  // metres from the player (or the car they sit in)
    };
    // Placed for the camera the markers belong to (see ViewCamera), in a viewport of that
    // size; `inset` in pixels. None without a target or a camera.
    std::optional<ScreenMarker> Marker(const Viewport& viewport, float inset) const;

    // Minimap coordinates: the map's centre is (0, 0), its edges at -1 and 1.
    struct MapBox {
        glm::vec2 centre{0.0f};
        glm::vec2 half{0.0f};
        float angle = 0.0f;  // radians, anticlockwise
    };
    struct MapDot {
        glm::vec2 at{0.0f};
        bool clamped = false;  // beyond the map: held at its edge, on the side it lies on
        float angle = 0.0f;    // the way it faces (the player, the car) or lies (a clamped target)
    };
    struct Minimap {
        std::vector<MapBox> walls;
        std::optional<MapDot> player, vehicle, target;
    };
    // `edge`: the margin, in map units, that held dots keep from the map's edge.
    Minimap Map(float edge = 0.1f) const;

    // The camera the player sees through: PlayerCamera while it is on and shown, else the
    // camera the scene is drawn with.
    Camera* ViewCamera() const;
    // Where the player is: the active object tagged playerTag, else the vehicle (they sit
    // in it), else PlayerController, else the camera.
    std::optional<glm::vec3> PlayerPosition() const;
    // "12 m", "1.2 km".
    static std::string DistanceText(float metres);

    static void Describe(ClassBuilder<HudNavigationSystem>& c) {
        c.field("PlayerCamera", &HudNavigationSystem::PlayerCamera);
        c.field("PlayerController", &HudNavigationSystem::PlayerController);
        c.field("targetTag", &HudNavigationSystem::targetTag).heading("Markers");
        c.field("playerTag", &HudNavigationSystem::playerTag);
        c.field("vehicleTag", &HudNavigationSystem::vehicleTag);
        c.field("markerIcon", &HudNavigationSystem::markerIcon);
        c.field("markerColor", &HudNavigationSystem::markerColor);
        c.field("markerSize", &HudNavigationSystem::markerSize);
        c.field("markerHeight", &HudNavigationSystem::markerHeight);
        c.field("edgeInset", &HudNavigationSystem::edgeInset);
        c.field("showDistance", &HudNavigationSystem::showDistance);
        c.field("hideWithin", &HudNavigationSystem::hideWithin);
        c.field("minimapRange", &HudNavigationSystem::minimapRange).heading("Minimap");
        c.field("minimapRotates", &HudNavigationSystem::minimapRotates);
        c.field("minimapBackground", &HudNavigationSystem::minimapBackground);
        c.field("minimapWallColor", &HudNavigationSystem::minimapWallColor);
        c.field("minimapPlayerColor", &HudNavigationSystem::minimapPlayerColor);
        c.field("minimapVehicleColor", &HudNavigationSystem::minimapVehicleColor);
        c.field("minimapTargetColor", &HudNavigationSystem::minimapTargetColor);
    }

  private:
    GameObject* Tagged(const std::string& tag) const;
};

}  // namespace engine
