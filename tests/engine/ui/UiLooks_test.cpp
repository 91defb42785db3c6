/*
 * Checks how the text of a looks file becomes looks, icons and bubble styles, and how a sprite
 * name finds its look. Parse gives either the looks or an error that says where the text is wrong,
 * so the refusal tests read the error while the others go through Read, which expects success.
 * Inheritance, defaults and lookups are then checked on the parsed result. The last test leaves
 * the inline samples and runs the shipped looks file against the sprite names used in the shipped
 * scenes and templates.
 */
#include "engine/ui/UiLooks.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/AssetFiles.h"

namespace {

using engine::UiLooks;

// For texts meant to be valid. A refused text fails the test with the parser's message, and empty
// looks are returned so that nothing is read from a missing result.
UiLooks Read(const std::string& text) {
    auto result = UiLooks::Parse(text, "ui/looks.json");
    EXPECT_TRUE(result.looks) << result.error;
    return result.looks ? *result.looks : UiLooks{};
}

TEST(UiLooksTest, BadFilesAreRefusedNamingTheFileAndTheKey) {
    const struct {
        const char* text;
        // A part of the message is enough. Syntax errors are placed by line and column, both
        // counted from 1: the duplicate key is reported at 1:36, the opening quote of the second
        // "a".
        const char* error;
    } cases[] = {
        {"[1]", "ui/looks.json: expected an object, got an array"},
        {R"({"look": {}})", "ui/looks.json: look: unknown key"},
        {R"({"looks": []})", "looks: expected an object, got an array"},
        {R"({"looks": {"a": {}}})", "looks.a: missing \"shape\" (or \"like\")"},
        {R"({"looks": {"a": {"like": "b"}}})", "looks.a.like: no other look \"b\" in looks"},
        {R"({"looks": {"a": {"like": "a"}}})", "looks.a.like: no other look \"a\""},
        {R"({"looks": {"a": {"like": 1}}})", "looks.a.like: expected a string, got an integer"},
        {R"({"looks": {"a": {"like": "b"}, "b": {"like": "a"}}})",
         "like: more than 8 looks like one another in a chain (or a ring)"},
        {R"({"looks": {"a": {"like": "b", "colour": [2, 0, 0]}, "b": {"shape": "panel"}}})",
         "looks.a.colour: expected 3 or 4"},
        {R"({"looks": {"a": {"like": "b"}, "b": {"shape": "star"}}})",
         "looks.b.shape: unknown shape"},
        {R"({"looks": {"a": {"shape": "star"}}})", "looks.a.shape: unknown shape \"star\""},
        {R"({"looks": {"a": {"shape": "panel", "colour": [1, 0]}}})",
         "looks.a.colour: expected 3 or 4 numbers from 0 to 1"},
        {R"({"looks": {"a": {"shape": "panel", "colour": [1, 0, 0, 1.5]}}})",
         "looks.a.colour: expected 3 or 4 numbers"},
        {R"({"looks": {"a": {"shape": "panel", "colour": "red"}}})", "looks.a.colour: expected 3"},
        {R"({"looks": {"a": {"shape": "panel", "radius": -1}}})",
         "looks.a.radius: expected a number from 0 to 1000"},
        {R"({"looks": {"a": {"shape": "panel", "radius": {"width": 0.5}}}})",
         "looks.a.radius.width: unknown key (expected height or side)"},
        {R"({"looks": {"a": {"shape": "panel", "radius": {"height": 2}}}})",
         "looks.a.radius.height: expected a number from 0 to 1"},
        {R"({"looks": {"a": {"shape": "panel", "radius": {"height": 0.5, "side": 0.5}}}})",
         "looks.a.radius: expected reference pixels"},
        {R"({"looks": {"a": {"shape": "panel", "arrow": 1}}})",
         "looks.a.arrow: expected true or false, got an integer"},
        {R"({"looks": {"a": {"shape": "panel", "wobble": 1}}})", "looks.a.wobble: unknown key"},
        {R"({"looks": {"a": {"shape": "round_button", "icon": "pause"}}})",
         "looks.a.icon: no icon \"pause\" in icons"},
        {R"({"looks": {"ui/a": {"shape": "none"}}})", "looks.ui/a: a look name is 1 to 64"},
        {R"({"looks": {"le#vel": {"shape": "none"}}})", "looks.le#vel: a # stands only at the end"},
        {R"({"icons": {"x": {}}})", "icons.x: expected a list of parts, got an object"},
        {R"({"icons": {"x": [{"half": [1, 1]}]}})",
         "icons.x[0]: give exactly one of bar, triangle, circle or arc"},
        {R"({"icons": {"x": [{"bar": [0, 0], "circle": [0, 0], "half": [1, 1]}]}})",
         "icons.x[0]: give exactly one"},
        {R"({"icons": {"x": [{"bar": [0, 0]}]}})", "icons.x[0]: missing \"half\""},
        {R"({"icons": {"x": [{"circle": [0, 0]}]}})", "icons.x[0]: missing \"radius\""},
        {R"({"icons": {"x": [{"arc": [0, 0], "radius": 3}]}})", "icons.x[0]: an arc needs"},
        {R"({"icons": {"x": [{"bar": [0, 30], "half": [1, 1]}]}})",
         "icons.x[0].bar: expected a number from -20 to 20"},
        {R"({"icons": {"x": [{"bar": [0, 0], "half": [1]}]}})", "icons.x[0].half: expected 2"},
        {R"({"icons": {"x": [{"bar": [0, 0], "half": [1, 1], "angle": 1e9}]}})",
         "icons.x[0].angle: expected a number from -360 to 360"},
        {R"({"bubbles": {"shouting": {}}})", "bubbles.shouting: unknown style"},
        {R"({"bubbles": {"normal": {"outline": "star"}}})",
         "bubbles.normal.outline: unknown outline \"star\""},
        {R"({"advert": {"closeIcon": "close"}})", "advert.closeIcon: no icon \"close\""},
        {R"({"advert": {"card": [0, 0]}})", "advert.card: expected 3 or 4 numbers"},
        {R"({"advert": {"colour": [0, 0, 0]}})", "advert.colour: unknown key"},
        {R"({"looks": {"a": {"shape": "none"}, "a": {"shape": "none"}}})",
         "ui/looks.json:1:36: duplicate key"},
        {R"({"looks": {"a": {"shape": "panel", "radius": [[[[[1]]]]]}}})", "ui/looks.json:1:"},
        {"{\"looks\": {\"a\": {\"shape\": \"pan", "ui/looks.json:1:"},
    };
    for (const auto& c : cases) {
        const auto result = UiLooks::Parse(c.text, "ui/looks.json");
        // A refused text must yield no looks at all, not those read before the error.
        EXPECT_FALSE(result.looks) << c.text;
        EXPECT_NE(result.error.find(c.error), std::string::npos)
            << c.text << "\n  gave: " << result.error << "\n  wanted: " << c.error;
    }
}

TEST(UiLooksTest, AnIconOfTooManyPartsIsRefused) {
    std::string parts;
    // Makes 65 parts, one over the limit of 64, with a comma before each but the first so that the
    // text stays valid JSON and only the count can be refused.
    for (int i = 0; i < 65; ++i)
        parts += std::string(i ? "," : "") + R"({"circle": [0, 0], "radius": 1})";
    const auto result = UiLooks::Parse(R"({"icons": {"x": [)" + parts + "]}}", "ui/looks.json");
    EXPECT_FALSE(result.looks);
    EXPECT_NE(result.error.find("icons.x: more than 64 parts"), std::string::npos) << result.error;
}

TEST(UiLooksTest, ALookIsFoundByTheLastPartOfTheSpriteNameOrItsNumberedStem) {
    // "level7" stands beside "level#" to show that an exact name wins over the numbered stem.
    const UiLooks looks = Read(R"({"looks": {
        "pause": {"shape": "round_button"}, "level#": {"shape": "raised", "number": true},
        "level7": {"shape": "glow"}}})");
    // Only the part after the last slash counts, so "a/pause/b" looks for "b". The digits at the
    // end may be replaced by a # entry: "level12" finds "level#", but "pause2" finds nothing as
    // there is no "pause#", and "level" has no digits to replace.
    const struct {
        const char* sprite;
        const char* look;  // nullptr: none
    } cases[] = {
        {"ui/pause", "pause"},
        {"pause", "pause"},
        {"icons/level12", "level#"},
        {"icons/level7", "level7"},
        {"icons/level", nullptr},
        {"ui/pause2", nullptr},
        {"12", nullptr},
        {"ui/", nullptr},
        {"", nullptr},
        {"a/pause/b", nullptr},
    };
    for (const auto& c : cases) {
        const UiLooks::Look* found = looks.Find(c.sprite);
        // Addresses are compared, so the lookup must return the very entry in the map, and null
        // must meet null when no look is wanted.
        const UiLooks::Look* wanted = c.look ? &looks.looks().at(c.look) : nullptr;
        EXPECT_EQ(found, wanted) << c.sprite;
    }
    EXPECT_EQ(UiLooks::NameNumber("level12"), 12);
    // Zero means that the name carries no usable number, so the caller can't tell "level" from a
    // name whose digits are too many.
    EXPECT_EQ(UiLooks::NameNumber("level"), 0);
    EXPECT_EQ(UiLooks::NameNumber("level1234567"), 0);  // too long to be a level
}

