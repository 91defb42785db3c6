// How images without a picture are drawn, read from a look file (assets/ui/looks.json; the
// format is in docs/ui.md): per sprite name a general shape the painter knows with its
// colours and sizes, the icons those shapes carry as vector parts on a 20-unit grid, the
// speech bubbles' styles and the advert overlay's colours. Parsing is strict: any fault
// refuses the whole file, and the error names the file and the key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct UiLooksResult;

class UiLooks {
  public:
    // A size in reference pixels, or a fraction of the rect's height or of its shorter side.
    struct Length {
        enum class Of { Pixels, Height, Side };
        Of of = Of::Pixels;
        float value = 0.0f;

        float In(float px, float height, float side) const {
            return value * (of == Of::Pixels ? px : of == Of::Height ? height : side);
        }
    };

    enum class Shape {
        None,         // drawn as nothing (an invisible touch area)
        Panel,        // rounded box: gradient, shadow, title band, side stripe, grips, edge
        RoundButton,  // a raised disc with an icon
        Raised,       // a key standing out of the screen, an icon or the name's number on it
        Glow,         // a pulsing outline
        Backdrop,     // a full-screen gradient with soft dots and a darker foot
        Disc,         // a flat disc with an edge ring, an inner disc and four arrow marks
        Glyph,        // an icon alone on a soft round shadow
    };

    struct Look {
        Shape shape = Shape::Panel;
        // Main colour; multiplied by the image's colour.
        glm::vec4 colour{1.0f};
        // Second gradient colour (panel, backdrop); the main colour when not given.
        std::optional<glm::vec4> bottom;
        float light = 0.0f;   // how much the top is lit (0 to 1)
        float darken = 0.0f;  // how much the bottom or the raised key's base is darkened
        Length radius{Length::Of::Side, 0.5f};
        float shadow = 0.0f;  // blur in reference pixels; 0: none
        float shadowAlpha = 0.35f;
        // An outline over the shape; its alpha is multiplied by the image's.
        glm::vec4 edge{0.0f};
        float edgeWidth = 0.0f;
        // Panel: a title band of this height (capped at 0.3 of the panel), a side stripe,
        // three grip lines, the dropdown's arrow.
        glm::vec4 band{0.0f};
        float bandHeight = 0.0f;
        glm::vec4 stripe{0.0f};
        glm::vec4 grips{0.0f};
        bool arrow = false;
        // Raised: how far the face stands up, in reference pixels.
        float lift = 0.0f;
        // Disc: the inner disc (a fraction of the shorter side) and the arrow marks.
        // Backdrop: `marks` colours its soft dots, `foot` the shade along its bottom.
        glm::vec4 inner{0.0f};
        float innerSize = 0.0f;
        glm::vec4 marks{0.0f};
        glm::vec4 foot{0.0f};
        // Glow: the outline's pulse, in radians a second, and how deep it goes (0 to 1).
        float pulseSpeed = 0.0f;
        float pulseDepth = 0.0f;
        // The icon on the shape (or "" for none), its size and colour (alpha times the
        // image's); `iconAtStart` puts it at the left end of a pill.
        std::string icon;
        Length iconSize{Length::Of::Side, 0.62f};
        glm::vec4 ink{1.0f};
        bool iconAtStart = false;
        // Raised: the number at the end of the sprite name ("level12" -> 12) on the face.
        bool number = false;
        Length numberSize{Length::Of::Side, 0.46f};
    };

    // One vector part of an icon, in units of a 20-unit box centred on the icon, y up.
    struct IconPart {
        enum class Kind { Bar, Triangle, Circle, Arc };
        Kind kind = Kind::Bar;
        glm::vec2 at{0.0f};
        glm::vec2 half{0.0f};          // bar, triangle
        float angle = 0.0f;            // radians, anticlockwise
        std::optional<float> rounded;  // a bar's corner radius; the thinner half when unset
        float radius = 0.0f;           // circle, arc
        float width = 0.0f;            // a ring's or an arc's thickness; 0: a filled circle
        glm::vec2 gap{0.0f};           // an arc's gap, from and to, radians
        // > 0: drawn in black at this alpha (times the ink's) instead of the ink.
        float shade = 0.0f;
    };

    struct BubbleStyle {
        enum class Outline { Box, Cloud, Spikes };
        Outline outline = Outline::Box;
        glm::vec4 fill{1.0f}, edge{0.0f, 0.0f, 0.0f, 1.0f}, ink{0.0f, 0.0f, 0.0f, 1.0f};
        float corner = 0.35f;  // corner radius as a fraction of the box's shorter half
        bool bold = false;
    };

    struct AdvertLook {
        glm::vec4 cover{0.0f, 0.0f, 0.0f, 0.9f};
        glm::vec4 card{0.2f, 0.2f, 0.2f, 1.0f};
        glm::vec4 cardBottom{0.2f, 0.2f, 0.2f, 1.0f};
        glm::vec4 cardEdge{1.0f, 1.0f, 1.0f, 0.15f};
        glm::vec4 title{1.0f};
        glm::vec4 text{0.8f, 0.8f, 0.8f, 1.0f};
        glm::vec4 reward{1.0f};
        glm::vec4 waitRing{1.0f, 1.0f, 1.0f, 0.35f};
        glm::vec4 waitText{1.0f, 1.0f, 1.0f, 0.6f};
        glm::vec4 closeFace{1.0f};
        glm::vec4 closeInk{0.0f, 0.0f, 0.0f, 1.0f};
        std::string closeIcon;
    };

    // The bubble styles, in the speech-bubble kit's style numbers.
    static constexpr const char* kBubbleStyles[] = {"normal", "serious", "angry", "thinking"};

    static UiLooksResult Parse(std::string_view text, std::string_view fileName);

    // By the last part of a sprite name; a name ending in digits ("level12") takes the
    // look of its stem with "#" ("level#") when it has none of its own.
    const Look* Find(std::string_view spriteName) const;
    const std::vector<IconPart>* Icon(const std::string& name) const;
    // Style numbers outside the list take the first.
    const BubbleStyle& Bubble(int style) const;
    const AdvertLook& advert() const { return advert_; }
    const std::map<std::string, Look, std::less<>>& looks() const { return looks_; }
    const std::map<std::string, std::vector<IconPart>>& icons() const { return icons_; }

    // The number a look with `number` shows: the digits the name ends in, 0 for none.
    static int NameNumber(std::string_view spriteName);

  private:
    std::map<std::string, Look, std::less<>> looks_;
    std::map<std::string, std::vector<IconPart>> icons_;
    BubbleStyle bubbles_[4];
    AdvertLook advert_;
};

struct UiLooksResult {
    std::optional<UiLooks> looks;
    // "ui/looks.json: looks.pause.colour: expected 3 or 4 numbers from 0 to 1"
    std::string error;
};

}  // namespace engine
