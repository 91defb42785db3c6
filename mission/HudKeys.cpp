#include "mission/HudKeys.h"

#include "engine/core/World.h"
#include "engine/ui/UiLayout.h"

namespace mission {

namespace {

// Any size will do: whether an element is laid out does not depend on the screen.
constexpr glm::vec2 kLayoutScreen{1280.0f, 720.0f};

}  // namespace

void HudKeys::Start() {
    if (!hud) hud = GetComponent<HUD_PopupManager>();
}

bool HudKeys::AnyDown(const std::vector<std::string>& keys) const {
    const engine::Input& input = world().input();
    for (const std::string& key : keys)
        if (input.GetKeyDown(key)) return true;
    return false;
}

bool HudKeys::Offered(const engine::Button* button) const {
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    return engine::UiLayout::Compute(world(), kLayoutScreen).Find(button->gameObject()) != nullptr;
}

bool HudKeys::Shown(const engine::GameObject* popup) const {
    return popup && popup->activeInHierarchy() && hud->PopCanvas &&
           hud->PopCanvas->isActiveAndEnabled();
}

bool HudKeys::PopupShown() const {
    if (!hud) return false;
    return Shown(hud->PausePopup.Get()) || Shown(hud->LevelUpPopup.Get()) ||
           Shown(hud->LevelFailPopup.Get());
}

void HudKeys::Press(engine::Button& button) {
    world().input().QueuePress(button.gameObject());
}

// The popup's button that resumes play, as the scene wired it.
engine::Button* HudKeys::ResumeButton() const {
    std::vector<engine::GameObject*> stack;
    if (engine::GameObject* popup = hud->PausePopup.Get()) stack.push_back(popup);
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        if (auto* button = go->GetComponent<engine::Button>())
            for (const engine::PersistentCall& call : button->onClick)
                if (call.function == "OnResume") return button;
        for (const auto& child : go->children())
            stack.push_back(child.get());
    }
    return nullptr;
}

void HudKeys::Back() {
    if (hud->ObjectiveList && hud->ObjectiveList->IsExpanded()) {
        hud->ObjectiveList->Hide();
        return;
    }
    if (Shown(hud->PausePopup.Get())) {
        if (engine::Button* resume = ResumeButton(); resume && Offered(resume)) Press(*resume);
        return;
    }
    // The level is over behind an outcome popup: its own buttons decide what comes next.
    if (PopupShown()) return;
    // Only where the HUD offers pausing: not before the level has started, nor while an
    // action has taken the controls away.
    if (Offered(hud->PauseButton.Get())) Press(*hud->PauseButton);
}

void HudKeys::Update() {
    if (!hud) return;
    const bool block = PopupShown();
    if (block != blocking_) {
        world().input().SetGameplayBlocked(block);
        blocking_ = block;
    }
    if (AnyDown(backKeys)) {
        Back();
        return;
    }
    // Keys of play read as up while blocked, so these only act with the controls free.
    if (AnyDown(actionKeys)) {
        for (engine::Button* button :
             {hud->ActionButton.Get(), hud->GetOutOfCar.Get(), hud->SitInCar.Get()})
            if (Offered(button)) {
                Press(*button);
                break;
            }
    } else if (world().input().GetKeyDown(carKey)) {
        for (engine::Button* button : {hud->SitInCar.Get(), hud->GetOutOfCar.Get()})
            if (Offered(button)) {
                Press(*button);
                break;
            }
    }
}

void HudKeys::OnDisable() {
    // The block belongs to this level's popups; the next scene starts with free controls.
    if (blocking_) world().input().SetGameplayBlocked(false);
    blocking_ = false;
}

}  // namespace mission