TEST(UiLooksTest, ALookLikeAnotherChangesOnlyTheKeysItGives) {
    // "red" stands before the "base" it is like, so a look may refer to one given later in the
    // file.
    const UiLooks looks = Read(R"({"looks": {
        "red": {"like": "base", "colour": [1, 0, 0]},
        "base": {"shape": "raised", "colour": [0, 0, 1], "lift": 4, "icon": "x"},
        "plain": {"like": "red", "shape": "panel"}},
        "icons": {"x": [{"circle": [0, 0], "radius": 1}]}})");
    const UiLooks::Look& red = looks.looks().at("red");
    EXPECT_EQ(red.shape, UiLooks::Shape::Raised);
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(red.colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(red.lift, 4.0f);
    EXPECT_EQ(red.icon, "x");
    // Two steps deep: the shape is its own, the colour comes from "red", which had already
    // replaced the blue of "base".
    const UiLooks::Look& plain = looks.looks().at("plain");
    EXPECT_EQ(plain.shape, UiLooks::Shape::Panel);
    EXPECT_EQ(plain.colour, glm::vec4(1, 0, 0, 1));
    // Taking over values must work on a copy; the look copied from keeps its own colour.
    EXPECT_EQ(looks.looks().at("base").colour, glm::vec4(0, 0, 1, 1));
    // A chain of eight is allowed, a ninth link is not.
    std::string chain = R"({"looks": {"l0": {"shape": "none"})";
    // "l0" has its own shape and each later look is like the one before, so "l8" reaches it in
    // eight steps. The text is left without its last two braces, which are added at each parse so
    // that one more look can be appended.
    for (int i = 1; i <= 8; ++i)
        chain += ", \"l" + std::to_string(i) + "\": {\"like\": \"l" + std::to_string(i - 1) + "\"}";
    EXPECT_TRUE(UiLooks::Parse(chain + "}}", "ui/looks.json").looks);
    chain += R"(, "l9": {"like": "l8"})";
    EXPECT_FALSE(UiLooks::Parse(chain + "}}", "ui/looks.json").looks);
}

