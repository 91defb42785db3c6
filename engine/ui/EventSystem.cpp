/*
 * Keeps one selected UI object and lets the arrow keys and Return act on it. Update turns a key
 * press into a Move or into a Press on the selected button. Move lays the UI out afresh, scores
 * the buttons ahead of the selection and passes the winner to SetSelectedGameObject, which takes
 * the highlight off the old button before giving it to the new one.
 */
#include "engine/ui/EventSystem.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Directions only compare positions, so any screen of the layouts' shape will do.
constexpr glm::vec2 kNavigationScreen{1280.0f, 720.0f};

Button* SelectableButton(GameObject* go) {
    if (!go) return nullptr;
    Button* b = go->GetComponent<Button>();
    return b && b->interactable && b->isActiveAndEnabled() ? b : nullptr;
}

}  // namespace

EventSystem* EventSystem::current(World& world) {
    return world.FindObjectOfType<EventSystem>();
}

GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* go = selected_.Get();
    return go && go->activeInHierarchy() ? go : nullptr;
}

void EventSystem::Highlight(bool on) {
    // Reads selected_ itself, not currentSelectedGameObject, so a button whose object was
    // deactivated still loses its highlight.
    if (GameObject* go = selected_.Get())
        if (Button* b = go->GetComponent<Button>()) b->setSelected(on);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    Highlight(false);
    selected_ = Ref<GameObject>(go);
    Highlight(true);
}

void EventSystem::Start() {
    if (!currentSelectedGameObject()) SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::OnDisable() {
    Highlight(false);
}

void EventSystem::Update() {
    if (!sendNavigationEvents) return;
    const Input& in = world().input();
    if (in.GetKeyDown("Left")) Move({-1.0f, 0.0f});
    if (in.GetKeyDown("Right")) Move({1.0f, 0.0f});
    if (in.GetKeyDown("Up")) Move({0.0f, 1.0f});
    if (in.GetKeyDown("Down")) Move({0.0f, -1.0f});
    if (in.GetKeyDown("Return"))
        if (Button* b = SelectableButton(currentSelectedGameObject())) b->Press();
}

void EventSystem::Move(glm::vec2 direction) {
    const UiLayout layout = UiLayout::Compute(world(), kNavigationScreen);
    GameObject* from = currentSelectedGameObject();
    // A selection outside the layout, such as one under a disabled canvas, has no origin and
    // counts as none.
    const UiLayout::Node* origin = from ? layout.Find(*from) : nullptr;
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const UiLayout::Node& n : layout.nodes()) {
        if (n.object == from || !SelectableButton(n.object)) continue;
        if (!origin) {  // nothing selected: the first shown button
            best = n.object;
            break;
        }
        const glm::vec2 d = n.rect.centre() - origin->rect.centre();
        const float along = glm::dot(d, direction);
        // Buttons level with the origin or behind it are out.
        if (along <= 0.0f) continue;
        // Straight ahead wins over nearer but further to the side.
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Moving right, a button 300 ahead in line scores 300, while one 100 ahead and 150 to the
        // side scores 400 and loses.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = n.object;
        }
    }
    if (best) SetSelectedGameObject(best);
}

}  // namespace engine
