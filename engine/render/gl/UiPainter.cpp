/*
 * Walks the computed UI layout once a frame and turns its nodes into quads in one UiBatch, which
 * Draw flushes at the end. Order of adding is order of painting: speech bubbles, layout nodes,
 * open dropdown lists, screen faders, then the advert. An image's appearance is picked in three
 * steps: a texture of its sprite name, else a look from the look file, else a flat panel. Impl
 * holds what the steps share: batch, fonts, current looks, world and time, so Draw sets world and
 * looks before anything paints.
 */
#include "engine/render/gl/UiPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/World.h"
#include "engine/kits/HudNavigationSystem.h"
#include "engine/kits/Joystick.h"
#include "engine/kits/SquaredScreenFader.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/FontCache.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/SpeechBubblePainter.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiLooks.h"

namespace engine {

namespace {

using Quad = UiBatch::Quad;
using Shape = UiBatch::Shape;
constexpr float kPi = 3.14159265f;

// Alpha defaults to 1, so three arguments give an opaque colour.
glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// Moves the red, green and blue a fraction k of the way to white and keeps the alpha: 0.4 with k =
// 0.5 becomes 0.4 + 0.6 * 0.5 = 0.7. The cap at 1 matters when k is above 1 or a channel already
// is.
glm::vec4 Lighter(glm::vec4 c, float k) {
    return {glm::min(glm::vec3(c) + (glm::vec3(1.0f) - glm::vec3(c)) * k, glm::vec3(1.0f)), c.w};
}

// Scales red, green and blue towards black and keeps the alpha: 0.8 with k = 0.25 becomes 0.6.
glm::vec4 Darker(glm::vec4 c, float k) {
    return {glm::vec3(c) * (1.0f - k), c.w};
}

// The part after the last slash, or the whole name when it has none: "a/b/play" gives "play". The
// result is a view into `name`, so the string passed in must outlive it; a temporary would leave
// it dangling.
std::string_view LastSegment(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string_view(name)
                                      : std::string_view(name).substr(slash + 1);
}

constexpr const char* kLookFile = "ui/looks.json";

// The look file of one assets folder, as read.
struct LookFile {
    // Empty when the file is absent or can't be read, and `error` then says why. TakeLooks turns
    // an empty value into a null `looks`, which the painters test for.
    std::optional<UiLooks> looks;
    std::string error;
    // Separates an absent file, logged as a warning, from one that is there but can't be read or
    // parsed, logged as an error.
    bool missing = false;
};

// Reports failure inside the result and not through a null return, so a failed read is a value
// that can be cached and compared like a good one. There are three ways out: no file, unreadable
// text, and parsed text whose looks and error are both handed on.
LookFile ReadLookFile(const AssetFiles& files) {
    LookFile out;
    if (!files.Exists(kLookFile)) {
        out.missing = true;
        out.error = "no look file " + files.Describe(kLookFile);
        return out;
    }
    std::string error;
    const auto text = files.ReadText(kLookFile, &error);
    if (!text) {
        out.error = error;
        return out;
    }
    UiLooksResult read = UiLooks::Parse(*text, kLookFile);
    out.looks = std::move(read.looks);
    out.error = std::move(read.error);
    return out;
}

}  // namespace

// Everything the painter keeps between frames, plus the painting methods. Those methods only queue
// quads; the GL state is touched by Draw around the flush.
struct UiPainter::Impl {
    Impl(const AssetFiles& a, TextureCache& t) : assets(a), textures(t) {}

    const AssetFiles& assets;
    // Held by reference and owned by the caller, so the cache has to outlive the painter. It also
    // supplies the white texture for the flush.
    TextureCache& textures;
    FontCache fonts;
    UiBatch batch;
    // Stays true after the first report, so a missing font is logged once and not on every frame.
    bool fontErrorLogged = false;
    // Seconds since startup, set by Draw; it drives the pulse of glowing looks.
    float time = 0.0f;
    // Set at the start of each Draw for DrawImage's warnings, so DrawImage must not run before
    // that.
    World* world = nullptr;
    // Shares ownership of the file that `looks` points into. Replacing it without resetting
    // `looks` could leave that pointer dangling.
    std::shared_ptr<const LookFile> lookFile;
    const UiLooks* looks = nullptr;  // null when the look file is missing or refused
    // Look names already warned about, so a missing one is told once, not every frame.
    std::unordered_set<std::string> warned;

    // ---- primitives -------------------------------------------------------------------

    void Box(const UiRect& r, glm::vec4 top, glm::vec4 bottom, float radius, float border = 0,
             const UiRect* clip = nullptr) {
        Quad q;
        q.centre = r.centre();
        q.half = r.size() * 0.5f;
        q.radius = radius;
        q.border = border;
        q.top = top;
        q.bottom = bottom;
        q.clip = clip;
        batch.Add(q);
    }
    // One colour for top and bottom, so there is no gradient.
    void Box(const UiRect& r, glm::vec4 c, float radius, float border = 0,
             const UiRect* clip = nullptr) {
        Box(r, c, c, radius, border, clip);
    }
    void Shadow(const UiRect& r, float radius, float px, float alpha) {
        batch.Add(Quad::Shadow(r.centre(), r.size() * 0.5f, radius, px, alpha));
    }
    void Circle(glm::vec2 c, float radius, glm::vec4 colour, float border = 0) {
        batch.Add(Quad::Circle(c, radius, colour, border));
    }
    // A rotated bar. A negative radius means fully rounded ends, taken from the shorter half side:
    // a half size of (20, 4) gets radius 4. Pass 0 for square corners.
    void Bar(glm::vec2 c, glm::vec2 half, float angle, glm::vec4 colour, float radius = -1) {
        Quad q;
        q.centre = c;
        q.half = half;
        q.angle = angle;
        q.radius = radius < 0 ? std::min(half.x, half.y) : radius;
        q.top = q.bottom = colour;
        batch.Add(q);
    }
    void Triangle(glm::vec2 c, glm::vec2 half, float angle, glm::vec4 colour) {
        batch.Add(Quad::Triangle(c, half, angle, colour));
    }
    // A ring with a gap. An arc has no texture, so the quad's `uv` carries the two ends of the
    // gap, and `border` carries the ring's thickness.
    void Arc(glm::vec2 c, float radius, float thickness, float gapFrom, float gapTo,
             glm::vec4 colour) {
        Quad q;
        q.shape = Shape::Arc;
        q.centre = c;
        q.half = glm::vec2(radius);
        q.border = thickness;
        q.uv = {gapFrom, gapTo, 0, 0};
        q.top = q.bottom = colour;
        batch.Add(q);
    }
    void Textured(const UiRect& r, GLuint texture, glm::vec4 colour, const UiRect* clip = nullptr,
                  glm::vec4 uv = {0, 0, 1, 1}) {
        Quad q;
        q.shape = Shape::Texture;
        q.centre = r.centre();
        q.half = r.size() * 0.5f;
        q.texture = texture;
        q.top = q.bottom = colour;
        q.uv = uv;
        q.clip = clip;
        batch.Add(q);
    }