TEST(UiLooksTest, UnsetValuesTakeTheirDefaultsAndAnglesAreInDegrees) {
    const UiLooks looks = Read(R"({"looks": {"p": {"shape": "panel", "radius": {"height": 0.5}}},
        "icons": {"x": [{"triangle": [1, 2], "half": [3, 4], "angle": 180},
                        {"bar": [0, 0], "half": [1, 2], "rounded": 0}]},
        "bubbles": {"angry": {"outline": "spikes", "bold": true}}})");
    const UiLooks::Look& p = looks.looks().at("p");
    EXPECT_EQ(p.colour, glm::vec4(1.0f));
    EXPECT_FALSE(p.bottom);
    // The radius was given as a share of the height, so it follows the height passed in: 0.5 x 40
    // = 20.
    EXPECT_FLOAT_EQ(p.radius.In(2.0f, 40.0f, 30.0f), 20.0f);
    const auto& parts = *looks.Icon("x");
    // Stops the test here if a part is missing, since the lines below index both.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(parts[0].angle, 3.14159265f, 1e-5f);
    // An unset corner radius stays empty instead of becoming 0, because 0 is a value the file may
    // ask for, as the bar does.
    EXPECT_FALSE(parts[0].rounded);
    ASSERT_TRUE(parts[1].rounded);  // a square-cornered bar is not the default round one
    EXPECT_EQ(*parts[1].rounded, 0.0f);
    EXPECT_EQ(looks.Bubble(2).outline, UiLooks::BubbleStyle::Outline::Spikes);
    EXPECT_TRUE(looks.Bubble(2).bold);
    // A style number the file does not know takes the first style.
    EXPECT_EQ(&looks.Bubble(9), &looks.Bubble(0));
    EXPECT_EQ(&looks.Bubble(-1), &looks.Bubble(0));
}

