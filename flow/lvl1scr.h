// Gives materials their level's textures when the level starts: texture i goes to material
// i. The materials belong to the scene, so the change ends when the scene unloads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"

namespace flow {

class lvl1scr : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Material>> chmats;
    // Pictures under assets/textures/, without ".png".
    std::vector<std::string> chtexts;

    void Start() override;

    static void Describe(engine::ClassBuilder<lvl1scr>& c) {
        c.field("chmats", &lvl1scr::chmats);
        c.field("chtexts", &lvl1scr::chtexts);
    }
};

}  // namespace flow
