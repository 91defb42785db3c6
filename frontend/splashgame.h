// The splash scene's cross-promotion panel: four link buttons to other games of the
// publisher, one shown at a time, a next button that cycles them and a close button that
// hides the panel. The splash pages and the way on to the menu are the splash kit's.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace frontend {

class splashgame : public engine::Behaviour {
  public:
    // The link buttons at indices 0 to 3.
    std::vector<engine::Ref<engine::Button>> gamelinks;
    engine::Ref<engine::Canvas> crossprom;
    // The index of the link button now shown.
    int a = 0;

    void Start() override;

    void menu();
    void game1link();
    void game2link();
    void game3link();
    void game4link();
    void next();

    static void Describe(engine::ClassBuilder<splashgame>& c) {
        c.field("gamelinks", &splashgame::gamelinks);
        c.field("crossprom", &splashgame::crossprom);
        c.field("a", &splashgame::a).runtime();
        c.op("menu", &splashgame::menu);
        c.op("game1link", &splashgame::game1link);
        c.op("game2link", &splashgame::game2link);
        c.op("game3link", &splashgame::game3link);
        c.op("game4link", &splashgame::game4link);
        c.op("next", &splashgame::next);
    }

  private:
    void OpenLink(std::size_t index);
    engine::GameObject& Link(int index);
};

}  // namespace frontend