// Every sprite name of the shipped scenes and templates has a look, so a typing error in a
// name (drawn as a plain panel) is caught here rather than on a phone.
TEST(UiLooksTest, TheShippedLooksCoverEverySpriteTheScreensUse) {
    namespace fs = std::filesystem;
    const fs::path root = engine::AssetFiles::DefaultRoot();
    std::string error;
    const auto text = engine::AssetFiles(root).ReadText("ui/looks.json", &error);
    // Must end the test on failure, because the text is dereferenced next; the same holds for the
    // parsed looks below.
    ASSERT_TRUE(text) << error;
    const auto result = UiLooks::Parse(*text, "ui/looks.json");
    ASSERT_TRUE(result.looks) << result.error;
    // Drawn as plain panels in their image's colour on purpose.
    const std::set<std::string> plain = {"dashboard"};
    std::set<std::string> missing;
    // A std::function rather than a plain lambda, since the walk calls itself by name for nested
    // objects and lists.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if (key == "sprite" && value.is_string()) {
                    const std::string name = value.get<std::string>();
                    // Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole
                    // name is kept.
                    const std::string last = name.substr(name.find_last_of('/') + 1);
                    // A sprite with a picture is drawn from it, not from a look.
                    const bool picture = fs::exists(root / "textures" / (name + ".png"));
                    // A name is missing only if all three fail: no picture, no look and no place
                    // in the plain set. The picture and the look are sought by the full name, the
                    // plain set by its last part.
                    if (!picture && !result.looks->Find(name) && !plain.count(last))
                        missing.insert(name);
                }
                // Runs for sprite values too; a string is neither object nor list, so the walk
                // ends there.
                walk(value);
            }
        } else if (j.is_array()) {
            for (const auto& v : j)
                walk(v);
        }
    };
    int files = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            // Only JSON files directly in the two folders are read; subfolders are not entered.
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream s;
            s << in.rdbuf();
            // A file that can't be read leaves an empty text, which the parser refuses by
            // throwing, so it fails the test instead of passing as a file without sprites.
            walk(nlohmann::json::parse(s.str()));
            ++files;
        }
    // Guards against an empty pass: with hardly any files found, no sprite would be missing and
    // the check below would prove nothing.
    EXPECT_GT(files, 5);
    std::string list;
    for (const auto& m : missing)
        list += " " + m;
    // Names are gathered first and reported together, sorted and without repeats, so one run shows
    // every look still to be added.
    EXPECT_TRUE(missing.empty()) << "sprites without a look:" << list;
}

}  // namespace
