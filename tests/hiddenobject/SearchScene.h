// The search scene built in code as the shipped scene lays it out: the controller (tagged
// "GameController", with an audio source and the shake), the four edges, the top bar with
// its glass icon, find text, clock text and clock, the score bar, the options, time-up and
// game-over screens, and templates each with a KelmHiddenObject and an Animation. The panel
// clips "panel_in" (0.25 s) and "panel_out" (0.5 s) and the copies' clip "pop" (0.3 s) are
// in the world's assets.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "hiddenobject/KelmAnimateColors.h"
#include "hiddenobject/KelmGameController.h"
#include "hiddenobject/KelmHiddenObject.h"
#include "hiddenobject/KelmShakeTarget.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace hiddenobject_test {

struct SearchOptions {
    float width = 10.5f;
    float height = 6.0f;
    int templates = 3;
    bool icons = false;
};

class SearchScene {
  public:
    // Copies pop their picture "Art", never their own scale (the round's gap scales it).
    static constexpr const char* kScale = R"({"length": %, "tracks": [{"path": "$",
        "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})";

    explicit SearchScene(const SearchOptions& o = {}) {
        WriteClip("panel_in", "0.25", "");
        WriteClip("panel_out", "0.5", "");
        WriteClip("pop", "0.3", "Art");
        engine::GameObject& root = s.Make("Controller");
        root.setTag("GameController");
        controllerObject = &root;
        audio = root.AddComponent<engine::AudioSource>();
        shake = root.AddComponent<hiddenobject::KelmShakeTarget>();
        c = root.AddComponent<hiddenobject::KelmGameController>();

        edgeTop = &Edge("EdgeTop", {0, o.height / 2, 0});
        edgeBottom = &Edge("EdgeBottom", {0, -o.height / 2, 0});
        edgeLeft = &Edge("EdgeLeft", {-o.width / 2, 0, 0});
        edgeRight = &Edge("EdgeRight", {o.width / 2, 0, 0});

        topBar = &Panel("TopBar");
        engine::GameObject& base = s.Make("Base", topBar);
        glass = &s.Make("GlassIcon", &base);
        glass->transform().setPosition({-6, 4, 0});
        findText = Texts(base, "FindObjectText");
        timerText = Texts(base, "TimerText");
        clock = &s.Make("TimerClock", &base);
        clockSprite = clock->AddComponent<engine::SpriteRenderer>();
        clockColors = clock->AddComponent<hiddenobject::KelmAnimateColors>();
        clockColors->colorList = {{1, 1, 1, 1}, {1, 0, 0, 1}};

        scoreBar = &Panel("ScoreBar");
        engine::GameObject& scoreBase = s.Make("Base", scoreBar);
        roundScore = Texts(scoreBase, "RoundScore");
        totalScore = Texts(scoreBase, "TotalScore");
        options = &Panel("Options");
        options->transform().setPosition({3, 2, -2});
        timeUp = &s.Make("TimeUp");
        gameOver = &s.Make("GameOver");
        engine::GameObject& overBase = s.Make("Base", gameOver);
        finalScore = Texts(overBase, "TotalScore");

        engine::GameObject& shelf = s.Make("Templates");
        shelf.SetActive(false);
        const char* names[] = {"Cup", "Key", "Star", "Ball", "Leaf", "Bell"};
        for (int i = 0; i < o.templates; ++i) {
            engine::GameObject& t = s.Make(names[i], &shelf);
            s.Make("Art", &t);
            auto* hidden = t.AddComponent<hiddenobject::KelmHiddenObject>();
            hidden->objectName = names[i];
            hidden->nameArticle = "A";
            hidden->namePlural = std::string(names[i]) + "s";
            hidden->animationIntro = hidden->animationHint = hidden->animationFind =
                hidden->animationIcon = "pop";
            t.AddComponent<engine::Animation>()->clips = {"pop"};
            templates.push_back(&t);
        }

        c->objectList.assign(templates.begin(), templates.end());
        c->edgeTop = edgeTop;
        c->edgeBottom = edgeBottom;
        c->edgeLeft = edgeLeft;
        c->edgeRight = edgeRight;
        c->showIconsOnTop = o.icons;
        c->topBar = topBar;
        c->scoreBar = scoreBar;
        c->optionsScreen = options;
        c->timeUpScreen = timeUp;
        c->gameOverScreen = gameOver;
        c->victoryMessage = {"Well done!"};
        c->audioFind = {"find"};
        c->audioWin = {"win"};
        c->audioTimeup = {"timeup"};
        c->audioHint = {"hint"};
        c->screenIntroAnimation = "panel_in";
        c->screenOutroAnimation = "panel_out";
    }

