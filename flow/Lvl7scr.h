// The dance game: every beat lights one of four buttons; pressing the lit one in time
// scores, a wrong press or a beat left unanswered costs a life. Ten hits win the level,
// three lost lives fail it, and the level hears one outcome only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace flow {

class Lvl7scr : public engine::Behaviour {
  public:
    static constexpr int kButtons = 4;
    static constexpr int kStartLives = 3;
    static constexpr int kWinningScore = 10;
    static constexpr float kFirstBeat = 3.0f;
    static constexpr float kBeatInterval = 4.0f;
    static constexpr glm::vec4 kDimmed{1.0f, 1.0f, 1.0f, 120.0f / 255.0f};
    static constexpr glm::vec4 kLit{1.0f, 1.0f, 1.0f, 1.0f};

    engine::Ref<engine::GameObject> gamemanager;
    engine::Ref<engine::AudioManager> AM;
    std::vector<engine::Ref<engine::Button>> buttons;
    int lives = kStartLives;
    int score = 0;
    int currentval = 0;
    bool canpress = false;
    bool runonce = false;
    std::vector<engine::Ref<engine::Text>> livesnscore;
    engine::Ref<engine::Animator> playeranimator;

    void Start() override;
    void Update() override;
    // One beat: a lit button still unanswered is a miss, then a new one is lit.
    void chooserand();
    void dance0() { Dance(0); }
    void dance1() { Dance(1); }
    void dance2() { Dance(2); }
    void dance3() { Dance(3); }

    static void Describe(engine::ClassBuilder<Lvl7scr>& c) {
        c.trait("reportsTasks");
        c.field("gamemanager", &Lvl7scr::gamemanager);
        c.field("AM", &Lvl7scr::AM);
        c.field("buttons", &Lvl7scr::buttons);
        c.field("lives", &Lvl7scr::lives).runtime();
        c.field("score", &Lvl7scr::score).runtime();
        c.field("currentval", &Lvl7scr::currentval).runtime();
        c.field("canpress", &Lvl7scr::canpress).runtime();
        c.field("runonce", &Lvl7scr::runonce).runtime();
        c.field("livesnscore", &Lvl7scr::livesnscore);
        c.field("playeranimator", &Lvl7scr::playeranimator);
        c.op("chooserand", &Lvl7scr::chooserand);
        c.op("dance0", &Lvl7scr::dance0);
        c.op("dance1", &Lvl7scr::dance1);
        c.op("dance2", &Lvl7scr::dance2);
        c.op("dance3", &Lvl7scr::dance3);
    }

  private:
    void Dance(int k);
    void DimAll();
    void Tint(int index, const glm::vec4& color);
};

}  // namespace flow
