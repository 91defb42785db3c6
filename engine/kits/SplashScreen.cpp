#include "engine/kits/SplashScreen.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// Below a frame's length by far, above the rounding of a long sum of frame lengths.
constexpr double kEndTolerance = 1e-6;

}  // namespace

void SplashScreen::Start() {
    started_ = true;
    for (std::size_t i = 1; i < pages.size(); ++i)
        pages[i]->SetActive(false);
    Show(0);
}

void SplashScreen::Show(std::size_t index) {
    // The last page stays up until the next scene replaces it.
    if (index > 0 && index < pages.size()) pages[index - 1]->SetActive(false);
    page_ = index;
    shownAt_ = world().time().time();
    if (index < pages.size()) {
        pages[index]->SetActive(true);
        world().log().Print("splash: page " + std::to_string(index + 1) + " of " +
                            std::to_string(pages.size()));
        return;
    }
    if (nextScene.empty()) {
        world().log().Warning("splash: no next scene to load");
        return;
    }
    world().log().Print("splash: loading " + nextScene);
    world().scenes().LoadScene(nextScene);
}

void SplashScreen::Update() {
    if (page_ >= pages.size()) return;
    if (world().time().time() - shownAt_ + kEndTolerance >= Time::FromFloat(pageSeconds))
        Show(page_ + 1);
}

void SplashScreen::Skip() {
    // A press before the first frame, or after the last page, has nothing to end.
    if (!started_ || page_ >= pages.size()) return;
    Show(page_ + 1);
}

}  // namespace engine
