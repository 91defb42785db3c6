// The splash-screen kit: shows the splash scene's pages (objects in its own canvas) one
// after another, each for `pageSeconds` of game time, then requests `nextScene`. A page
// may carry a button bound to Skip, which ends that page early; anything laid over the
// pages on a higher canvas (a cross-promotion panel) takes its presses first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class SplashScreen : public Behaviour {
  public:
    std::vector<Ref<GameObject>> pages;
    float pageSeconds = 2.5f;
    std::string nextScene;

    void Start() override;
    void Update() override;
    // Ends the page now showing; after the last page the next scene is requested.
    void Skip();

    // The index of the page shown; pages.size() once the next scene is requested.
    std::size_t page() const { return page_; }

    static void Describe(ClassBuilder<SplashScreen>& c) {
        c.field("pages", &SplashScreen::pages);
        c.field("pageSeconds", &SplashScreen::pageSeconds);
        c.field("nextScene", &SplashScreen::nextScene);
        c.op("Skip", &SplashScreen::Skip);
    }

  private:
    void Show(std::size_t index);

    std::size_t page_ = 0;
    double shownAt_ = 0.0;
    bool started_ = false;
};

}  // namespace engine
