/*
 * Turns the text of a look file into a UiLooks and answers lookups in it by sprite name, icon name
 * and bubble style number. Parse walks the top-level sections once, storing icons, bubbles and
 * advert colours as it meets them, and only then resolves the looks, because they refer to icons
 * and to each other. The readers in the unnamed namespace take a JSON value with its dotted path
 * and return a Fault or nothing; the first Fault ends the parse and becomes the error text. The
 * result grows in a local object that is handed over at the very end, so a refused file yields no
 * looks.
 */
#include "engine/ui/UiLooks.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/reflect/FieldCodec.h"
#include "engine/scene/JsonReader.h"

namespace engine {

namespace {

// Deep enough for an icon's part's coordinates (icons, name, part, list) and no more.
constexpr int kMaxDepth = 6;
// Far more than a look or an icon needs; keeps a hostile file cheap to refuse.
constexpr std::size_t kMaxIconParts = 64;
// Upper bound for lengths given in plain reference pixels and for a title band's height; fractions
// of the rect have their own range of 0 to 1.
constexpr double kMaxPixels = 1000.0;
// The longest run of `like` links allowed. It also bounds the recursion in Parse, which is what
// ends a ring of looks that are like one another.
constexpr int kMaxLikes = 8;
constexpr float kDegrees = 3.14159265f / 180.0f;

// `where` is the dotted path of the key at fault and `what` the complaint. In a Maybe, an empty
// value means success, so `if (f)` in the readers below is the failure branch.
struct Fault {
    std::string where, what;
};
using Maybe = std::optional<Fault>;

// Both bounds are inclusive, and `out` is written only on success, so a refused value leaves the
// default or inherited one in place. The finite test is needed besides the range test because a
// NaN compares false with both bounds and would pass it.
Maybe Number(const json& v, const std::string& where, double lo, double hi, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        return Fault{where, "expected a number, got " + JsonTypeName(v)};
    const double d = v.get<double>();
    if (d < lo || d > hi) {
        auto text = [](double x) {
            // std::to_string writes six decimals, so 1000 comes out as "1000.000000". Cutting the
            // trailing zeros stops at the point, which leaves "1000." with its own zeros intact,
            // and the next line drops the point; 0.5 simply becomes "0.5".
            std::string s = std::to_string(x);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        return Fault{where, "expected a number from " + text(lo) + " to " + text(hi)};
    }
    out = static_cast<float>(d);
    return std::nullopt;
}

Maybe Flag(const json& v, const std::string& where, bool& out) {
    if (!v.is_boolean()) return Fault{where, "expected true or false, got " + JsonTypeName(v)};
    out = v.get<bool>();
    return std::nullopt;
}

Maybe Name(const json& v, const std::string& where, std::string& out) {
    if (!v.is_string()) return Fault{where, "expected a string, got " + JsonTypeName(v)};
    out = v.get<std::string>();
    return std::nullopt;
}

Maybe Colour(const json& v, const std::string& where, glm::vec4& out) {
    // Built up front because the wrong type, the wrong count and a bad component all give this one
    // message; the more detailed fault from Number is dropped.
    const Fault bad{where, "expected 3 or 4 numbers from 0 to 1 (red, green, blue, alpha)"};
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return bad;
    // Starts at 1 in all four components, so a colour given as three numbers is opaque: [1, 0, 0]
    // is read as (1, 0, 0, 1).
    glm::vec4 c(1.0f);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (Number(v[i], where, 0.0, 1.0, c[static_cast<int>(i)])) return bad;
    out = c;
    return std::nullopt;
}

// Writes straight into `out`, so a fault in the second number leaves the first one changed. That
// does no harm as long as callers give up the whole parse on a fault, as ReadPart and Parse do.
Maybe Pair(const json& v, const std::string& where, double lo, double hi, glm::vec2& out) {
    if (!v.is_array() || v.size() != 2) return Fault{where, "expected 2 numbers"};
    for (int i = 0; i < 2; ++i)
        if (auto f = Number(v[static_cast<std::size_t>(i)], where, lo, hi, out[i])) return f;
    return std::nullopt;
}

// A number of reference pixels, or {"height": k} or {"side": k} for a fraction of the rect.
Maybe ReadLength(const json& v, const std::string& where, UiLooks::Length& out) {
    using Of = UiLooks::Length::Of;
    // A plain number sets the unit as well as the value, so it fully replaces a fraction taken
    // from a base look.
    if (v.is_number()) {
        out.of = Of::Pixels;
        return Number(v, where, 0.0, kMaxPixels, out.value);
    }
    // Exactly one key is allowed, since a length has a single unit. {"side": 0.5} becomes Of::Side
    // with 0.5, which Length::In turns into 20 for a rect whose shorter side is 40.
    if (!v.is_object() || v.size() != 1)
        return Fault{where, "expected reference pixels, {\"height\": k} or {\"side\": k}"};
    const std::string key = v.begin().key();
    const json& value = v.begin().value();
    if (key != "height" && key != "side")
        return Fault{where + "." + key, "unknown key (expected height or side)"};
    out.of = key == "height" ? Of::Height : Of::Side;
    return Number(value, where + "." + key, 0.0, 1.0, out.value);
}

std::optional<UiLooks::Shape> ShapeNamed(const std::string& s) {
    using S = UiLooks::Shape;
    // The names accepted in the file. A new shape needs a row here and a mention in the message in
    // ReadLook, which lists them by hand.
    static const std::pair<const char*, S> names[] = {
        {"none", S::None},     {"panel", S::Panel}, {"round_button", S::RoundButton},
        {"raised", S::Raised}, {"glow", S::Glow},   {"backdrop", S::Backdrop},
        {"disc", S::Disc},     {"glyph", S::Glyph}};
    for (const auto& [name, shape] : names)
        if (s == name) return shape;
    return std::nullopt;
}

// `out` holds the look it is like, if any, so only the keys given change.
Maybe ReadLook(const json& j, const std::string& at, bool based, UiLooks::Look& out) {
    // A look that starts as a copy of another already has a shape; one that starts from the
    // defaults must name its own, although the struct has a default shape.
    bool hasShape = based;
    for (const auto& [key, v] : j.items()) {
        const std::string where = at + "." + key;
        Maybe f;
        if (key == "like") {
            // The readLook function in Parse has already followed this key and copied the base
            // into `out`. It is skipped here so that it does not count as unknown.
            continue;  // taken before
        } else if (key == "shape") {
            std::string s;
            if ((f = Name(v, where, s))) return f;
            const auto shape = ShapeNamed(s);
            if (!shape)
                return Fault{where, "unknown shape \"" + s +
                                        "\" (expected none, panel, round_button, raised, glow, "
                                        "backdrop, disc or glyph)"};
            out.shape = *shape;
            hasShape = true;
        } else if (key == "colour") {
            f = Colour(v, where, out.colour);
        } else if (key == "bottom") {
            glm::vec4 c;
            // `bottom` is optional, so the colour is read into a local first and set only when
            // valid. A look that inherits a bottom colour keeps it when it changes only `colour`,
            // and no value of this key unsets it.
            if (!(f = Colour(v, where, c))) out.bottom = c;
        } else if (key == "light") {
            f = Number(v, where, 0, 1, out.light);
        } else if (key == "darken") {
            f = Number(v, where, 0, 1, out.darken);
        } else if (key == "radius") {
            f = ReadLength(v, where, out.radius);
        } else if (key == "shadow") {
            f = Number(v, where, 0, 200, out.shadow);
        } else if (key == "shadowAlpha") {
            f = Number(v, where, 0, 1, out.shadowAlpha);
        } else if (key == "edge") {
            f = Colour(v, where, out.edge);
        } else if (key == "edgeWidth") {
            f = Number(v, where, 0, 100, out.edgeWidth);
        } else if (key == "band") {
            f = Colour(v, where, out.band);
        } else if (key == "bandHeight") {
            f = Number(v, where, 0, kMaxPixels, out.bandHeight);
        } else if (key == "stripe") {
            f = Colour(v, where, out.stripe);
        } else if (key == "grips") {
            f = Colour(v, where, out.grips);
        } else if (key == "arrow") {
            f = Flag(v, where, out.arrow);
        } else if (key == "lift") {
            f = Number(v, where, 0, 100, out.lift);
        } else if (key == "inner") {
            f = Colour(v, where, out.inner);
        } else if (key == "innerSize") {
            f = Number(v, where, 0, 1, out.innerSize);
        } else if (key == "marks") {
            f = Colour(v, where, out.marks);
        } else if (key == "foot") {
            f = Colour(v, where, out.foot);
        } else if (key == "pulseSpeed") {
            f = Number(v, where, 0, 100, out.pulseSpeed);
        } else if (key == "pulseDepth") {
            f = Number(v, where, 0, 1, out.pulseDepth);
        } else if (key == "icon") {
            f = Name(v, where, out.icon);
        } else if (key == "iconSize") {
            f = ReadLength(v, where, out.iconSize);
        } else if (key == "ink") {
            f = Colour(v, where, out.ink);
        } else if (key == "iconAtStart") {
            f = Flag(v, where, out.iconAtStart);
        } else if (key == "number") {
            f = Flag(v, where, out.number);
        } else if (key == "numberSize") {
            f = ReadLength(v, where, out.numberSize);
        } else {
            return Fault{where, "unknown key (see the look keys in docs/ui.md)"};
        }
        if (f) return f;
    }
    // Checked after the loop so that the order of the keys in the object does not matter.
    if (!hasShape) return Fault{at, "missing \"shape\" (or \"like\")"};
    return std::nullopt;
}

// Reads the keys in whatever order they come and checks which of them belong together afterwards,
// when the kind of the part is known.
Maybe ReadPart(const json& j, const std::string& at, UiLooks::IconPart& out) {
    using Kind = UiLooks::IconPart::Kind;
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    int kinds = 0;
    bool hasHalf = false, hasRadius = false;
    for (const auto& [key, v] : j.items()) {
        const std::string where = at + "." + key;
        Maybe f;
        if (key == "bar" || key == "triangle" || key == "circle" || key == "arc") {
            // Counts the kind keys, as each of them overwrites both the kind and the position. A
            // part with both "bar" and "circle" ends with 2 and is refused below, as is one with
            // none.
            ++kinds;
            out.kind = key == "bar"        ? Kind::Bar
                       : key == "triangle" ? Kind::Triangle
                       : key == "circle"   ? Kind::Circle
                                           : Kind::Arc;
            f = Pair(v, where, -20, 20, out.at);
        } else if (key == "half") {
            f = Pair(v, where, 0, 20, out.half);
            hasHalf = true;
        } else if (key == "angle") {
            float deg = 0;
            // The file gives angles in degrees and the part keeps radians: 90 is stored as about
            // 1.5708. The gap of an arc is converted the same way.
            if (!(f = Number(v, where, -360, 360, deg))) out.angle = deg * kDegrees;
        } else if (key == "rounded") {
            float r = 0;
            // Kept apart from "not given": an explicit 0 sets the optional to 0, while leaving the
            // key out keeps it unset.
            if (!(f = Number(v, where, 0, 20, r))) out.rounded = r;
        } else if (key == "radius") {
            f = Number(v, where, 0, 20, out.radius);
            hasRadius = true;
        } else if (key == "width") {
            f = Number(v, where, 0, 20, out.width);
        } else if (key == "gap") {
            glm::vec2 deg(0.0f);
            if (!(f = Pair(v, where, -360, 360, deg))) out.gap = deg * kDegrees;
        } else if (key == "shade") {
            f = Number(v, where, 0, 1, out.shade);
        } else {
            return Fault{where,
                         "unknown key (expected bar, triangle, circle or arc and half, angle, "
                         "rounded, radius, width, gap or shade)"};
        }
        if (f) return f;
    }
    if (kinds != 1) return Fault{at, "give exactly one of bar, triangle, circle or arc"};
    const bool round = out.kind == Kind::Circle || out.kind == Kind::Arc;
    if (round && !hasRadius) return Fault{at, "missing \"radius\""};
    if (!round && !hasHalf) return Fault{at, "missing \"half\""};
    // The width defaults to 0, so this refuses an arc without the key as well as one with a width
    // of 0. A circle may keep 0, which stands for a filled one.
    if (out.kind == Kind::Arc && !(out.width > 0)) return Fault{at, "an arc needs a \"width\""};
    return std::nullopt;
}

// Keys that are left out keep the defaults of BubbleStyle; a style takes nothing from the "normal"
// one.
Maybe ReadBubble(const json& j, const std::string& at, UiLooks::BubbleStyle& out) {
    using Outline = UiLooks::BubbleStyle::Outline;
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    for (const auto& [key, v] : j.items()) {
        const std::string where = at + "." + key;
        Maybe f;
        if (key == "outline") {
            std::string s;
            if ((f = Name(v, where, s))) return f;
            if (s == "box")
                out.outline = Outline::Box;
            else if (s == "cloud")
                out.outline = Outline::Cloud;
            else if (s == "spikes")
                out.outline = Outline::Spikes;
            else
                return Fault{where,
                             "unknown outline \"" + s + "\" (expected box, cloud or spikes)"};
        } else if (key == "fill") {
            f = Colour(v, where, out.fill);
        } else if (key == "edge") {
            f = Colour(v, where, out.edge);
        } else if (key == "ink") {
            f = Colour(v, where, out.ink);
        } else if (key == "corner") {
            f = Number(v, where, 0, 1, out.corner);
        } else if (key == "bold") {
            f = Flag(v, where, out.bold);
        } else {
            return Fault{where, "unknown key (expected outline, fill, edge, ink, corner or bold)"};
        }
        if (f) return f;
    }
    return std::nullopt;
}

Maybe ReadAdvert(const json& j, const std::string& at, UiLooks::AdvertLook& out) {
    if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
    // Maps each colour key to the field of `out` it fills, so one loop serves them all. The
    // pointers refer to this call's `out`, so the table must not be made static.
    const std::pair<const char*, glm::vec4*> colours[] = {
        {"cover", &out.cover},         {"card", &out.card},         {"cardBottom", &out.cardBottom},
        {"cardEdge", &out.cardEdge},   {"title", &out.title},       {"text", &out.text},
        {"reward", &out.reward},       {"waitRing", &out.waitRing}, {"waitText", &out.waitText},
        {"closeFace", &out.closeFace}, {"closeInk", &out.closeInk}};
    for (const auto& [key, v] : j.items()) {
        const std::string where = at + "." + key;
        // The one key that is not a colour. Whether the icon exists is checked at the end of
        // Parse, as the icons may stand after the advert in the file.
        if (key == "closeIcon") {
            if (auto f = Name(v, where, out.closeIcon)) return f;
            continue;
        }
        glm::vec4* target = nullptr;
        for (const auto& [name, slot] : colours)
            if (key == name) target = slot;
        if (!target)
            return Fault{where,
                         "unknown key (expected cover, card, cardBottom, cardEdge, title, text, "
                         "reward, waitRing, waitText, closeFace, closeInk or closeIcon)"};
        if (auto f = Colour(v, where, *target)) return f;
    }
    return std::nullopt;
}

// Slashes are refused, which suits Find: it cuts a sprite name at its last slash, so a look name
// containing one could never match.
bool ValidName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '#') return false;
    return true;
}

}  // namespace

