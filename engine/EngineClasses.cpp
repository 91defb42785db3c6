/*
 * Fills a Registry supplied by the caller with the engine's own types, for a World to be built on.
 * Each entry pairs a C++ type, given as the template argument, with a text name; they cover
 * rendering, UI, audio, animation, physics in three and two dimensions, navigation and the
 * ready-made kits. Nothing is kept here: the result lives in the registry passed in. A program can
 * add its own classes to the same registry, as the sequence benchmark does before it creates a
 * World from it.
 */
#include "engine/EngineClasses.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/debug/DebugLog.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/kits/FollowCamera.h"
#include "engine/kits/FootController.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/kits/Joystick.h"
#include "engine/kits/SpeechBubbles.h"
#include "engine/kits/SplashScreen.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/kits/vehicle/VehicleCamera.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/kits/vehicle/VehicleDashboard.h"
#include "engine/kits/vehicle/VehicleSettings.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

// The name is a plain string that the compiler does not check against the type, so a copied line
// with only one half changed still builds. Each name here is the type's qualified name, engine::
// included; keep to that for new entries. A new class needs both its header above and a line here:
// leaving out the line gives no compile error, the type is merely not added.
void RegisterEngineClasses(Registry& registry) {
    registry.Add<Transform>("engine::Transform");
    registry.Add<Camera>("engine::Camera");
    registry.Add<MeshRenderer>("engine::MeshRenderer");
    registry.Add<Material>("engine::Material");
    registry.Add<Light>("engine::Light");
    registry.Add<SpriteRenderer>("engine::SpriteRenderer");
    registry.Add<TextMesh>("engine::TextMesh");
    registry.Add<Button>("engine::Button");
    registry.Add<Canvas>("engine::Canvas");
    registry.Add<Text>("engine::Text");
    registry.Add<Image>("engine::Image");
    registry.Add<Dropdown>("engine::Dropdown");
    registry.Add<RectTransform>("engine::RectTransform");
    registry.Add<Slider>("engine::Slider");
    registry.Add<AudioSource>("engine::AudioSource");
    registry.Add<AudioManager>("engine::AudioManager");
    registry.Add<Animator>("engine::Animator");
    registry.Add<Animation>("engine::Animation");
    registry.Add<SquaredScreenFader>("engine::SquaredScreenFader");
    registry.Add<SplashScreen>("engine::SplashScreen");
    registry.Add<Joystick>("engine::Joystick");
    registry.Add<SpeechBubbles>("engine::SpeechBubbles");
    registry.Add<HudNavigationSystem>("engine::HudNavigationSystem");
    registry.Add<FootController>("engine::FootController");
    registry.Add<FollowCamera>("engine::FollowCamera");
    registry.Add<VehicleController>("engine::VehicleController");
    registry.Add<VehicleCamera>("engine::VehicleCamera");
    registry.Add<VehicleDashboard>("engine::VehicleDashboard");
    registry.Add<VehicleSettings>("engine::VehicleSettings");
    registry.Add<DebugLog>("engine::DebugLog");
    registry.Add<ParticleSystem>("engine::ParticleSystem");
    registry.Add<BoxCollider>("engine::BoxCollider");
    registry.Add<SphereCollider>("engine::SphereCollider");
    registry.Add<CapsuleCollider>("engine::CapsuleCollider");
    registry.Add<CharacterController>("engine::CharacterController");
    registry.Add<Rigidbody>("engine::Rigidbody");
    // The 2D physics types are classes of their own, so Rigidbody and Rigidbody2D are two entries,
    // as are BoxCollider and BoxCollider2D; adding one does not add the other.
    registry.Add<Rigidbody2D>("engine::Rigidbody2D");
    registry.Add<CircleCollider2D>("engine::CircleCollider2D");
    registry.Add<BoxCollider2D>("engine::BoxCollider2D");
    registry.Add<NavMeshSurface>("engine::NavMeshSurface");
    registry.Add<NavMeshAgent>("engine::NavMeshAgent");
}

}  // namespace engine