    // A text in a rect; returns false when there is no font.
    bool Label(const std::string& text, const UiRect& r, float pixelSize, glm::vec4 colour,
               glm::vec2 align, bool wrap, bool bold, bool shadow) {
        // Nothing to draw counts as success; false is kept for the case of no font at all.
        if (text.empty() || colour.w <= 0) return true;
        if (!fonts.available()) return false;
        FontCache::Style style;
        style.bold = bold;
        // The fraction sets how lines sit within the text's own texture: below 0.25 left, above
        // 0.75 right, anything between centred. The texture as a whole is placed further down with
        // the exact fraction.
        style.align = align.x < 0.25f   ? FontCache::Style::Align::Left
                      : align.x > 0.75f ? FontCache::Style::Align::Right
                                        : FontCache::Style::Align::Centre;
        style.wrapWidth = wrap ? std::max(1, static_cast<int>(r.size().x)) : 0;
        const auto* t =
            fonts.Get(text, std::max(1, static_cast<int>(std::lround(pixelSize))), style);
        if (!t) return true;
        // The free space is shared out by `align`: a 40 pixel text in a 100 pixel rect at 0.5
        // starts 30 pixels in. A text larger than its rect makes the difference negative, so a
        // centred one sticks out equally on both sides.
        const glm::vec2 size(static_cast<float>(t->width), static_cast<float>(t->height));
        // Whole pixels, so the glyphs stay sharp.
        const glm::vec2 at = glm::floor(r.min + (r.size() - size) * align + 0.5f);
        const UiRect place{at, at + size};
        if (shadow) {
            // The shadow's offset grows with the text, a sixteenth of its size in whole pixels and
            // at least one: size 32 gives 2, size 10 gives 1. Whole pixels keep the shadow as
            // sharp as the text. It reuses the text's texture, tinted black, and must be queued
            // first to lie underneath.
            const float off = std::max(1.0f, std::round(pixelSize / 16.0f));
            const UiRect s{place.min + glm::vec2(off, -off), place.max + glm::vec2(off, -off)};
            Textured(s, t->id, Rgb(0, 0, 0, colour.w * 0.55f));
        }
        Textured(place, t->id, colour);
        return true;
    }

    // ---- icons: vector parts on a 20-unit grid, drawn in a square of side s around c ----

    void Icon(const std::string& name, glm::vec2 c, float s, glm::vec4 ink) {
        // A missing look file or an unknown icon name draws nothing, so callers need no check of
        // their own.
        const auto* parts = looks ? looks->Icon(name) : nullptr;
        if (!parts) return;
        // Pixels for one grid unit: an icon 40 pixels wide has u = 2, so a part at (3, -5) lands 6
        // pixels right of the centre and 10 below it. Positions, sizes and line widths are all
        // scaled by it; angles are not.
        const float u = s / 20.0f;
        for (const UiLooks::IconPart& part : *parts) {
            using Kind = UiLooks::IconPart::Kind;
            // A shaded part is black at its own strength instead of ink-coloured, and it fades
            // with the ink: shade 0.4 on ink of alpha 0.5 gives alpha 0.2.
            const glm::vec4 colour = part.shade > 0 ? Rgb(0, 0, 0, part.shade * ink.w) : ink;
            const glm::vec2 at = c + part.at * u;
            switch (part.kind) {
                // A part without a corner radius passes -1, which Bar reads as fully rounded ends.
                // An explicit 0 is kept and gives square corners.
                case Kind::Bar:
                    Bar(at, part.half * u, part.angle, colour,
                        part.rounded ? *part.rounded * u : -1);
                    break;
                case Kind::Triangle:
                    Triangle(at, part.half * u, part.angle, colour);
                    break;
                case Kind::Circle:
                    Circle(at, part.radius * u, colour, part.width * u);
                    break;
                case Kind::Arc:
                    Arc(at, part.radius * u, part.width * u, part.gap.x, part.gap.y, colour);
                    break;
            }
        }
    }

    // ---- images -----------------------------------------------------------------------

    // The look file of the world's assets folder, read once; its fault is logged once.
    void TakeLooks(World& w) {
        const auto file = w.scenes().Cached<LookFile>(
            kLookFile, [](const AssetFiles& files) { return ReadLookFile(files); });
        // Comparing the pointers tells whether the scene cache handed out the same file as last
        // time. That is the usual case, and it skips the logging below, so a fault is told once
        // for each file object.
        if (file == lookFile) return;
        lookFile = file;
        // Points into the object that `lookFile` now owns, so the assignment above has to come
        // first.
        looks = file->looks ? &*file->looks : nullptr;
        // Another file may hold other looks, so names that were missing before deserve a fresh
        // warning.
        warned.clear();
        if (!file->error.empty())
            w.log().Write(file->missing ? LogLevel::Warning : LogLevel::Error,
                          "UI: " + file->error + "; images without a picture are plain panels");
    }

