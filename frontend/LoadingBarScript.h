// The loading screen (scene "Loading"): loads the gameplay scene "1" in the background
// while the bar shows the progress that the engine reports, unsmoothed. The level to play
// is chosen inside scene "1", so it is always that scene.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace frontend {

class LoadingBarScript : public engine::Behaviour {
  public:
    // Nothing writes it.
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Image> loadingbar;

    void Start() override;

    static void Describe(engine::ClassBuilder<LoadingBarScript>& c) {
        c.field("m_Text", &LoadingBarScript::m_Text);
        c.field("loadingbar", &LoadingBarScript::loadingbar);
    }

  private:
    engine::Sequence LoadScene();
};

}  // namespace frontend
