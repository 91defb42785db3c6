/*
 * Start launches one sequence that waits, then stops the animator, shows the quiz and enables the
 * camera mover, in that order. A missing component throws and leaves earlier steps done: without a
 * mover, the quiz is already showing.
 */
#include "flow/Lvl3scr.h"

#include "engine/anim/Animator.h"
#include "engine/core/NullReferenceError.h"
#include "mission/LevelStartCutscene.h"

namespace flow {

void Lvl3scr::Start() {
    StartSequence(startg());
}

engine::Sequence Lvl3scr::startg() {
    co_await engine::Seconds(kWait);
    auto* animator = teacher->GetComponent<engine::Animator>();
    if (!animator) throw engine::NullReferenceError("the teacher has no animator");
    animator->setEnabled(false);
    quizgame->SetActive(true);
    auto* mover = cam->GetComponent<mission::LevelStartCutscene>();
    if (!mover) throw engine::NullReferenceError("the quiz camera has no level-start camera");
    mover->setEnabled(true);
}

}  // namespace flow
