#include "engine/ui/UiPointer.h"

#include "engine/core/World.h"
#include "engine/kits/Joystick.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

struct Handler {
    const UiLayout::Node* node = nullptr;
    Button* button = nullptr;
    Dropdown* dropdown = nullptr;
    Slider* slider = nullptr;
    Joystick* joystick = nullptr;
};

template <class T>
T* Live(const GameObject& go) {
    T* c = go.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// The nearest element from the target up that handles the pointer; a disabled one still
// takes the press (it stays under the finger) but does nothing with it.
Handler HandlerAt(const UiLayout& layout, glm::vec2 p) {
    const UiLayout::Node* node = layout.TargetAt(p);
    const auto& nodes = layout.nodes();
    for (; node;
         node = node->parent < 0 ? nullptr : &nodes[static_cast<std::size_t>(node->parent)]) {
        const GameObject& go = *node->object;
        Handler h{node, Live<Button>(go), Live<Dropdown>(go), Live<Slider>(go), Live<Joystick>(go)};
        if (h.button || h.dropdown || h.slider || h.joystick) return h;
    }
    return {};
}

HouseAds* HouseAdsOf(const World& world) {
    return dynamic_cast<HouseAds*>(world.Service<AdsSdk>());
}

bool AdShowing(const World& world) {
    const HouseAds* ads = HouseAdsOf(world);
    return ads && ads->CoversScreen();
}

// The open list of a dropdown that is still on screen; a hidden one's list is closed.
const UiLayout::Node* OpenDropdown(const UiLayout& layout) {
    for (const auto& n : layout.nodes())
        if (auto* d = Live<Dropdown>(*n.object); d && d->IsExpanded()) return &n;
    return nullptr;
}

int OptionAt(const UiLayout::Node& node, glm::vec2 p) {
    const auto& d = *node.object->GetComponent<Dropdown>();
    for (int i = 0; i < static_cast<int>(d.options.size()); ++i)
        if (UiLayout::OptionRect(node, i).Contains(p)) return i;
    return -1;
}

void SlideTo(Slider& slider, const UiLayout::Node& node, glm::vec2 p) {
    const float w = node.rect.max.x - node.rect.min.x;
    if (w > 0) slider.setNormalizedValue((p.x - node.rect.min.x) / w);
}

}  // namespace

bool UiPointer::PointerDown(World& world, glm::vec2 point, glm::vec2 screenSize, int pointerId) {
    Cancel(pointerId);
    // An advert covers the whole game while it shows.
    if (AdShowing(world)) {
        Held& h = held_[pointerId];
        h.overlay = true;
        h.adClose = HouseAds::CloseButtonRect(screenSize).Contains(point);
        return true;
    }
    const UiLayout layout = UiLayout::Compute(world, screenSize);
    if (const auto* open = OpenDropdown(layout);
        open &&
        (!open->object->GetComponent<Dropdown>()->IsPinned() || OptionAt(*open, point) >= 0)) {
        // The open list is modal: the press belongs to it wherever it lands, and the
        // choice is made on release over the same option. A pinned list takes only the
        // presses on its rows.
        Held h;
        h.overlay = true;
        h.dropdown = open->object->GetComponent<Dropdown>();
        held_[pointerId] = h;
        return true;
    }
    const Handler h = HandlerAt(layout, point);
    if (!h.node) return layout.Blocks(point);
    Held held;
    held.scale = h.node->scale;
    if (h.button) {
        if (h.button->interactable) {
            held.button = h.button;
            h.button->setHeld(true);
        }
    } else if (h.dropdown) {
        held.dropdown = h.dropdown;
    } else if (h.slider) {
        if (h.slider->interactable) {
            held.slider = h.slider;
            SlideTo(*h.slider, *h.node, point);
        }
    } else if (h.joystick) {
        held.joystick = h.joystick;
        held.joystickCentre = h.node->rect.centre();
        h.joystick->Drag((point - held.joystickCentre) / held.scale);
    }
    held_[pointerId] = held;
    return true;
}

bool UiPointer::PointerMove(World& world, glm::vec2 point, glm::vec2 screenSize, int pointerId) {
    auto it = held_.find(pointerId);
    if (it == held_.end()) {
        // A mouse moving with no button down: the button under it lights up.
        const UiLayout layout = UiLayout::Compute(world, screenSize);
        Button* over = AdShowing(world) ? nullptr : layout.ButtonAt(point);
        if (hovered_.Get() != over) {
            if (hovered_) hovered_->setHovered(false);
            hovered_ = over;
            if (over) over->setHovered(true);
        }
        return AdShowing(world) || layout.Blocks(point);
    }
    Held& h = it->second;
    if (h.joystick) {
        h.joystick->Drag((point - h.joystickCentre) / h.scale);
    } else if (h.slider || h.button) {
        const UiLayout layout = UiLayout::Compute(world, screenSize);
        if (h.slider) {
            if (const auto* node = layout.Find(h.slider->gameObject()))
                SlideTo(*h.slider, *node, point);
        } else {
            // Pressed only while the finger stays on it, as the release will only click then.
            h.button->setHeld(layout.ButtonAt(point) == h.button.Get());
        }
    }
    return true;
}

bool UiPointer::PointerUp(World& world, glm::vec2 point, glm::vec2 screenSize, int pointerId) {
    auto it = held_.find(pointerId);
    if (it == held_.end()) {
        if (AdShowing(world)) return true;
        return UiLayout::Compute(world, screenSize).Blocks(point);
    }
    Held h = it->second;
    held_.erase(it);
    if (h.joystick) {
        h.joystick->Release();
        return true;
    }
    if (h.button) h.button->setHeld(false);
    if (AdShowing(world)) {
        if (h.adClose && HouseAds::CloseButtonRect(screenSize).Contains(point))
            HouseAdsOf(world)->Close();
        return true;
    }
    const UiLayout layout = UiLayout::Compute(world, screenSize);
    if (h.overlay) {
        if (!h.dropdown) return true;
        const UiLayout::Node* node = layout.Find(h.dropdown->gameObject());
        const int option = node ? OptionAt(*node, point) : -1;
        // A release on the dropdown itself closes it too, as a second click would.
        if (!h.dropdown->IsPinned()) h.dropdown->Hide();
        if (option >= 0) h.dropdown->setValue(option);
        return true;
    }
    const Handler under = HandlerAt(layout, point);
    if (h.button && under.button == h.button.Get())
        world.input().QueuePress(h.button->gameObject());
    if (h.dropdown && under.dropdown == h.dropdown.Get()) h.dropdown->Show();
    if (h.slider)
        if (const auto* node = layout.Find(h.slider->gameObject()))
            SlideTo(*h.slider, *node, point);
    return true;
}

void UiPointer::Cancel(int pointerId) {
    auto it = held_.find(pointerId);
    if (it == held_.end()) return;
    if (it->second.button) it->second.button->setHeld(false);
    if (it->second.joystick) it->second.joystick->Release();
    held_.erase(it);
}

}  // namespace engine
