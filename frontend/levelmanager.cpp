#include "frontend/levelmanager.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "frontend/LockedLevelFeedback.h"

namespace frontend {

namespace {
constexpr const char* kOpenLevel = "openlevel";
constexpr const char* kSelected = "key";
}  // namespace

engine::KeyValueStore& levelmanager::Store(engine::World& world) {
    auto* store = world.Service<engine::KeyValueStore>();
    if (!store) throw engine::NullReferenceError("no KeyValueStore service for the progress");
    return *store;
}

void levelmanager::Start() {
    world().time().setTimeScale(1.0f);
    // A bare world without the platform service has no screen to turn.
    if (auto* platform = world().Service<engine::Platform>())
        platform->SetOrientation(engine::ScreenOrientation::LandscapeLeft);

    engine::KeyValueStore& store = Store(world());
    if (!store.HasKey(kOpenLevel)) {
        store.SetInt(kOpenLevel, 1);
        store.SetInt(kSelected, 1);
        print("doesnt have key");
    }
    level = store.GetInt(kSelected);
    print(std::to_string(level));

    // Levels count from 1 and children from 0: this is the button after the selected one,
    // and there is none after the last.
    engine::GameObject& buttons = *container;
    if (level >= 0 && level < buttons.childCount()) {
        if (auto* animator = buttons.GetChild(level).GetComponent<engine::Animator>())
            animator->setEnabled(true);
    }

    const int open = store.GetInt(kOpenLevel);
    for (int i = 0; i < buttons.childCount(); ++i) {
        engine::GameObject& button = buttons.GetChild(i);
        engine::Ref<engine::Image> image = button.GetComponent<engine::Image>();
        if (i < open && static_cast<std::size_t>(i) < levelIcons.size())
            image->sprite = levelIcons[static_cast<std::size_t>(i)];
        if (i >= open) {
            image->sprite = lockImage;
            button.GetChild(0).SetActive(false);
        }
    }
}

void levelmanager::Update() {
    // Once per press: a held key would ask for the menu again every frame until it loads.
    if (world().input().GetKeyDown("Escape")) world().scenes().LoadScene("Menu");
}

void levelmanager::setupLevel(int n) {
    if (Store(world()).GetInt(kOpenLevel) < n) {
        // Felt, not acted on: the locked button shakes and clicks.
        engine::GameObject* buttons = container.Get();
        if (buttons && n >= 1 && n <= buttons->childCount())
            if (auto* feedback = buttons->GetChild(n - 1).GetComponent<LockedLevelFeedback>())
                feedback->Play();
        return;
    }
    setLevel(world(), n);
}

void levelmanager::setLevel(engine::World& world, int n) {
    engine::KeyValueStore& store = Store(world);
    if (store.GetInt(kOpenLevel) < n) return;
    store.SetInt(kSelected, n);
    world.scenes().LoadScene("Loading");
}

void levelmanager::UpdateLevel(engine::World& world, int n) {
    engine::KeyValueStore& store = Store(world);
    if (store.GetInt(kOpenLevel) >= n) return;
    store.SetInt(kOpenLevel, n);
    world.log().Print(std::to_string(n));
}

int levelmanager::GetLevel(engine::World& world) {
    return Store(world).GetInt(kSelected);
}

}  // namespace frontend