// Every section may be left out: an empty object is accepted and gives no looks, no icons and the
// default bubbles and advert colours. On success `looks` is set and `error` stays empty; on
// failure it is the other way round.
UiLooksResult UiLooks::Parse(std::string_view text, std::string_view fileName) {
    UiLooksResult result;
    JsonReadResult parsed = JsonReader(kMaxDepth).Parse(text, fileName);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    // Joins file name, path and complaint, leaving the path out when the fault concerns the whole
    // document. It returns a copy of `result`, whose `looks` is still unset at that point, so
    // callers can return it directly.
    auto fail = [&](const std::string& where, const std::string& what) {
        result.error = std::string(fileName) + ": " + (where.empty() ? "" : where + ": ") + what;
        return result;
    };
    const json& doc = parsed.value;
    if (!doc.is_object()) return fail("", "expected an object, got " + JsonTypeName(doc));
    UiLooks out;
    const json* looks = nullptr;
    for (const auto& [key, v] : doc.items()) {
        if (key == "looks") {
            if (!v.is_object()) return fail(key, "expected an object, got " + JsonTypeName(v));
            // Only remembered here and read after the loop, when all icons are known whatever the
            // order of the sections. The pointer refers into `parsed`, which must therefore
            // outlive the reading of the looks.
            looks = &v;
        } else if (key == "icons") {
            if (!v.is_object()) return fail(key, "expected an object, got " + JsonTypeName(v));
            for (const auto& [name, parts] : v.items()) {
                const std::string at = "icons." + name;
                if (!ValidName(name))
                    return fail(at, "an icon name is 1 to 64 letters, digits or _");
                if (!parts.is_array())
                    return fail(at, "expected a list of parts, got " + JsonTypeName(parts));
                if (parts.size() > kMaxIconParts)
                    return fail(at, "more than " + std::to_string(kMaxIconParts) + " parts");
                // Creates the entry even for an empty list, so an icon with no parts still counts
                // as existing when a look names it.
                std::vector<IconPart>& icon = out.icons_[name];
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    IconPart part;
                    // The path carries the index of the part, so a bad key in the second part of
                    // an icon "pause" is reported under "icons.pause[1]".
                    if (auto f = ReadPart(parts[i], at + "[" + std::to_string(i) + "]", part))
                        return fail(f->where, f->what);
                    icon.push_back(part);
                }
            }
        } else if (key == "bubbles") {
            if (!v.is_object()) return fail(key, "expected an object, got " + JsonTypeName(v));
            for (const auto& [name, style] : v.items()) {
                int index = -1;
                // The position in kBubbleStyles is the index into `bubbles_`, and so the number
                // Bubble takes. This bound, that list, the array and the check in Bubble all have
                // to agree on four.
                for (int i = 0; i < 4; ++i)
                    if (name == kBubbleStyles[i]) index = i;
                if (index < 0)
                    return fail("bubbles." + name,
                                "unknown style (expected normal, serious, angry or thinking)");
                if (auto f = ReadBubble(style, "bubbles." + name, out.bubbles_[index]))
                    return fail(f->where, f->what);
            }
        } else if (key == "advert") {
            if (auto f = ReadAdvert(v, key, out.advert_)) return fail(f->where, f->what);
        } else {
            return fail(key, "unknown key (expected looks, icons, bubbles or advert)");
        }
    }
    // A look may be `like` another one and change only some of its keys; the one it is
    // like is read first, along a chain no longer than kMaxLikes.
    std::map<std::string, int> chain;  // how many looks a look is like, one through another
    // Reads one look and, before it, the look it is like, so looks may stand in any order in the
    // file. It is a std::function because it calls itself. `depth` counts the links followed since
    // the outermost call, and `name` must be a key of `looks`.
    std::function<Maybe(const std::string&, int)> readLook = [&](const std::string& name,
                                                                 int depth) -> Maybe {
        // A look may already have been read as the base of an earlier one. Looks are stored only
        // when complete, so finding one here means there is nothing left to do.
        if (out.looks_.count(name)) return std::nullopt;
        const std::string at = "looks." + name;
        if (!ValidName(name))
            return Fault{at, "a look name is 1 to 64 letters, digits, _ or a closing #"};
        // ValidName lets a # through anywhere, but Find only ever builds names with one at the
        // end, such as "level#".
        if (const auto hash = name.find('#'); hash != std::string::npos && hash + 1 != name.size())
            return Fault{at, "a # stands only at the end of a look name"};
        const json& j = (*looks)[name];
        if (!j.is_object()) return Fault{at, "expected an object, got " + JsonTypeName(j)};
        Look look;
        const auto like = j.find("like");
        if (like != j.end()) {
            std::string base;
            if (auto f = Name(*like, at + ".like", base)) return f;
            // Makes sure the recursive call gets an existing key, and catches a look that is like
            // itself at once.
            if (base == name || !looks->contains(base))
                return Fault{at + ".like", "no other look \"" + base + "\" in looks"};
            // Stops rings: with a like b and b like a, neither is ever stored, so the calls would
            // go on for ever. Here they end when a look at depth 8 still has a `like`.
            if (depth >= kMaxLikes)
                return Fault{at + ".like", "more than " + std::to_string(kMaxLikes) +
                                               " looks like one another in a chain (or a ring)"};
            if (auto f = readLook(base, depth + 1)) return f;
            // The depth alone misses chains whose bases were read earlier, since those calls
            // return at once. The stored count covers them: if each look follows its base in
            // reading order, depth never passes 1, yet the ninth link gives 9 and is refused. A
            // look without `like` counts as 0.
            if (chain[name] = chain[base] + 1; chain[name] > kMaxLikes)
                return Fault{at + ".like", "more than " + std::to_string(kMaxLikes) +
                                               " looks like one another in a chain (or a ring)"};
            // A copy, so the keys read next change this look and not its base.
            look = out.looks_.at(base);
        }
        if (auto f = ReadLook(j, at, like != j.end(), look)) return f;
        // Runs after ReadLook so that it sees the final icon, whether inherited or given here. A
        // look without an icon passes.
        if (!look.icon.empty() && !out.icons_.count(look.icon))
            return Fault{at + ".icon", "no icon \"" + look.icon + "\" in icons"};
        out.looks_.emplace(name, std::move(look));
        return std::nullopt;
    };
    if (looks)
        for (const auto& [name, j] : looks->items())
            if (auto f = readLook(name, 0)) return fail(f->where, f->what);
    if (!out.advert_.closeIcon.empty() && !out.icons_.count(out.advert_.closeIcon))
        return fail("advert.closeIcon", "no icon \"" + out.advert_.closeIcon + "\" in icons");
    result.looks = std::move(out);
    return result;
}

