/*
 * Runs the load as a sequence begun at start, so the bar can be refreshed once a frame until the
 * operation reports that it is done.
 */
#include "frontend/LoadingBarScript.h"

#include <memory>
#include <sstream>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Awaitables.h"

namespace frontend {

void LoadingBarScript::Start() {
    StartSequence(LoadScene());
}

engine::Sequence LoadingBarScript::LoadScene() {
    co_await engine::NextFrame();
    std::shared_ptr<engine::AsyncOperation> load = world().scenes().LoadSceneAsync("1");
    load->allowSceneActivation = true;
    std::ostringstream progress;
    // Logged once, right after the request; later progress goes only to the bar.
    progress << "Pro :" << load->progress();
    print(progress.str());
    while (!load->isDone()) {
        loadingbar->setFillAmount(load->progress());
        co_await engine::NextFrame();
    }
}

}  // namespace frontend
