/*
 * Answers questions about the screen from the interface's components and computed layout.
 * Pressable relies on Shown, and Shown on Covered, so an advert over the screen makes both false.
 * TextOf checks no visibility: it also reads hidden objects, so a caller that needs visible words
 * asks Shown first.
 */
#include "autoplay/Sight.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace autoplay {

namespace {
const std::string* OwnText(const engine::GameObject& object) {
    if (const auto* t = object.GetComponent<engine::Text>()) return &t->text;
    if (const auto* t = object.GetComponent<engine::TextMesh>()) return &t->text;
    return nullptr;
}
}  // namespace

bool Sight::Covered(const engine::World& world) {
    // With no advert service, or one of another type, the cast gives null and the screen counts as
    // uncovered.
    const auto* house = dynamic_cast<const engine::HouseAds*>(world.Service<engine::AdsSdk>());
    return house && house->CoversScreen();
}

bool Sight::Shown(const engine::World& world, const engine::GameObject& object) {
    if (!object.activeInHierarchy() || Covered(world)) return false;
    return engine::UiLayout::Compute(world, kScreen).Find(object) != nullptr;
}

bool Sight::Pressable(const engine::World& world, const engine::GameObject& button) {
    const auto* b = button.GetComponent<engine::Button>();
    return b && b->isActiveAndEnabled() && b->interactable && Shown(world, button);
}

std::string Sight::TextOf(const engine::GameObject& object) {
    // A text component on the object ends the search even when its text is empty; only the descent
    // through the children skips empty results.
    if (const std::string* text = OwnText(object)) return *text;
    if (const engine::GameObject* child = object.Find("Text"))
        if (const std::string* text = OwnText(*child)) return *text;
    // A label further down (a button's "Label", a panel's caption).
    for (const auto& child : object.children()) {
        std::string text = TextOf(*child);
        if (!text.empty()) return text;
    }
    return {};
}

}  // namespace autoplay