    // The scene's first frame: the controller starts and builds the first round.
    void Begin(std::uint64_t seed = 1) {
        s.world().random().Seed(seed);
        s.Frames(1);
    }
    // The copies still in the container: the grid and the target copies not yet found.
    std::vector<engine::GameObject*> InContainer() const {
        std::vector<engine::GameObject*> out;
        for (const auto& child : edgeTop->children())
            if (!child->destroyMarked()) out.push_back(child.get());
        return out;
    }
    std::vector<engine::GameObject*> Targets() const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* g : InContainer())
            if (g->GetComponent<engine::CircleCollider2D>()) out.push_back(g);
        return out;
    }
    std::vector<engine::GameObject*> Grid() const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* g : InContainer())
            if (!g->GetComponent<engine::CircleCollider2D>()) out.push_back(g);
        return out;
    }
    engine::GameObject* Icon(int n) const { return topBar->Find("HiddenIcon" + std::to_string(n)); }
    // Touches every target copy of the round, as a player would.
    void FindAll() {
        for (engine::GameObject* t : Targets())
            t->GetComponent<hiddenobject::KelmHiddenObject>()->OnMouseDown();
    }

    SearchWorld s;
    engine::GameObject* controllerObject = nullptr;
    hiddenobject::KelmGameController* c = nullptr;
    hiddenobject::KelmShakeTarget* shake = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::GameObject *edgeTop = nullptr, *edgeBottom = nullptr, *edgeLeft = nullptr,
                       *edgeRight = nullptr;
    engine::GameObject *topBar = nullptr, *glass = nullptr, *clock = nullptr;
    engine::TextMesh* findText = nullptr;
    engine::TextMesh* timerText = nullptr;
    engine::SpriteRenderer* clockSprite = nullptr;
    hiddenobject::KelmAnimateColors* clockColors = nullptr;
    engine::GameObject* scoreBar = nullptr;
    engine::TextMesh* roundScore = nullptr;
    engine::TextMesh* totalScore = nullptr;
    engine::GameObject *options = nullptr, *timeUp = nullptr, *gameOver = nullptr;
    engine::TextMesh* finalScore = nullptr;
    std::vector<engine::GameObject*> templates;

  private:
    void WriteClip(const std::string& name, const std::string& length, const std::string& path) {
        std::string text = kScale;
        text.replace(text.find('%'), 1, length);
        text.replace(text.find('$'), 1, path);
        s.assets.Write("clips/" + name + ".json", text);
    }
    engine::GameObject& Edge(const std::string& name, glm::vec3 at) {
        engine::GameObject& g = s.Make(name);
        g.transform().setPosition(at);
        return g;
    }
    engine::GameObject& Panel(const std::string& name) {
        engine::GameObject& g = s.Make(name);
        g.AddComponent<engine::Animation>()->clips = {"panel_in", "panel_out"};
        return g;
    }
    // A 3D text and its shadow; the text is returned, its shadow checked beside it.
    engine::TextMesh* Texts(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& text = s.Make(name, &parent);
        s.Make("Shadow", &text).AddComponent<engine::TextMesh>();
        return text.AddComponent<engine::TextMesh>();
    }
};

// The text and its shadow agree; the text.
inline std::string Shown(const engine::TextMesh* text) {
    const auto* shadow = text->gameObject().Find("Shadow")->GetComponent<engine::TextMesh>();
    return shadow->text == text->text ? text->text : "<shadow differs: " + shadow->text + ">";
}

}  // namespace hiddenobject_test
