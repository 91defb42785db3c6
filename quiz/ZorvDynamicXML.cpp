#include "quiz/ZorvDynamicXML.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/World.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "quiz/QuizListAddress.h"

namespace quiz {

void ZorvDynamicXML::Awake() {
    gameController = world().FindObjectOfType<ZorvGameController>();
}

void ZorvDynamicXML::GetXMLFromAddress(std::string type) {
    StartSequence(FetchSequence(std::move(type)));
}

std::string ZorvDynamicXML::PanelMessage(const std::string& error) {
    if (error.find("404") != std::string::npos) return "Question list can't be found (404)";
    if (error.find("Host Not Found") != std::string::npos) return "Internet connection problem";
    if (error.find("Failed") != std::string::npos) return "Question list can't be found";
    return error;
}

engine::Sequence ZorvDynamicXML::FetchSequence(std::string type) {
    const auto* forced = world().Service<QuizListAddress>();
    if (xmlAddress.empty() && !(forced && !forced->url.empty())) co_return;
    // The quiz wakes well after this source did (the level turns it on 12 s in), so the
    // controller is looked for again when the fetch starts.
    if (!gameController) gameController = world().FindObjectOfType<ZorvGameController>();
    if (!gameController) {
        world().log().Warning("ZorvDynamicXML: no quiz controller in the scene to take the list");
        co_return;
    }
    if (!questionsFromAddress.empty() && !alwaysLoadXML) {
        gameController->SetQuestions(questionsFromAddress);
        co_return;
    }
    const std::string url = forced && !forced->url.empty() ? forced->url
                            : type == "Local"              ? "file:///" + xmlAddress
                                                           : xmlAddress;
    auto* fetch = world().Service<engine::UrlFetch>();
    engine::FetchRequest request;
    if (fetch) request = fetch->Start(url);
    // Dropped with this sequence (the object removed, the scene changed): the transfer
    // is cancelled with it.
    const engine::FetchRequest* pending = &request;
    if (fetch) co_await engine::Until([pending] { return pending->done(); });

    const std::string error =
        fetch ? request.error() : engine::UrlFetch::Failed("there is no network here");
    if (!error.empty()) {
        world().log().Warning(error);
        ShowError(error);
    }
    if (!gameController) co_return;
    // The reader logs a refused list and its remarks. After a failed fetch no list was to
    // be had (the phone is offline, the server down): the quiz goes on with the questions it
    // holds, so the refusal is a warning, not an error.
    auto result = gameController->ReadQuestionList(
        request.body(), false, error.empty() ? engine::LogLevel::Error : engine::LogLevel::Warning);
    if (!result.ok) co_return;
    // A list without records is no list: the cache stays as it was, and the next quiz
    // fetches again.
    if (result.questions.empty()) co_return;
    const bool taken = gameController->questions == result.questions;
    ForgetMissingResources(result.questions);
    if (taken) gameController->SetQuestions(result.questions);
    questionsFromAddress = std::move(result.questions);
}

void ZorvDynamicXML::ShowError(const std::string& error) {
    if (!xmlLoadErrorCanvas) return;
    auto& panel = xmlLoadErrorCanvas->gameObject();
    panel.SetActive(true);
    auto* child = panel.Find("Text");
    auto* text = child ? child->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        world().log().Warning("ZorvDynamicXML: the error panel " + panel.name() +
                              " has no child \"Text\" with a text");
        return;
    }
    text->text += PanelMessage(error);
}

void ZorvDynamicXML::ForgetMissingResources(std::vector<Question>& list) const {
    const auto& assets = world().scenes().assets();
    auto sprite = [&](engine::Sprite& s) {
        if (!s.empty() && !assets.Exists("textures/" + s.name + ".png")) s = {};
    };
    auto clip = [&](engine::AudioClip& c) {
        if (!c.empty() && !assets.Exists(engine::ClipSynth::RecipePath(c.name))) c = {};
    };
    for (auto& q : list) {
        sprite(q.image);
        clip(q.sound);
        for (auto& a : q.answers) {
            sprite(a.image);
            clip(a.sound);
        }
    }
}

}  // namespace quiz