    // Draws an image by the first source that works: the texture with the sprite's name, then the
    // look with that name, then a flat rounded panel. `tint` multiplies the image's colour and
    // carries the button state and the inherited alpha.
    void DrawImage(const Image& image, const UiLayout::Node& node, UiRect r, glm::vec4 tint,
                   bool isButton, const Dropdown* dropdown) {
        glm::vec4 colour = image.color * tint;
        // std::clamp would let a NaN through, so a fill that isn't finite counts as full.
        const float fill =
            std::isfinite(image.fillAmount) ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
        // The filled part, growing from the left edge or from the bottom edge: a horizontal fill
        // of 0.25 on a 200 pixel wide image keeps the left 50 pixels. The picture is cut, not
        // squeezed, because the quad keeps the full rect and the clip goes beside it.
        UiRect clip = r;
        if (image.fillMethod == FillMethod::Horizontal)
            clip.max.x = r.min.x + r.size().x * fill;
        else
            clip.max.y = r.min.y + r.size().y * fill;
        // Null means no cut at all. The pointer refers to the local `clip`, which lives until this
        // call returns; the batch's vertices store plain numbers, so it isn't needed later.
        const UiRect* fillClip = fill < 1.0f ? &clip : nullptr;
        if (fill <= 0.0f) return;
        const float px = node.scale;
        const float w = r.size().x, h = r.size().y, m = std::min(w, h);

        if (!image.sprite.empty()) {
            if (const auto* t = textures.Get(image.sprite.name)) {
                Textured(r, t->id, colour, fillClip,
                         fillClip ? glm::vec4(0, 0, 1, 1) : glm::vec4(0, 0, 1, 1));
                return;
            }
        }
        const UiLooks::Look* look = nullptr;
        if (!image.sprite.empty() && looks) {
            look = looks->Find(image.sprite.name);
            // The insert succeeds for a new name only, and it runs only when the look is missing,
            // so the warning comes once for each name. Names are compared by their last segment:
            // two sprites in different folders with the same last segment share one warning.
            if (!look && warned.insert(std::string(LastSegment(image.sprite.name))).second)
                world->log().Warning(
                    "UI: no look \"" + std::string(LastSegment(image.sprite.name)) + "\" in " +
                    kLookFile + " for '" + node.object->Path() + "'; drawn as a plain panel");
        }
        if (look) return DrawLook(*look, image.sprite.name, r, colour, px, fillClip, dropdown);
        // No picture and no look: a flat rounded panel in the image's colour.
        const float radius = isButton ? std::min(h * 0.5f, 18 * px) : std::min(m * 0.5f, 12 * px);
        Box(r, colour, radius, 0, fillClip);
    }

