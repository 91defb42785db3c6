// A slider: a value between minValue and maxValue, dragged along its rect from left to
// right. Setting the value clamps it (and rounds it with wholeNumbers) and tells the
// change listeners when it changes: first the listeners added by code, then the calls the
// scene stores in `onValueChanged`, which are given the new value when their own argument
// is empty.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

class Slider : public Behaviour {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    glm::vec4 trackColor{0.10f, 0.12f, 0.18f, 0.85f};
    glm::vec4 fillColor{0.35f, 0.78f, 0.42f, 1.0f};
    glm::vec4 handleColor{1.0f};
    std::vector<PersistentCall> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    // 0..1 along the track.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    int AddValueChangedListener(std::function<void(float)> listener);
    void RemoveValueChangedListener(int id);

    // A stored value outside the range (or swapped bounds) is made sound, quietly.
    void Awake() override;

    static void Describe(ClassBuilder<Slider>& c) {
        c.field("minValue", &Slider::minValue);
        c.field("maxValue", &Slider::maxValue);
        c.field("wholeNumbers", &Slider::wholeNumbers);
        c.field("interactable", &Slider::interactable);
        c.field("value", &Slider::value_);
        c.field("trackColor", &Slider::trackColor);
        c.field("fillColor", &Slider::fillColor);
        c.field("handleColor", &Slider::handleColor);
        c.field("onValueChanged", &Slider::onValueChanged);
        c.op("SetValue", &Slider::setValue);
    }

  private:
    float Sound(float v) const;
    struct Listener {
        int id;
        std::function<void(float)> fn;
    };
    float value_ = 0.0f;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
