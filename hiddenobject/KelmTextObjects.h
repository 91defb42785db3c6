// Writes a text and its shadow on listed objects, each with the children "Text" and
// "Text/Shadow" carrying a 3D text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace hiddenobject {

class KelmTextObjects : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> textObjects;

    void ChangeText(int textIndex, std::string changeValue);

    static void Describe(engine::ClassBuilder<KelmTextObjects>& c) {
        c.field("textObjects", &KelmTextObjects::textObjects);
        c.op("ChangeText", &KelmTextObjects::ChangeText);
    }
};

}  // namespace hiddenobject
