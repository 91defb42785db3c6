#include "frontend/menu.h"

#include <string>

#include "engine/core/World.h"
#include "engine/kits/ads/AdsSdk.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Awaitables.h"
#include "frontend/StoreLinks.h"

namespace frontend {

void menu::Start() {
    // A level left from its fail popup runs all but stopped.
    world().time().setTimeScale(1.0f);
    if (auto* platform = world().Service<engine::Platform>())
        platform->SetOrientation(engine::ScreenOrientation::LandscapeLeft);
}

// Without the ads service (a bare world) there is no advert; the menu goes on.
void menu::Interstitial(int placement) {
    if (auto* ads = world().Service<engine::AdsSdk>()) ads->ShowInterstitial(placement);
}

void menu::play() {
    Interstitial(3);
    world().scenes().LoadScene("levelselecion");
}

void menu::rateus() {
    if (auto* platform = world().Service<engine::Platform>())
        platform->OpenURL(std::string(StoreLinks::game));
}

void menu::exit() {
    Interstitial(0);
    exitpopup->SetActive(true);
}

void menu::exityes() {
    if (auto* platform = world().Service<engine::Platform>()) platform->Quit();
}

void menu::exitno() {
    StartSequence(closeexit());
}

engine::Sequence menu::closeexit() {
    co_await engine::Seconds(1.0);
    exitpopup->SetActive(false);
}

}  // namespace frontend
