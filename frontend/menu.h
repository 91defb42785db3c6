// The main menu (scene "Menu"): play leads to level selection, rate opens the game's store
// page, exit asks for confirmation in a popup whose no closes it a second later. The back
// key does nothing here.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace frontend {

class menu : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> exitpopup;

    void Start() override;

    // The interstitial is never waited for: level selection is requested at once.
    void play();
    void rateus();
    void exit();
    void exityes();
    // The popup and its buttons stay up, and usable, for one second of game time.
    void exitno();

    static void Describe(engine::ClassBuilder<menu>& c) {
        c.field("exitpopup", &menu::exitpopup);
        c.op("play", &menu::play);
        c.op("rateus", &menu::rateus);
        c.op("exit", &menu::exit);
        c.op("exityes", &menu::exityes);
        c.op("exitno", &menu::exitno);
    }

  private:
    engine::Sequence closeexit();
    void Interstitial(int placement);
};

}  // namespace frontend