    // A look's shape in `r`; its colours are multiplied by the image's, and the alphas of
    // its shadows, edges and inks by the image's alpha.
    void DrawLook(const UiLooks::Look& look, const std::string& spriteName, const UiRect& r,
                  glm::vec4 colour, float px, const UiRect* fillClip, const Dropdown* dropdown) {
        using S = UiLooks::Shape;
        const float w = r.size().x, h = r.size().y, m = std::min(w, h);
        const glm::vec2 c = r.centre();
        // White with the image's alpha. Shadows, edges and inks use this in place of the full
        // colour, so a tinted image fades them without changing their hue.
        const glm::vec4 alpha(1, 1, 1, colour.w);
        const glm::vec4 tone = look.colour * colour;
        // A look without a second colour uses its main one at the bottom too, which gives a flat
        // fill.
        const glm::vec4 bottom = look.bottom.value_or(look.colour) * colour;
        const float radius = look.radius.In(px, h, m);
        const float iconSize = look.iconSize.In(px, h, m);
        const glm::vec4 ink = look.ink * alpha;
        // Called before the shape itself, as quads paint in the order they are added. A look with
        // no shadow size adds no quad.
        auto shadow = [&](const UiRect& box, float corner) {
            if (look.shadow > 0) Shadow(box, corner, look.shadow * px, look.shadowAlpha * colour.w);
        };
        switch (look.shape) {
            case S::None:
                return;
            case S::Backdrop: {
                Box(r, tone, bottom, 0);
                // Soft shapes in the back give the screen depth without a picture.
                if (look.marks.w > 0) {
                    const glm::vec4 dot = look.marks * alpha;
                    Circle(r.min + r.size() * glm::vec2(0.12f, 0.8f), 0.22f * h, dot);
                    Circle(r.min + r.size() * glm::vec2(0.86f, 0.25f), 0.32f * h, dot);
                    Circle(r.min + r.size() * glm::vec2(0.62f, 0.95f), 0.12f * h, dot);
                }
                // A strip over the lowest 18 percent of the height. Its top has the same colour as
                // its bottom but alpha 0, so it fades in downwards without a visible edge and
                // without shifting the hue on the way.
                if (look.foot.w > 0)
                    Box({r.min, {r.max.x, r.min.y + 0.18f * h}},
                        glm::vec4(look.foot.x, look.foot.y, look.foot.z, 0), look.foot * alpha, 0);
                return;
            }
            case S::Panel: {
                if (look.bandHeight > 0)
                    Box({glm::vec2(-1e4f), glm::vec2(1e4f)}, Rgb(0, 0, 0, 0), 0);  // keeps the run
                shadow(r, radius);
                Box(r, Lighter(tone, look.light), Darker(bottom, look.darken), radius, 0, fillClip);
                // The band is the whole panel drawn again in another colour and clipped to its
                // top, so it follows the panel's rounded corners. It takes at most 30 percent of
                // the height: a band of 40 on a panel 100 high at scale 1 becomes 30.
                if (look.bandHeight > 0) {
                    const UiRect top{{r.min.x, r.max.y - std::min(look.bandHeight * px, h * 0.3f)},
                                     r.max};
                    Box(r, Lighter(look.band, 0.15f) * colour, look.band * colour, radius, 0, &top);
                }
                if (look.stripe.w > 0)
                    Box({r.min + glm::vec2(10 * px, 12 * px),
                         {r.min.x + 16 * px, r.max.y - 12 * px}},
                        look.stripe * alpha, 3 * px);
                if (look.grips.w > 0)
                    for (int i = -1; i <= 1; ++i)
                        Bar(c + glm::vec2(0, static_cast<float>(i) * h * 0.22f),
                            {w * 0.3f, 2.5f * px}, 0, look.grips * alpha);
                if (look.edgeWidth > 0) Box(r, look.edge * alpha, radius, look.edgeWidth * px);
                // The arrow needs a dropdown component that is active, as Draw passes null
                // otherwise. It turns half a circle when the list opens.
                if (look.arrow && dropdown) {
                    const float a = dropdown->IsExpanded() ? kPi / 2 : -kPi / 2;
                    Triangle({r.max.x - 26 * px, c.y}, {7 * px, 9 * px}, a, alpha);
                }
                return;
            }
            case S::RoundButton: {
                const float disc = m * 0.5f;
                shadow({c - disc, c + disc}, disc);
                Circle(c, disc, Darker(tone, look.darken));
                const glm::vec2 face = c + glm::vec2(0, look.lift * px);
                // The face is 3 units smaller than the darker disc below it and shifted up by
                // `lift`, so more of the disc shows under it: with a lift of 2, the rim is 1 wide
                // at the top and 5 at the bottom. The icon is centred on the face, not on the
                // disc.
                Circle(face, disc - 3 * px, tone);
                if (look.edgeWidth > 0) Circle(c, disc, look.edge * alpha, look.edgeWidth * px);
                Icon(look.icon, face, iconSize, ink);
                return;
            }
            case S::Raised: {
                // A key that stands out of the screen: a shadow, a darker base, and a lit
                // face raised `lift` pixels above it.
                shadow(r, radius);
                Box(r, Darker(tone, look.darken), radius);
                // Only the lower edge moves up, so the face still ends at the rect's top and the
                // darker base shows as a strip below: a key 60 high with a lift of 6 has a face 54
                // high.
                const UiRect face{r.min + glm::vec2(0, look.lift * px), r.max};
                Box(face, Lighter(tone, look.light), tone, radius);
                if (look.edgeWidth > 0) Box(face, look.edge * alpha, radius, look.edgeWidth * px);
                // The number comes from the sprite's name, not from the look, so many numbered
                // keys can share one look. A result of 0 draws no number.
                if (look.number)
                    if (const int n = UiLooks::NameNumber(LastSegment(spriteName)))
                        Label(std::to_string(n), face, look.numberSize.In(px, h, m), ink,
                              {0.5f, 0.5f}, false, true, true);
                if (!look.icon.empty()) {
                    const glm::vec2 at = look.iconAtStart
                                             ? glm::vec2(r.min.x + radius, face.centre().y)
                                             : face.centre();
                    Icon(look.icon, at, iconSize, ink);
                }
                return;
            }
            case S::Glow: {
                // Swings between 1 - 2 * depth and 1, so it never brightens past the look's own
                // alpha: a depth of 0.2 gives 0.6 to 1.
                const float pulse =
                    1.0f - look.pulseDepth + look.pulseDepth * std::sin(time * look.pulseSpeed);
                // The edge width is the box's border, so a width above 0 leaves the middle open,
                // and 0 fills the box.
                Box(r, tone * glm::vec4(1, 1, 1, pulse), radius, look.edgeWidth * px);
                return;
            }
            case S::Disc: {
                const float disc = m * 0.5f;
                shadow({c - disc, c + disc}, disc);
                Circle(c, disc, tone);
                if (look.edgeWidth > 0) Circle(c, disc, look.edge * alpha, look.edgeWidth * px);
                if (look.innerSize > 0) Circle(c, m * look.innerSize, look.inner * colour);
                // Four triangles to the right, top, left and bottom of the centre, 0.4 of the
                // shorter side away from it. Each is turned by the same angle it is placed at.
                if (look.marks.w > 0)
                    for (int i = 0; i < 4; ++i) {
                        const float a = static_cast<float>(i) * kPi / 2;
                        Triangle(c + glm::vec2(std::cos(a), std::sin(a)) * (m * 0.40f),
                                 {5 * px, 6 * px}, a, look.marks * alpha);
                    }
                return;
            }
            case S::Glyph:
                shadow({c - radius, c + radius}, radius);
                Icon(look.icon, c, iconSize, ink);
                return;
        }
    }

    // The track is 30 percent of the slider's height and the knob's diameter is all of it: a
    // height of 40 gives a track of 12 and a knob of radius 20. A slider that can't be used is
    // drawn at half alpha.
    void DrawSlider(const Slider& s, const UiRect& r, float px, float alpha) {
        const float h = r.size().y;
        const float track = std::max(h * 0.3f, 4 * px);
        const UiRect bar{{r.min.x, r.centre().y - track * 0.5f},
                         {r.max.x, r.centre().y + track * 0.5f}};
        glm::vec4 a(1, 1, 1, alpha * (s.interactable ? 1.0f : 0.5f));
        Box(bar, s.trackColor * a, track * 0.5f);
        const float x = r.min.x + r.size().x * s.normalizedValue();
        // The filled part is the whole track in the fill colour, cut at the knob's centre. This
        // keeps the rounded left end at low values, and the straight cut is covered by the knob.
        const UiRect filled{bar.min, {x, bar.max.y}};
        Box(bar, s.fillColor * a, track * 0.5f, 0, &filled);
        const float knob = h * 0.5f;
        Shadow({{x - knob, r.centre().y - knob}, {x + knob, r.centre().y + knob}}, knob, 5 * px,
               0.3f * a.w);
        // The knob's centre runs along the full width, so with normalizedValue at 0 or 1 half of
        // it lies outside the rect.
        Circle({x, r.centre().y}, knob, s.handleColor * a);
    }

