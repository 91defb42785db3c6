// A dropdown: a list of text options, the selected one shown in its caption, and an open
// list that can be shown and closed. Setting the value clamps it to the entries and tells
// the change listeners when it changes. The rows of the open list take their looks from
// the item template: `itemText` (a Text under the template) gives their text colour and
// size, the Image on the template's first child their background. An open list is modal;
// a pinned one stays open, chooses on its rows and lets every other press through.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown : public Behaviour {
  public:
    struct OptionData {
        std::string text;
        static void Describe(RecordBuilder<OptionData>& r) { r.field("text", &OptionData::text); }
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    // The rows' look, kept inactive under the dropdown; either may be left empty.
    Ref<GameObject> itemTemplate;
    Ref<Text> itemText;

    int value() const { return value_; }
    // Clamped to 0..count-1 (0 when empty); listeners hear of a change only.
    void setValue(int v);
    // Also puts the value back to 0, without telling the listeners.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    // The caption follows the selected option; call after editing `options` by hand.
    void RefreshShownValue();

    void Show() { expanded_ = true; }
    // Opens the list to stay open: only Hide closes it.
    void ShowPinned() { expanded_ = pinned_ = true; }
    void Hide() { expanded_ = pinned_ = false; }
    bool IsExpanded() const { return expanded_; }
    bool IsPinned() const { return expanded_ && pinned_; }

    int AddValueChangedListener(std::function<void(int)> listener);
    void RemoveValueChangedListener(int id);

    // A value stored by the scene is clamped too, quietly.
    void Awake() override;

    static void Describe(ClassBuilder<Dropdown>& c) {
        c.field("options", &Dropdown::options);
        c.field("captionText", &Dropdown::captionText);
        c.field("itemTemplate", &Dropdown::itemTemplate);
        c.field("itemText", &Dropdown::itemText);
        c.field("value", &Dropdown::value_);
        c.op("Show", &Dropdown::Show);
        c.op("ShowPinned", &Dropdown::ShowPinned);
        c.op("Hide", &Dropdown::Hide);
    }

  private:
    struct Listener {
        int id;
        std::function<void(int)> fn;
    };
    int value_ = 0;
    bool expanded_ = false;
    bool pinned_ = false;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
