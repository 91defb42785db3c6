// The quiz level's script: 12 seconds into the level the teacher holds its pose, the quiz
// shows and the level-start camera moves.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class Lvl3scr : public engine::Behaviour {
  public:
    // Carries the quiz; activated after the wait.
    engine::Ref<engine::GameObject> quizgame;
    // Has an animator, switched off after the wait.
    engine::Ref<engine::GameObject> teacher;
    // Carries the level-start camera mover, enabled after the wait.
    engine::Ref<engine::GameObject> cam;

    static constexpr double kWait = 12.0;

    void Start() override;
    engine::Sequence startg();

    static void Describe(engine::ClassBuilder<Lvl3scr>& c) {
        c.field("quizgame", &Lvl3scr::quizgame);
        c.field("teacher", &Lvl3scr::teacher);
        c.field("cam", &Lvl3scr::cam);
    }
};

}  // namespace flow