    void DrawList(const Dropdown& d, const UiLayout::Node& node) {
        const int count = static_cast<int>(d.options.size());
        // Must come before the rects below, since an empty list would ask for the row at index -1.
        if (count == 0) return;
        const float px = node.scale;
        const UiRect first = UiLayout::OptionRect(node, 0);
        const UiRect last = UiLayout::OptionRect(node, count - 1);
        // Rows run downwards from option 0 and y grows upwards, so the list spans from the last
        // row's lower corner to the first row's upper one.
        const UiRect all{last.min, first.max};
        Shadow(all, 14 * px, 14 * px, 0.45f);
        Box(all, Rgb(0.12f, 0.14f, 0.22f, 0.96f), 14 * px);
        // The item template's looks: its first child's image behind each row, the item
        // text's colour and size for the row's text.
        const Text* itemText = d.itemText.Get();
        // Stays null when the template has no item text, parent or first child with an image; the
        // rows then show the list's own background.
        const Image* rowImage = nullptr;
        if (itemText)
            if (const GameObject* item = itemText->gameObject().parent();
                item && !item->children().empty())
                rowImage = item->children().front()->GetComponent<Image>();
        const glm::vec4 textColour = itemText ? itemText->color : Rgb(1, 1, 1, 1);
        const float textSize = itemText ? static_cast<float>(itemText->fontSize) : 24.0f;
        for (int i = 0; i < count; ++i) {
            const UiRect row = UiLayout::OptionRect(node, i);
            // `node` is the dropdown's, there for its scale and for the path in a warning. The
            // rect is the row's, inset by 3 on each side.
            if (rowImage)
                DrawImage(*rowImage, node, {row.min + 3 * px, row.max - 3 * px}, glm::vec4(1.0f),
                          false, nullptr);
            if (i == d.value())
                Box({row.min + 4 * px, row.max - 4 * px}, Rgb(1.0f, 0.62f, 0.2f, 0.35f), 10 * px);
            // A thin line along the top edge of each row but the first, so five options get four
            // lines.
            if (i > 0)
                Box({{row.min.x + 16 * px, row.max.y - 1 * px}, {row.max.x - 16 * px, row.max.y}},
                    Rgb(1, 1, 1, 0.12f), 0);
            const UiRect inset{row.min + glm::vec2(24 * px, 0), row.max - glm::vec2(16 * px, 0)};
            // A long objective wraps, then shrinks, inside its row.
            const std::string& option = d.options[static_cast<std::size_t>(i)].text;
            const UiRect room{inset.min + glm::vec2(0, 4 * px), inset.max - glm::vec2(0, 4 * px)};
            Label(option, room, FittedSize(option, room, textSize * px, 14 * px, true, false),
                  textColour, {0.0f, 0.5f}, true, false, false);
        }
    }

    // Covers the screen with growing squares according to coverage, 0 for clear and 1 for covered.
    // Both ends are handled early: nothing is queued at 0, and one quad replaces the whole grid at
    // 1.
    void DrawFader(const SquaredScreenFader& f, glm::vec2 screen) {
        const float cover = std::clamp(f.coverage(), 0.0f, 1.0f);
        if (cover <= 0.0f) return;
        const glm::vec4 colour = f.fadeColor;
        if (cover >= 1.0f) {
            Box({glm::vec2(0.0f), screen}, colour, 0);
            return;
        }
        // Squares grow in a wave from the top left corner to the bottom right one.
        const int rows = 9;
        // Nine rows always fill the height, and the columns are rounded up so the right edge is
        // covered too: 1280 by 720 gives cells of 80 and 16 columns. The height can't be 0 here,
        // because Draw returns early for an empty viewport.
        const float cell = screen.y / static_cast<float>(rows);
        const int cols = std::max(1, static_cast<int>(std::ceil(screen.x / cell)));
        const float span = static_cast<float>(cols + rows - 2);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // Steps from the top left cell divided by the largest possible count, so 0 there
                // and 1 at the bottom right. Row 0 is at the bottom, hence the flipped j.
                const float delay = span > 0 ? static_cast<float>(i + (rows - 1 - j)) / span : 0.0f;
                // Each cell grows during half of the fade and starts up to half a fade late. At
                // cover 0.5 the top left cell is full and the bottom right one is about to start;
                // at 0.75 the last one is half grown.
                const float t = std::clamp((cover - 0.5f * delay) / 0.5f, 0.0f, 1.0f);
                if (t <= 0.0f) continue;
                const glm::vec2 c((static_cast<float>(i) + 0.5f) * cell,
                                  (static_cast<float>(j) + 0.5f) * cell);
                const float half = cell * 0.5f * t;
                // The corner rounding shrinks to 0 as the cell fills, so full neighbours meet
                // without gaps at their corners.
                Box({c - half, c + half}, colour, t >= 1.0f ? 0.0f : cell * 0.15f * (1.0f - t));
            }
    }

    void DrawAd(const HouseAds::Overlay& ad, glm::vec2 screen) {
        // The default advert look, used while there is no look file, so an advert can be drawn
        // without one.
        static const UiLooks::AdvertLook plain;
        const UiLooks::AdvertLook& look = looks ? looks->advert() : plain;
        // The card is laid out for a 1280 by 720 screen and scaled by the tighter side, so it fits
        // other proportions: 1920 by 720 still gives a scale of 1.
        const float px = std::min(screen.x / 1280.0f, screen.y / 720.0f);
        Box({glm::vec2(0.0f), screen}, look.cover, 0);
        const glm::vec2 c = screen * 0.5f;
        const UiRect card{c - glm::vec2(300, 170) * px, c + glm::vec2(300, 170) * px};
        Box(card, look.card, look.cardBottom, 24 * px);
        Box(card, look.cardEdge, 24 * px, 2 * px);
        Label("Advertisement", {card.min + glm::vec2(0, 200) * px, card.max}, 44 * px, look.title,
              {0.5f, 0.5f}, false, true, false);
        const bool rewarded = ad.kind == HouseAds::OverlayKind::RewardedVideo;
        const char* line = rewarded      ? "Watch to the end for your reward"
                           : ad.closable ? "Close it to go on playing"
                                         : "The game goes on in a moment";
        Label(line, {card.min + glm::vec2(0, 120) * px, card.max - glm::vec2(0, 140) * px}, 24 * px,
              look.text, {0.5f, 0.5f}, false, false, false);
        if (rewarded) {
            // Rounded up, so 2.1 seconds left reads 3 and 0 appears when the time is over.
            // Negative time is held at 0.
            const int seconds = static_cast<int>(std::ceil(std::max(ad.timeLeft, 0.0)));
            Circle(c - glm::vec2(0, 70) * px, 40 * px, look.reward);
            Label(std::to_string(seconds),
                  {c - glm::vec2(40, 110) * px, c - glm::vec2(-40, 30) * px}, 40 * px, look.title,
                  {0.5f, 0.5f}, false, true, false);
            return;
        }
        // The close button: a dim ring counting down until it can be pressed.
        const UiRect close = HouseAds::CloseButtonRect(screen);
        const glm::vec2 at = close.centre();
        const float radius = close.size().x * 0.5f;
        if (!ad.closable) {
            Circle(at, radius, look.waitRing, 3 * px);
            // At least 1, as the ring is shown only while the advert can't be closed yet.
            const int seconds = std::max(1, static_cast<int>(std::ceil(ad.closableIn)));
            Label(std::to_string(seconds), close, 30 * px, look.waitText, {0.5f, 0.5f}, false, true,
                  false);
            return;
        }
        Shadow({at - radius, at + radius}, radius, 8 * px, 0.4f);
        Circle(at, radius, look.closeFace);
        Icon(look.closeIcon, at, radius * 1.2f, look.closeInk);
    }

