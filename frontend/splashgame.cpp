/*
 * Start hides buttons 1 to 3 and leaves button 0 as the scene has it, which matches a = 0; from
 * there next moves the visible button and a together. The link handlers open fixed addresses and
 * do not look at a.
 */
#include "frontend/splashgame.h"

#include <string>

#include "engine/core/IndexError.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "frontend/StoreLinks.h"

namespace frontend {

engine::GameObject& splashgame::Link(int index) {
    return engine::At(gamelinks, index)->gameObject();
}

void splashgame::Start() {
    for (int i = 1; i <= 3; ++i)
        Link(i).SetActive(false);
}

void splashgame::menu() {
    crossprom->gameObject().SetActive(false);
}

void splashgame::OpenLink(std::size_t index) {
    // A bare world without the platform service has nothing to open with.
    if (auto* platform = world().Service<engine::Platform>())
        platform->OpenURL(std::string(StoreLinks::crossPromotion.at(index)));
}

void splashgame::game1link() {
    OpenLink(0);
}
void splashgame::game2link() {
    OpenLink(1);
}
void splashgame::game3link() {
    OpenLink(2);
}
void splashgame::game4link() {
    OpenLink(3);
}

void splashgame::next() {
    Link(a).SetActive(false);
    // From 3 it wraps to button 0; from 1 it shows button 2 and a becomes 2.
    if (a > 2) {
        a = 0;
        Link(0).SetActive(true);
    } else {
        Link(a + 1).SetActive(true);
        ++a;
    }
    print(std::to_string(a));
}

}  // namespace frontend
