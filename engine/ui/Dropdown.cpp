#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/CallGuard.h"
#include "engine/core/World.h"

namespace engine {

void Dropdown::setValue(int v) {
    const int count = static_cast<int>(options.size());
    const int clamped = count == 0 ? 0 : std::clamp(v, 0, count - 1);
    const bool changed = clamped != value_;
    value_ = clamped;
    RefreshShownValue();
    if (!changed) return;
    Ref<Dropdown> self(this);
    auto where = [&] { return "a value listener of '" + gameObject().Path() + "'"; };
    // A copy, because a listener may add or remove listeners; each is its own boundary.
    auto listeners = listeners_;
    for (const auto& l : listeners) {
        if (!self) return;
        CallGuard::Run(world().log(), where, [&] { l.fn(clamped); });
    }
}

void Dropdown::ClearOptions() {
    options.clear();
    // Quietly: a list being rebuilt is not a choice the player made.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t});
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (!caption) return;
    if (options.empty()) {
        caption->text.clear();
        return;
    }
    // A value set by hand or by the scene may be out of range; show the nearest entry.
    const int last = static_cast<int>(options.size()) - 1;
    caption->text = options[static_cast<std::size_t>(std::clamp(value_, 0, last))].text;
}

void Dropdown::Awake() {
    const int count = static_cast<int>(options.size());
    value_ = count == 0 ? 0 : std::clamp(value_, 0, count - 1);
    RefreshShownValue();
}

int Dropdown::AddValueChangedListener(std::function<void(int)> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Dropdown::RemoveValueChangedListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