    // ---- texts that fit their rect ------------------------------------------------------

    // Remembered per text and rect, so a fitted text is measured once, not every frame.
    std::unordered_map<std::string, float> fitted;

    // The largest size from `pixelSize` down to `minSize` at which the text (wrapped at the
    // rect's width when `wrap`) fits the rect; `minSize` when none does.
    float FittedSize(const std::string& text, const UiRect& r, float pixelSize, float minSize,
                     bool wrap, bool bold) {
        // Keeps the limits in order: the minimum is at least 1 but never above the starting size,
        // so a small text with a larger minimum is not enlarged.
        minSize = std::min(std::max(minSize, 1.0f), pixelSize);
        if (text.empty() || !fonts.available() || pixelSize <= minSize) return pixelSize;
        const glm::vec2 room = r.size();
        // The key holds what the measurement depends on: text, room, both sizes, wrap and bold.
        // Anything new that affects the measured size has to be added here, or one text would get
        // another's answer. Sizes are rounded to quarter pixels, so tiny changes of scale reuse an
        // entry.
        const std::string key = text + '\x1f' + std::to_string(std::lround(room.x)) + 'x' +
                                std::to_string(std::lround(room.y)) + '@' +
                                std::to_string(std::lround(pixelSize * 4)) + '/' +
                                std::to_string(std::lround(minSize * 4)) + (wrap ? 'w' : '-') +
                                (bold ? 'b' : '-');
        if (const auto it = fitted.find(key); it != fitted.end()) return it->second;
        // Changing texts, such as counters, would make the map grow without end. Dropping it all
        // is cheap to recover from, as entries are measured again when needed.
        if (fitted.size() > 512) fitted.clear();
        FontCache::Style style;
        style.bold = bold;
        style.wrapWidth = wrap ? std::max(1, static_cast<int>(room.x)) : 0;
        float size = pixelSize;
        // Shrinks by a tenth, rounded down, so each step is smaller than the last and the loop
        // ends: from 24 with a minimum of 14 it tries 24, 21, 18 and 16, then settles on 14
        // without measuring it. The result is therefore the first step that fits, which can be a
        // little below the largest possible size.
        for (; size > minSize; size = std::max(minSize, std::floor(size * 0.9f))) {
            const auto* t =
                fonts.Get(text, std::max(1, static_cast<int>(std::lround(size))), style);
            if (!t || (static_cast<float>(t->width) <= room.x + 0.5f &&
                       static_cast<float>(t->height) <= room.y + 0.5f))
                break;
        }
        fitted.emplace(key, size);
        return size;
    }

    // ---- navigation: the minimap and the screen marker of the HUD navigation kit --------

    void MaskedQuad(Quad q, const UiRect& mask, float maskRadius) {
        q.mask = &mask;
        q.maskRadius = maskRadius;
        batch.Add(q);
    }

    // In the rect `r`, inside the edge of the frame look of the object's image, if any.
    void DrawMinimap(const HudNavigationSystem& nav, const UiRect& r, float px,
                     const Image* frame) {
        const UiLooks::Look* look =
            frame && looks && !frame->sprite.empty() ? looks->Find(frame->sprite.name) : nullptr;
        const float border = look ? look->edgeWidth * px : 0.0f;
        const float side = std::min(r.size().x, r.size().y);
        const UiRect inner{r.min + border, r.max - border};
        // The frame's corner radius less its edge width, so the map's corners run parallel to the
        // frame's outer ones: radius 16 with an edge of 4 gives 12. An edge wider than the radius
        // gives square corners.
        const float radius =
            look ? std::max(look->radius.In(px, r.size().y, side) - border, 0.0f) : 0.0f;
        const glm::vec2 c = inner.centre();
        // Map positions are in units of half the shorter inner side around the centre, so
        // multiplying by s gives pixels. The argument to Map is 9 scaled pixels in that unit: 0.1
        // when s is 90 at scale 1. The lower limit of 1 avoids a division by 0 in a collapsed
        // rect.
        const float s = std::min(inner.size().x, inner.size().y) * 0.5f;
        const HudNavigationSystem::Minimap map = nav.Map(9 * px / std::max(s, 1.0f));
        Quad q;
        q.half = inner.size() * 0.5f;
        q.centre = c;
        q.top = q.bottom = nav.minimapBackground;
        MaskedQuad(q, inner, radius);
        for (const auto& wall : map.walls) {
            Quad w;
            w.centre = c + wall.centre * s;
            // Thin walls are kept at least 1.5 scaled pixels thick, or they would fade away on a
            // small map.
            w.half = glm::max(wall.half * s, glm::vec2(0.75f * px));
            w.angle = wall.angle;
            w.radius = std::min(1.5f * px, std::min(w.half.x, w.half.y));
            w.top = w.bottom = nav.minimapWallColor;
            MaskedQuad(w, inner, radius);
        }
        const glm::vec4 ring = Rgb(1, 1, 1, 0.95f);
        // The signs come after the walls and are not masked. Target, vehicle and player are added
        // in this order, so the player's arrow lies on top when they meet.
        if (map.target) {
            const glm::vec2 at = c + map.target->at * s;
            if (map.target->clamped) {
                Triangle(at, {6 * px, 6 * px}, map.target->angle, nav.minimapTargetColor);
            } else {
                Circle(at, 7 * px, Rgb(0, 0, 0, 0.35f));
                Circle(at, 6 * px, nav.minimapTargetColor);
                Circle(at, 6 * px, ring, 1.5f * px);
            }
        }
        if (map.vehicle) {
            const glm::vec2 at = c + map.vehicle->at * s;
            const float k = map.vehicle->clamped ? 0.7f : 1.0f;
            // The light bar is larger than the coloured one over it, which leaves an outline. A
            // vehicle held at the map's edge is drawn at 0.7 of the size.
            Bar(at, glm::vec2(7, 4.5f) * px * k, map.vehicle->angle, ring, 2 * px);
            Bar(at, glm::vec2(5.5f, 3) * px * k, map.vehicle->angle, nav.minimapVehicleColor,
                1.5f * px);
        }
        if (map.player) {
            const glm::vec2 at = c + map.player->at * s;
            Triangle(at, glm::vec2(9, 7.5f) * px, map.player->angle, Rgb(0, 0, 0, 0.5f));
            Triangle(at, glm::vec2(7, 5.5f) * px, map.player->angle, nav.minimapPlayerColor);
        }
    }

