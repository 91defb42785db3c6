/*
 * Lays out the visible speech bubbles and adds their shapes and text to the UI batch. Draw asks
 * the kit what is on screen, Place turns each entry into a Layout in pixels from the viewport's
 * lower left corner, ClampToScreen and the overlap pass move the boxes, and DrawOne adds the
 * quads. Every box is settled before the first is drawn, because where one ends up depends on
 * those after it in the list. The order of the Add calls is the layering of the picture.
 */
#include "engine/render/gl/SpeechBubblePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/SpeechBubbles.h"
#include "engine/render/CameraMath.h"
#include "engine/render/gl/FontCache.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/ui/UiLooks.h"

namespace engine {

namespace {

using Look = SpeechBubbles::Look;
using Quad = UiBatch::Quad;
using Shape = UiBatch::Shape;

using Palette = UiLooks::BubbleStyle;
using Outline = UiLooks::BubbleStyle::Outline;

// Without a look file every bubble is a plain box.
const Palette& PaletteOf(const UiLooks* looks, Look look) {
    // Static, because the function returns a reference that has to outlive the call.
    static const Palette plain;
    return looks ? looks->Bubble(static_cast<int>(look)) : plain;
}

glm::vec4 Faded(glm::vec4 c, float a) {
    return {c.x, c.y, c.z, c.w * a};
}

// Opacity over a bubble's life: a quick pop in, a fade in its last moments.
float Opacity(float age, float left) {
    // The lower of the two ramps wins: at age 0.075 s, or with 0.15 s left, the bubble is half
    // opaque.
    return std::clamp(std::min(age / 0.15f, left / 0.3f), 0.0f, 1.0f);
}

// Where a bubble goes and how big it is, before bubbles are kept apart.
struct Layout {
    // Borrowed from the vector of visible bubbles in Draw, which must outlive the layouts.
    const SpeechBubbles::Placed* placed = nullptr;
    const FontCache::TextTexture* text = nullptr;
    glm::vec2 textSize{0.0f}, tip{0.0f}, centre{0.0f}, half{0.0f};
    float unit = 1.0f, tail = 0.0f;
};

Layout Place(const SpeechBubbles::Placed& p, const Viewport& v, FontCache& fonts,
             const UiLooks* looks) {
    Layout l;
    l.placed = &p;
    const Palette& pal = PaletteOf(looks, p.bubble->look);
    const glm::vec2 screen(static_cast<float>(v.width), static_cast<float>(v.height));
    // Sizes scale with the shorter side: a 1280 x 720 viewport gives unit 1, 26-pixel text, lines
    // wrapped at 358 pixels and a 22-pixel tail. The floors of 10 and 60 keep text legible in tiny
    // windows.
    l.unit = std::min(screen.x, screen.y) / 720.0f;
    const int pixelSize = std::max(10, static_cast<int>(std::lround(26.0f * l.unit)));
    FontCache::Style style;
    style.bold = pal.bold;
    style.wrapWidth = std::max(60, static_cast<int>(screen.x * 0.28f));
    l.text = fonts.Get(p.bubble->text, pixelSize, style);
    // Without a text texture the box is still drawn, sized as if for one square glyph.
    l.textSize =
        l.text ? glm::vec2(static_cast<float>(l.text->width), static_cast<float>(l.text->height))
               : glm::vec2(static_cast<float>(pixelSize));
    l.half = l.textSize * 0.5f + glm::vec2(18.0f, 12.0f) * l.unit;
    l.tail = 22.0f * l.unit;
    // Takes off the letterbox offset, so the layout counts from the game area's corner and not the
    // framebuffer's.
    l.tip = p.at - glm::vec2(static_cast<float>(v.x), static_cast<float>(v.y));
    // y grows upwards here: the box sits above the speaker with exactly the tail's length between.
    l.centre = l.tip + glm::vec2(0.0f, l.tail + l.half.y);
    return l;
}

// Keeps the box whole on screen; the tail still points at the speaker.
void ClampToScreen(Layout& l, const Viewport& v) {
    const glm::vec2 screen(static_cast<float>(v.width), static_cast<float>(v.height));
    const glm::vec2 h = l.half;
    // The inner max keeps the upper bound from falling below the lower one when the box is wider
    // than the screen, which std::clamp does not allow; such a box starts at the 4-pixel margin.
    l.centre.x = std::clamp(l.centre.x, h.x + 4.0f, std::max(h.x + 4.0f, screen.x - h.x - 4.0f));
    l.centre.y = std::clamp(l.centre.y, h.y + 4.0f, std::max(h.y + 4.0f, screen.y - h.y - 4.0f));
}

bool Overlap(const Layout& a, const Layout& b, float gap) {
    const glm::vec2 d = glm::abs(a.centre - b.centre);
    return d.x < a.half.x + b.half.x + gap && d.y < a.half.y + b.half.y + gap;
}

void DrawOne(const Layout& l, UiBatch& batch, const UiLooks* looks) {
    const SpeechBubbles::Placed& p = *l.placed;
    const SpeechBubbles::Bubble& b = *p.bubble;
    const Palette& pal = PaletteOf(looks, b.look);
    const float a = Opacity(p.age, p.left);
    if (a <= 0.0f) return;
    const float unit = l.unit, tail = l.tail;
    const glm::vec2 tip = l.tip, centre = l.centre, half = l.half, textSize = l.textSize;
    const FontCache::TextTexture* t = l.text;
    const float radius = std::min(half.x, half.y) * pal.corner * 2.0f;
    const float edge = std::max(1.5f, 3.0f * unit);
    const glm::vec4 fill = Faded(pal.fill, a), line = Faded(pal.edge, a);

    batch.Add(Quad::Shadow(centre, half, radius, 10.0f * unit, 0.3f * a));
    if (pal.outline == Outline::Cloud) {
        // A cloud: puffs along the edges, and a trail of shrinking bubbles for a tail.
        const float puff = half.y * 0.55f;
        // For a half size of 100 x 40 the puffs have radius 22 and n is 6, so seven sit along each
        // edge, about 29 pixels apart. At least 2 keeps the division by n below valid.
        const int n = std::max(2, static_cast<int>(half.x * 2.0f / (puff * 1.4f)));
        for (int i = 0; i <= n; ++i) {
            const float x =
                centre.x - half.x + puff * 0.6f +
                (2.0f * half.x - puff * 1.2f) * static_cast<float>(i) / static_cast<float>(n);
            // The larger circle in the line colour leaves a rim round the fill circle; the box
            // drawn last hides the rims that fall inside it.
            batch.Add(Quad::Circle({x, centre.y + half.y - puff * 0.3f}, puff + edge, line));
            batch.Add(Quad::Circle({x, centre.y - half.y + puff * 0.3f}, puff + edge, line));
            batch.Add(Quad::Circle({x, centre.y + half.y - puff * 0.3f}, puff, fill));
            batch.Add(Quad::Circle({x, centre.y - half.y + puff * 0.3f}, puff, fill));
        }
        for (int i = 0; i < 3; ++i) {
            const float k = static_cast<float>(i) / 3.0f;
            // The trail runs from 55% to about 82% of the way to the speaker, with radii of 7, 5
            // and 3 units.
            const glm::vec2 at = centre + (tip - centre) * (0.55f + 0.4f * k);
            const float r = (7.0f - 2.0f * static_cast<float>(i)) * unit;
            batch.Add(Quad::Circle(at, r + edge, line));
            batch.Add(Quad::Circle(at, r, fill));
        }
    } else {
        const glm::vec2 tailAt = {std::clamp(tip.x, centre.x - half.x + radius + tail * 0.5f,
                                             centre.x + half.x - radius - tail * 0.5f),
                                  centre.y - half.y - tail * 0.45f};
        // An angle of -pi/2 turns the triangle, which points along +x, downwards. Its half length
        // comes first, then half its base.
        batch.Add(
            Quad::Triangle(tailAt, {tail * 0.5f + edge, tail * 0.55f + edge}, -1.5707963f, line));
        if (pal.outline == Outline::Spikes) {
            // Spikes round the box: shouted.
            for (int i = 0; i < 4; ++i) {
                const float sx = i % 2 ? 1.0f : -1.0f, sy = i < 2 ? 1.0f : -1.0f;
                const glm::vec2 corner = centre + glm::vec2(sx * half.x, sy * half.y);
                // The angle points each spike diagonally away from the centre, so the half inside
                // the box is covered by it.
                batch.Add(Quad::Triangle(corner, glm::vec2(tail * 0.5f), std::atan2(sy, sx), line));
            }
        }
        batch.Add(Quad::Box(centre, half + edge, radius + edge, line));
        // Drawn after the outline box and raised by half the edge, so the fill covers the outline
        // where the tail joins and box and tail read as one shape.
        batch.Add(Quad::Triangle(tailAt + glm::vec2(0, edge * 0.5f), {tail * 0.5f, tail * 0.55f},
                                 -1.5707963f, fill));
    }
    batch.Add(Quad::Box(centre, half, radius, fill));
    if (t) {
        // Rounds the text's lower left corner to a whole pixel, so its texels line up with the
        // screen's instead of straddling two.
        const glm::vec2 at = glm::floor(centre - textSize * 0.5f + 0.5f);
        Quad q;
        q.shape = Shape::Texture;
        q.centre = at + textSize * 0.5f;
        q.half = textSize * 0.5f;
        q.texture = t->id;
        q.top = q.bottom = Faded(pal.ink, a);
        batch.Add(q);
    }
}

}  // namespace

void SpeechBubblePainter::Draw(World& world, const Viewport& viewport, UiBatch& batch,
                               FontCache& fonts, const UiLooks* looks) {
    const SpeechBubbles* kit = world.Service<SpeechBubbles>();
    if (!kit || !kit->isActiveAndEnabled()) return;
    const Camera* camera = CameraMath::ActiveCamera(world);
    if (!camera) return;
    const std::vector<SpeechBubbles::Placed> seen = kit->Visible(*camera, viewport);
    std::vector<Layout> layouts;
    layouts.reserve(seen.size());
    for (const SpeechBubbles::Placed& p : seen)
        layouts.push_back(Place(p, viewport, fonts, looks));
    // The newest bubble stays over its speaker; older ones that it would cover move up out
    // of its way, so a conversation reads from the top down.
    for (std::size_t i = layouts.size(); i-- > 0;) {
        ClampToScreen(layouts[i], viewport);
        for (std::size_t j = i + 1; j < layouts.size(); ++j)
            if (Overlap(layouts[i], layouts[j], 6.0f * layouts[i].unit))
                layouts[i].centre.y = layouts[j].centre.y + layouts[j].half.y + layouts[i].half.y +
                                      8.0f * layouts[i].unit;
    }
    for (const Layout& l : layouts)
        DrawOne(l, batch, looks);
}

}  // namespace engine