// The returned pointer refers into this object's map and lasts no longer than it. An exact name
// wins over the stem, so "level12" can have its own look while "level13" falls back to "level#".
const UiLooks::Look* UiLooks::Find(std::string_view spriteName) const {
    const auto slash = spriteName.find_last_of('/');
    const std::string_view name =
        slash == std::string_view::npos ? spriteName : spriteName.substr(slash + 1);
    if (const auto it = looks_.find(name); it != looks_.end()) return &it->second;
    const auto digits = name.find_last_not_of("0123456789");
    // No fallback for a name made only of digits, which has no stem, nor for one that does not end
    // in a digit. An empty name, as after a trailing slash, also ends here.
    if (digits == std::string_view::npos || digits + 1 == name.size()) return nullptr;
    // For "level12" the last character that is not a digit is at index 4, so the first 5
    // characters are kept and the result is "level#".
    const std::string stem = std::string(name.substr(0, digits + 1)) + "#";
    const auto it = looks_.find(stem);
    return it == looks_.end() ? nullptr : &it->second;
}

// Returns nullptr for an unknown name. A non-empty icon name in a look from the same parsed object
// is always found, because Parse has checked it.
const std::vector<UiLooks::IconPart>* UiLooks::Icon(const std::string& name) const {
    const auto it = icons_.find(name);
    return it == icons_.end() ? nullptr : &it->second;
}

const UiLooks::BubbleStyle& UiLooks::Bubble(int style) const {
    return bubbles_[style >= 0 && style < 4 ? style : 0];
}

int UiLooks::NameNumber(std::string_view spriteName) {
    // When the name is empty or all digits, find_last_not_of gives npos, and adding 1 wraps it to
    // 0, so the whole name is taken as the number.
    const auto start = spriteName.find_last_not_of("0123456789") + 1;
    int n = 0;
    for (char ch : spriteName.substr(start)) {
        // Tested before each further digit, which keeps `n` at 99999 or less and far from
        // overflow. "level12345" gives 12345, while a sixth digit finds 12345 above the limit and
        // gives 0. Leading zeros do not count towards it.
        if (n > 9999) return 0;
        n = n * 10 + (ch - '0');
    }
    return n;
}

}  // namespace engine
