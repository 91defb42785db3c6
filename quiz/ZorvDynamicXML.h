// Fetches a question list from a web address or a file shipped with the game and hands it
// to the scene's quiz controller; the last list fetched is kept for the rest of the run.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "quiz/AddressType.h"
#include "quiz/Question.h"
#include "quiz/ZorvGameController.h"

namespace quiz {

class ZorvDynamicXML : public engine::Behaviour {
  public:
    AddressType addressType = AddressType::Online;
    engine::Ref<ZorvGameController> gameController;
    std::string xmlAddress;
    // How long the quiz waits for the list before it starts without it.
    float xmlLoadTimeout = 1.0f;
    // Fetch every time, even when a list was fetched earlier in this run.
    bool alwaysLoadXML = false;
    // Shown when a fetch fails; its child "Text" collects the messages.
    engine::Ref<engine::Transform> xmlLoadErrorCanvas;

    // Shared by every source for the whole run: the last list read from an address.
    static inline std::vector<Question> questionsFromAddress;

    void Awake() override;
    // addressType: "Online" or "Local", the name of an AddressType.
    void GetXMLFromAddress(std::string addressType);

    // The panel's words for a fetch error.
    static std::string PanelMessage(const std::string& error);

    static void Describe(engine::ClassBuilder<ZorvDynamicXML>& c) {
        c.field("addressType", &ZorvDynamicXML::addressType);
        c.field("gameController", &ZorvDynamicXML::gameController).runtime();
        c.field("xmlAddress", &ZorvDynamicXML::xmlAddress).hidden();
        c.field("xmlLoadTimeout", &ZorvDynamicXML::xmlLoadTimeout)
            .tooltip("Seconds the quiz waits for the list (0.5 to 5)");
        c.field("alwaysLoadXML", &ZorvDynamicXML::alwaysLoadXML);
        c.field("xmlLoadErrorCanvas", &ZorvDynamicXML::xmlLoadErrorCanvas);
        c.op("GetXMLFromAddress", &ZorvDynamicXML::GetXMLFromAddress);
    }

  private:
    engine::Sequence FetchSequence(std::string addressType);
    void ShowError(const std::string& error);
    // A picture or sound the game does not ship is no picture or sound.
    void ForgetMissingResources(std::vector<Question>& list) const;
};

}  // namespace quiz