    // Over the whole screen: on the target, or at the edge on its side, pointing to it.
    void DrawMarker(const HudNavigationSystem& nav, glm::vec2 screen, float px) {
        // Starts at 0, 0 although the real viewport may not: quads are placed relative to the
        // viewport, and glViewport in Draw adds its offset.
        const Viewport view{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
        const auto marker = nav.Marker(view, std::max(nav.edgeInset, 0.0f) * px);
        if (!marker) return;
        const float size = std::clamp(nav.markerSize, 8.0f, 256.0f) * px;
        const float radius = size * 0.5f;
        const glm::vec4 colour = nav.markerColor;
        const glm::vec2 dir(std::cos(marker->place.angle), std::sin(marker->place.angle));
        // On the target the pin stands on its point; at the edge it points out to it.
        const glm::vec2 pin = marker->place.onScreen
                                  ? marker->place.position + glm::vec2(0, radius * 1.25f)
                                  : marker->place.position;
        Shadow({pin - radius, pin + radius}, radius, 8 * px, 0.35f * colour.w);
        if (!marker->place.onScreen)
            Triangle(pin + dir * (radius * 1.1f), glm::vec2(radius * 0.38f, radius * 0.48f),
                     marker->place.angle, Rgb(1, 1, 1, colour.w));
        Triangle(pin + dir * (radius * 0.95f), glm::vec2(radius * 0.42f, radius * 0.5f),
                 marker->place.angle, Darker(colour, 0.15f));
        const UiRect face{pin - radius, pin + radius};
        const TextureCache::Texture* icon =
            nav.markerIcon.empty() ? nullptr : textures.Get(nav.markerIcon.name);
        // An icon replaces the drawn disc, but the pointing triangle stays, as it is queued before
        // either.
        if (icon) {
            Textured(face, icon->id, Rgb(1, 1, 1, colour.w));
        } else {
            Circle(pin, radius, Darker(colour, 0.15f));
            Circle(pin + glm::vec2(0, 1.5f * px), radius - 2.5f * px, colour);
            Circle(pin, radius, Rgb(1, 1, 1, 0.9f * colour.w), 2.5f * px);
            Circle(pin + glm::vec2(0, 1.5f * px), radius * 0.3f, Rgb(1, 1, 1, colour.w));
        }
        if (!nav.showDistance) return;
        // The distance sits on the side away from the edge, so it stays on the screen.
        const glm::vec2 at = marker->place.onScreen ? pin + glm::vec2(0, radius + 16 * px)
                                                    : pin - dir * (radius + 20 * px);
        const UiRect label{at - glm::vec2(80, 16) * px, at + glm::vec2(80, 16) * px};
        Label(HudNavigationSystem::DistanceText(marker->distance), label, 22 * px,
              Rgb(1, 1, 1, colour.w), {0.5f, 0.5f}, false, true, true);
    }
};

UiPainter::UiPainter(const AssetFiles& assets, TextureCache& textures)
    : impl_(std::make_unique<Impl>(assets, textures)) {}
// Defined here because Impl is complete at this point, which std::unique_ptr needs in order to
// delete it.
UiPainter::~UiPainter() = default;

// Paints the whole UI into the viewport and returns the number of draw calls, or 0 for an empty
// viewport. Everything is queued first and GL is set up only for the flush.
int UiPainter::Draw(World& world, const Viewport& viewport) {
    Impl& p = *impl_;
    if (viewport.width <= 0 || viewport.height <= 0) return 0;
    // Drawing goes on without a font: labels are skipped, while panels, images and icons still
    // appear.
    if (!p.fonts.available() && !p.fontErrorLogged) {
        p.fontErrorLogged = true;
        world.log().Error("UI: " + p.fonts.error());
    }
    p.time = static_cast<float>(world.time().realtimeSinceStartup());
    const Screen* screenService = world.Service<Screen>();
    const float textScale = screenService ? screenService->textScale() : 1.0f;
    p.world = &world;
    p.TakeLooks(world);
    const glm::vec2 screen(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    const UiLayout layout = UiLayout::Compute(world, screen);
    const auto& nodes = layout.nodes();
    p.batch.Begin(screen);
    // Speech bubbles belong to the scene: the HUD lies over them.
    SpeechBubblePainter::Draw(world, viewport, p.batch, p.fonts, p.looks);

    // What a pressed or disabled button passes on to what is drawn on it.
    struct Inherit {
        float alpha = 1.0f;
        glm::vec2 centre{0.0f};
        float shrink = 1.0f;
    };
    std::vector<Inherit> inherit(nodes.size());
    std::vector<const UiLayout::Node*> openLists;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const UiLayout::Node& node = nodes[i];
        const GameObject& go = *node.object;
        // Reads what the parent's turn stored, so this relies on the layout listing parents before
        // their children. A child listed first would see the default values and ignore its
        // button's state.
        Inherit in = node.parent >= 0 ? inherit[static_cast<std::size_t>(node.parent)] : Inherit{};
        const Button* button = go.GetComponent<Button>();
        glm::vec4 tint(1.0f);
        if (button && button->isActiveAndEnabled()) {
            tint = button->LookColor();
            // The centre is the button's own and is handed down with the shrink, so its label and
            // icon move together towards it and don't shrink each around itself.
            if (button->look() == Button::Look::Pressed) {
                in.centre = node.rect.centre();
                in.shrink = 0.94f;
            }
        }
        UiRect r = node.rect;
        if (in.shrink != 1.0f) {
            // A button 100 wide starting at 0 has its centre at 50 and shrinks to 3 and 97. Only
            // rects are scaled; font sizes and pixel measures keep their values.
            r.min = in.centre + (r.min - in.centre) * in.shrink;
            r.max = in.centre + (r.max - in.centre) * in.shrink;
        }
        if (const auto* stick = go.GetComponent<Joystick>(); stick && stick->isActiveAndEnabled()) {
            // Added after the shrink and to the drawn rect only: the offset isn't stored in
            // `inherit`, so children stay in place.
            const glm::vec2 off = stick->knobOffset() * node.scale;
            r = {r.min + off, r.max + off};
        }
        const Dropdown* dropdown = go.GetComponent<Dropdown>();
        if (dropdown && !dropdown->isActiveAndEnabled()) dropdown = nullptr;
        if (const auto* image = go.GetComponent<Image>(); image && image->isActiveAndEnabled())
            p.DrawImage(*image, node, r, tint * glm::vec4(1, 1, 1, in.alpha), button != nullptr,
                        dropdown);
        if (const auto* nav = go.GetComponent<HudNavigationSystem>();
            nav && nav->isActiveAndEnabled()) {
            p.DrawMinimap(*nav, r, node.scale, go.GetComponent<Image>());
            p.DrawMarker(*nav, screen, node.scale);
        }
        if (const auto* slider = go.GetComponent<Slider>(); slider && slider->isActiveAndEnabled())
            p.DrawSlider(*slider, r, node.scale, in.alpha);
        if (const auto* text = go.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
            glm::vec4 colour = text->color;
            // The text takes the button's alpha but not its colour, so a pressed button's tint
            // doesn't stain its label.
            colour.w *= in.alpha * (button ? tint.w : 1.0f);
            // The user's text scale multiplies the wanted size and, for best fit, the minimum as
            // well, so the shrinking range grows with it.
            float size = static_cast<float>(text->fontSize) * node.scale * textScale;
            if (text->bestFit)
                size = p.FittedSize(text->text, r, size,
                                    static_cast<float>(text->minFontSize) * node.scale * textScale,
                                    text->wrap, text->bold);
            p.Label(text->text, r, size, colour, text->AlignmentFraction(), text->wrap, text->bold,
                    text->shadow);
        }
        // Points into `layout`, which stays unchanged until Draw returns. Drawing waits so that
        // nodes still to come can't cover the list.
        if (dropdown && dropdown->IsExpanded()) openLists.push_back(&node);
        // Done after the node's own image and text, which already carry the tint; doing it earlier
        // would apply the alpha twice to them.
        if (button && button->isActiveAndEnabled()) in.alpha *= tint.w;
        inherit[i] = in;
    }
    // Open lists lie over every canvas, as they take the next press wherever it lands.
    for (const auto* node : openLists)
        p.DrawList(*node->object->GetComponent<Dropdown>(), *node);

    // The fader covers the UI too; the advert covers everything.
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots()) {
            std::vector<const GameObject*> stack{root.get()};
            while (!stack.empty()) {
                const GameObject* go = stack.back();
                stack.pop_back();
                // Leaves out the object's children too, as they are pushed only further down. A
                // fader under an inactive parent is therefore not drawn.
                if (!go->activeSelf() || go->destroyMarked()) continue;
                if (const auto* f = go->GetComponent<SquaredScreenFader>();
                    f && f->isActiveAndEnabled())
                    p.DrawFader(*f, screen);
                for (const auto& child : go->children())
                    stack.push_back(child.get());
            }
        }
    // dynamic_cast gives null both for no service and for an AdsSdk of another type, and either
    // way no overlay is drawn.
    if (const auto* ads = dynamic_cast<const HouseAds*>(world.Service<AdsSdk>())) {
        const HouseAds::Overlay ad = ads->overlay();
        if (ad.kind != HouseAds::OverlayKind::None) p.DrawAd(ad, screen);
    }

    // Read before the changes below, so that after the flush these four switches can be put back
    // as the caller had them.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // With a target alpha of 1, drawing at 0.5 gives 0.5 + 1 * 0.5 = 1. The colour's factors used
    // for alpha as well would give 0.25 + 0.5 = 0.75 and leave the picture partly see-through.
    glEnable(GL_BLEND);
    // The target's alpha stays opaque, so a read-back screenshot is the picture seen.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const int calls = p.batch.Flush(p.textures.White());
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    // Follows the flush, because until then the queued quads still refer to the font cache's
    // textures by id.
    p.fonts.EndFrame();
    return calls;
}

// Passed on to the two members that hold GL objects of the painter's own. The texture cache
// belongs to the caller and isn't told from here; remembered text sizes are plain numbers and are
// kept.
void UiPainter::ForgetGpuObjects() {
    impl_->fonts.ForgetGpuObjects();
    impl_->batch.ForgetGpuObjects();
}

}  // namespace engine
