/*
 * Feeds scene and template JSON to the scene builder and checks either the errors it reports or
 * the objects it builds. The fixture pairs a temporary assets folder with a test world whose
 * builder reads from that folder, so templates are written there before a build names them. Scene
 * text mostly skips the folder: it is parsed in memory and handed to the builder. Broken inputs
 * sit in a table that one parameterized test walks, expecting no scene and the listed errors in
 * order. Good inputs are either adopted into the world, where hooks run and objects are found by
 * path, or inspected in the result before adoption.
 */
#include "engine/scene/SceneBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "mission/ObjectiveManager.h"
#include "tests/engine/scene/SceneAssets.h"
#include "tests/support/TestWorld.h"

namespace scene_test {
namespace {

using engine::GameObject;
using engine::LoadError;
using testing::HasSubstr;

// The name that scenes built from memory go by in errors. Nothing is written under it, so tests of
// real scene files use BuildScene with names of their own.
const char* const kFile = "scenes/test.json";

// GoogleTest makes a new fixture object for each test, so templates written by one test are not
// there for the next and every test starts with its own world.
class SceneBuilderTest : public testing::Test {
  protected:
    // Has to happen before the first build: the builder finds templates, and scenes asked for by
    // name, through the files set here.
    SceneBuilderTest() { tw->scenes().SetAssets(assets.files()); }

    // Gives the builder that belongs to the world's scene manager, not a new one, so several
    // builds within a test go through the same builder and the templates it already holds.
    engine::SceneBuilder& builder() { return tw->scenes().builder(); }

    // Parses and builds but does not adopt, so the caller can look at errors, or at a scene whose
    // hooks have not run. The text has to be well-formed JSON: a syntax error fails the test here
    // and gives back a default result, and never reaches the builder.
    engine::SceneBuilder::SceneResult Build(const std::string& text,
                                            const engine::SceneBuilder::Progress& progress = {}) {
        engine::JsonReadResult parsed = engine::JsonReader().Parse(text, kFile);
        if (!parsed.ok) {
            ADD_FAILURE() << parsed.error;
            return {};
        }
        return builder().BuildSceneFrom("test", parsed.value, kFile, progress);
    }

    // Builds and adopts the scene; any error fails the test.
    void Load(const std::string& text) {
        // ADD_FAILURE records a failure and carries on, so a scene with several errors has all of
        // them printed rather than just the first.
        auto result = Build(text);
        for (const auto& e : result.errors)
            ADD_FAILURE() << e.Format();
        // Ownership moves to the world here. From now on objects are found through Obj and
        // ProbeOn, not through the result.
        if (result.scene) tw->AdoptScene(std::move(result.scene));
    }

    // Looks in the adopted scene, with a path such as "B/Child" from a root down. A scene that was
    // built but not adopted is searched with its own FindPath instead.
    GameObject& Obj(const std::string& path) { return tw.Object(path); }
    Probe& ProbeOn(const std::string& path) {
        Probe* p = Obj(path).GetComponent<Probe>();
        // A reference cannot say "not found", and ASSERT macros work only in functions returning
        // void, so a missing Probe throws. GoogleTest reports the exception as a failure of the
        // running test.
        if (!p) throw std::runtime_error("no Probe on '" + path + "'");
        return *p;
    }

    // Declared before the world on purpose: members are built in this order and destroyed in
    // reverse, so the folder exists before the world and outlasts it.
    SceneAssets assets;
    testing_support::TestWorld tw{TestRegistry()};
};

// ---- bad input ------------------------------------------------------------------------

struct Expected {
    // For a mistake inside a template this is the template's own file, such as "templates/t.json",
    // not the scene that uses it.
    std::string file;
    // The path from the root of the file named above. An object without a usable name is given by
    // its position, as in "objects[1]" or "A/children[1]"; it is empty when the document as a
    // whole is wrong.
    std::string object;
    // Component class and field, down to the list element, as in "test::Probe.rows[1].hits[1]". It
    // is empty when the complaint is about the object or the file rather than a field.
    std::string field;
    // In the table this is a part the message must contain, so wording around it may change. In
    // the list collected from a build it holds the whole message.
    std::string fragment;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected. It makes the list printed on a count mismatch readable instead of a dump of bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.file << " | " << e.object << " | " << e.field << " | " << e.fragment;
}

// One row of the table: what to write, what to build and what the builder must say about it.
struct BadScene {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    std::string name;
    // The whole scene document, not just its objects, so a row can also break the top level, as
    // "[]" and "{}" do.
    std::string scene;
    // Pairs of template name and file text, written to the assets folder before the build. Rows
    // that need no template leave it empty.
    std::vector<std::pair<std::string, std::string>> templates;
    // Complete and in the order of reporting: an extra, missing or swapped error fails the row.
    std::vector<Expected> errors;
};

// Keeps the printed parameter to the row's name; otherwise failures would carry the full scene and
// template text.
void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

// Pastes the text in without checking it, so Scene("[5]") gives {"objects": [5]}. That lets
// malformed elements reach the builder.
std::string Scene(const std::string& objects) {
    return R"({"objects": )" + objects + "}";
}

// "A" has a Probe with these fields; "B" (with a child "Child") has a Probe and a Marker.
std::string ProbeScene(const std::string& fields) {
    // Other rows lean on this layout: B comes after A in the file, so a reference from A points
    // forward, and B has no Button, which the missing-component rows need.
    return Scene(R"([{"name": "A", "components": [{"type": "test::Probe", "fields": )" + fields +
                 R"(}]},
        {"name": "B", "components": [{"type": "test::Probe"}, {"type": "test::Marker"}],
         "children": [{"name": "Child"}]}])");
}

// A template instance "I" of "t" (root "T" with a Probe and a child "Child"), with overrides.
std::string Overriding(const std::string& overrides) {
    // The overrides text is pasted in raw and need not be an array; one row passes {} to see it
    // refused. The caller has to supply the template "t" itself.
    return Scene(R"([{"name": "I", "template": "t", "overrides": )" + overrides + "}]");
}
// Shaped as a table entry so rows can list it directly. Tests outside the table write its text
// under a name of their own through second.
const std::pair<std::string, std::string> kPlainTemplate{
    "t",
    R"({"name": "T", "components": [{"type": "test::Probe"}], "children": [{"name": "Child"}]})"};

// Every row but the last expects exactly one error, so a mistake that sets off follow-on
// complaints fails its row. Misspelled keys such as "feilds", "positon" and "cuont" are the input
// under test and have to stay misspelled.
std::vector<BadScene> BadScenes() {
    // A template that is missing or does not parse is charged to the scene object that asks for
    // it, so those rows expect this name. A mistake within a template that parsed is charged to
    // the template's file.
    const std::string S = kFile;
    // Number rows sit just past a limit: 2147483648 is one above the largest int, 1e39 is beyond
    // the largest float (about 3.4e38), and 4294967296 cut to 32 bits would be 0 and pass for
    // Idle. 3.0 is refused for an int although it is whole, because it is written as a
    // floating-point number.
    return {
        // Components and fields.
        {"UnknownComponentType",
         Scene(R"([{"name": "A", "components": [{"type": "test::Nope"}]}])"),
         {},
         {{S, "A", "components[0]", "unknown component type \"test::Nope\""}}},
        {"ComponentWithoutType",
         Scene(R"([{"name": "A", "components": [{"fields": {}}]}])"),
         {},
         {{S, "A", "components[0]", "with a \"type\""}}},
        {"UnknownComponentKey",
         Scene(R"([{"name": "A", "components": [{"type": "test::Probe", "feilds": {}}]}])"),
         {},
         {{S, "A", "test::Probe", "unknown key \"feilds\""}}},
        {"FieldsNotAnObject",
         Scene(R"([{"name": "A", "components": [{"type": "test::Probe", "fields": []}]}])"),
         {},
         {{S, "A", "test::Probe", "\"fields\" must be an object"}}},
        {"TransformAsComponent",
         Scene(R"([{"name": "A", "components": [{"type": "engine::Transform"}]}])"),
         {},
         {{S, "A", "engine::Transform", "position, rotation and scale"}}},
        {"EnabledOnNonBehaviour",
         Scene(R"([{"name": "A", "components": [{"type": "test::Marker", "enabled": false}]}])"),
         {},
         {{S, "A", "test::Marker", "only behaviours"}}},
        {"EnabledNotBool",
         Scene(R"([{"name": "A", "components": [{"type": "test::Probe", "enabled": "no"}]}])"),
         {},
         {{S, "A", "test::Probe", "\"enabled\" is a boolean"}}},
        {"UnknownField",
         ProbeScene(R"({"cuont": 1})"),
         {},
         {{S, "A", "test::Probe.cuont", "has no field 'cuont'"}}},
        {"RuntimeField",
         ProbeScene(R"({"scratch": 1})"),
         {},
         {{S, "A", "test::Probe.scratch", "not stored"}}},
        {"RuntimeFieldInObjectiveRow",
         Scene(R"([{"name": "A", "components": [{"type": "mission::ObjectiveManager", "fields":
             {"objectives": [{"ObjectiveName": "Cook"},
                             {"ObjectiveName": "Eat", "ObjectiveStatus": true}]}}]}])"),
         {},
         {{S, "A", "mission::ObjectiveManager.objectives[1].ObjectiveStatus", "not stored"}}},
        {"UnknownFieldInRecord",
         ProbeScene(R"({"rows": [{"lable": "x"}]})"),
         {},
         {{S, "A", "test::Probe.rows[0].lable", "has no field 'lable'"}}},
        {"RecordNotAnObject",
         ProbeScene(R"({"rows": [5]})"),
         {},
         {{S, "A", "test::Probe.rows[0]", "expected an object"}}},
        {"ListNotAnArray",
         ProbeScene(R"({"numbers": 5})"),
         {},
         {{S, "A", "test::Probe.numbers", "expected an array"}}},
        {"WrongListElement",
         ProbeScene(R"({"numbers": [1, "2"]})"),
         {},
         {{S, "A", "test::Probe.numbers[1]", "expected an integer, got a string"}}},
        // Wrong types and ranges.
        {"StringForInt",
         ProbeScene(R"({"count": "3"})"),
         {},
         {{S, "A", "test::Probe.count", "expected an integer, got a string"}}},
        {"FloatForInt",
         ProbeScene(R"({"count": 3.5})"),
         {},
         {{S, "A", "test::Probe.count", "expected an integer, got a number"}}},
        {"WholeFloatForInt",
         ProbeScene(R"({"count": 3.0})"),
         {},
         {{S, "A", "test::Probe.count", "expected an integer"}}},
        {"IntAboveRange",
         ProbeScene(R"({"count": 2147483648})"),
         {},
         {{S, "A", "test::Probe.count", "out of range"}}},
        {"IntBelowRange",
         ProbeScene(R"({"count": -2147483649})"),
         {},
         {{S, "A", "test::Probe.count", "out of range"}}},
        {"HugeUnsignedForInt",
         ProbeScene(R"({"count": 18446744073709551615})"),
         {},
         {{S, "A", "test::Probe.count", "out of range"}}},
        {"HugeForFloat",
         ProbeScene(R"({"speed": 1e39})"),
         {},
         {{S, "A", "test::Probe.speed", "out of range"}}},
        {"HugeInVector",
         ProbeScene(R"({"offset": [0, 1e39, 0]})"),
         {},
         {{S, "A", "test::Probe.offset", "out of range"}}},
        {"HugeInRotation",
         ProbeScene(R"({"turn": [0, 0, -1e300]})"),
         {},
         {{S, "A", "test::Probe.turn", "out of range"}}},
        {"HugePosition",
         Scene(R"([{"name": "A", "position": [1e300, 0, 0]}])"),
         {},
         {{S, "A", "position", "out of range"}}},
        {"NumberForBool",
         ProbeScene(R"({"flag": 1})"),
         {},
         {{S, "A", "test::Probe.flag", "expected true or false"}}},
        {"NumberForString",
         ProbeScene(R"({"label": 5})"),
         {},
         {{S, "A", "test::Probe.label", "expected a string"}}},
        {"ShortVector",
         ProbeScene(R"({"offset": [1, 2]})"),
         {},
         {{S, "A", "test::Probe.offset", "array of 3 numbers"}}},
        {"StringInVector",
         ProbeScene(R"({"tint": [1, "2", 3, 4]})"),
         {},
         {{S, "A", "test::Probe.tint", "array of 4 numbers"}}},
        {"ScaleNotArray",
         Scene(R"([{"name": "A", "scale": 2}])"),
         {},
         {{S, "A", "scale", "array of 3 numbers"}}},
        {"EnumUnknownName",
         ProbeScene(R"({"kind": "Fly"})"),
         {},
         {{S, "A", "test::Probe.kind", "unknown Kind value \"Fly\" (one of: Idle, Walk, Run)"}}},
        {"EnumNameWrongCase",
         ProbeScene(R"({"kind": "walk"})"),
         {},
         {{S, "A", "test::Probe.kind", "unknown Kind value"}}},
        {"EnumAsFloat",
         ProbeScene(R"({"kind": 1.5})"),
         {},
         {{S, "A", "test::Probe.kind", "name or number"}}},
        {"EnumBeyondInt",
         ProbeScene(R"({"kind": 4294967296})"),
         {},
         {{S, "A", "test::Probe.kind", "out of range"}}},
        // References.
        {"ReferenceToMissingPath",
         ProbeScene(R"({"target": "Nowhere"})"),
         {},
         {{S, "A", "test::Probe.target", "no object at path 'Nowhere'"}}},
        {"ReferenceToMissingChild",
         ProbeScene(R"({"target": "B/Kid"})"),
         {},
         {{S, "A", "test::Probe.target", "no object at path 'B/Kid'"}}},
        {"ReferenceInRecordToMissingPath",
         ProbeScene(R"({"rows": [{"target": "B"}, {"hits": ["B", "Z"]}]})"),
         {},
         {{S, "A", "test::Probe.rows[1].hits[1]", "no object at path 'Z'"}}},
        {"ReferenceLacksComponent",
         ProbeScene(R"({"button": "B"})"),
         {},
         {{S, "A", "test::Probe.button", "'B' has no Button"}}},
        {"ReferenceComponentNotOnObject",
         ProbeScene(R"({"any": {"path": "B", "component": "engine::Button"}})"),
         {},
         {{S, "A", "test::Probe.any", "'B' has no engine::Button"}}},
        {"ReferenceComponentUnknownClass",
         ProbeScene(R"({"any": {"path": "B", "component": "test::Nope"}})"),
         {},
         {{S, "A", "test::Probe.any", "'B' has no test::Nope"}}},
        {"ReferenceComponentNotOfFieldType",
         ProbeScene(R"({"button": {"path": "B", "component": "test::Probe"}})"),
         {},
         {{S, "A", "test::Probe.button", "'B' has no"}}},
        {"ObjectReferenceNamesComponentItLacks",
         ProbeScene(R"({"target": {"path": "B", "component": "engine::Button"}})"),
         {},
         {{S, "A", "test::Probe.target", "'B' has no engine::Button"}}},
        {"TransformReferenceNamesUnknownComponent",
         ProbeScene(R"({"anchor": {"path": "B/Child", "component": "test::Probe"}})"),
         {},
         {{S, "A", "test::Probe.anchor", "'B/Child' has no test::Probe"}}},
        {"ReferenceExtraKey",
         ProbeScene(R"({"target": {"path": "B", "comp": "x"}})"),
         {},
         {{S, "A", "test::Probe.target", "not \"comp\""}}},
        {"ReferenceComponentNotString",
         ProbeScene(R"({"any": {"path": "B", "component": 3}})"),
         {},
         {{S, "A", "test::Probe.any", "\"component\""}}},
        {"ReferenceAsNumber",
         ProbeScene(R"({"target": 5})"),
         {},
         {{S, "A", "test::Probe.target", "expected a reference"}}},
        {"CopyReferenceInFile",
         ProbeScene(R"({"target": {"$ref": 0}})"),
         {},
         {{S, "A", "test::Probe.target", "expected a reference"}}},
        {"EmptyReferencePath",
         ProbeScene(R"({"target": ""})"),
         {},
         {{S, "A", "test::Probe.target", "no object at path ''"}}},
        // Objects.
        {"UnknownObjectKey",
         Scene(R"([{"name": "A", "positon": [0, 0, 0]}])"),
         {},
         {{S, "A", "", "unknown key \"positon\""}}},
        {"MissingName",
         Scene(R"([{"name": "A"}, {"tag": "x"}])"),
         {},
         {{S, "objects[1]", "", "needs a \"name\""}}},
        {"MissingChildName",
         Scene(R"([{"name": "A", "children": [{"name": "B"}, {"tag": "x"}]}])"),
         {},
         {{S, "A/children[1]", "", "needs a \"name\""}}},
        {"EmptyName", Scene(R"([{"name": ""}])"), {}, {{S, "objects[0]", "", "non-empty string"}}},
        {"NameNotString",
         Scene(R"([{"name": 5}])"),
         {},
         {{S, "objects[0]", "", "non-empty string"}}},
        {"SlashInName", Scene(R"([{"name": "A/B"}])"), {}, {{S, "A/B", "", "cannot hold '/'"}}},
        {"TagNotString",
         Scene(R"([{"name": "A", "tag": null}])"),
         {},
         {{S, "A", "", "\"tag\" must be a string"}}},
        {"ActiveNotBool",
         Scene(R"([{"name": "A", "active": 1}])"),
         {},
         {{S, "A", "", "\"active\" must be true or false"}}},
        {"ChildrenNotArray",
         Scene(R"([{"name": "A", "children": {}}])"),
         {},
         {{S, "A", "", "\"children\" must be an array"}}},
        {"ComponentsNotArray",
         Scene(R"([{"name": "A", "components": {}}])"),
         {},
         {{S, "A", "", "\"components\" must be an array"}}},
        {"ObjectNotAnObject", Scene("[5]"), {}, {{S, "objects[0]", "", "must be a JSON object"}}},
        {"OverridesWithoutTemplate",
         Scene(R"([{"name": "A", "overrides": []}])"),
         {},
         {{S, "A", "", "only go with \"template\""}}},
        // The file.
        {"ObjectsNotArray",
         R"({"objects": {}})",
         {},
         {{S, "", "", "\"objects\" must be an array"}}},
        {"ObjectsMissing", "{}", {}, {{S, "", "", "\"objects\" must be an array"}}},
        {"DocumentNotObject", "[]", {}, {{S, "", "", "holds an object with \"objects\""}}},
        {"UnknownTopKey",
         R"({"objects": [], "orientaton": "landscape"})",
         {},
         {{S, "", "", "unknown key \"orientaton\""}}},
        {"BadOrientation",
         R"({"objects": [], "orientation": "sideways"})",
         {},
         {{S, "", "", "\"orientation\""}}},
        // Templates.
        {"TemplateMissing",
         Scene(R"([{"name": "I", "template": "nope"}])"),
         {},
         {{S, "I", "template", "no such file"}}},
        {"TemplateNotString",
         Scene(R"([{"name": "I", "template": 5}])"),
         {},
         {{S, "I", "", "must be a template name"}}},
        {"TemplateOutsideAssets",
         Scene(R"([{"name": "I", "template": "../scenes/x"}])"),
         {},
         {{S, "I", "template", "outside the assets"}}},
        {"TemplateNotJson",
         Scene(R"([{"name": "I", "template": "t"}])"),
         {{"t", R"({"name": "T",)"}},
         {{S, "I", "template", "templates/t.json:1:"}}},
        {"TemplateUsesItself",
         Scene(R"([{"name": "I", "template": "self"}])"),
         {{"self", R"({"name": "S", "children": [{"name": "Again", "template": "self"}]})"}},
         {{"templates/self.json", "S/Again", "", "uses itself"}}},
        {"TemplateUsesItselfThroughAnother",
         Scene(R"([{"name": "I", "template": "a"}])"),
         {{"a", R"({"name": "A", "children": [{"name": "ToB", "template": "b"}]})"},
          {"b", R"({"name": "B", "children": [{"name": "ToA", "template": "a"}]})"}},
         {{"templates/b.json", "B/ToA", "", "uses itself"}}},
        {"ErrorInsideTemplate",
         Scene(R"([{"name": "I", "template": "t"}])"),
         {{"t",
           R"({"name": "T", "children": [{"name": "C", "components": [{"type": "test::Nope"}]}]})"}},
         {{"templates/t.json", "T/C", "components[0]", "unknown component type"}}},
        {"TemplateReferenceMissing",
         Scene(R"([{"name": "I", "template": "t"}])"),
         {{"t",
           R"({"name": "T", "components": [{"type": "test::Probe", "fields": {"target": "Nope"}}]})"}},
         {{"templates/t.json", "T", "test::Probe.target", "no object at path 'Nope'"}}},
        {"TemplateSceneReferenceMissing",
         Scene(R"([{"name": "I", "template": "t"}])"),
         {{"t",
           R"({"name": "T", "components": [{"type": "test::Probe", "fields": {"target": "/Nope"}}]})"}},
         {{"templates/t.json", "T", "test::Probe.target", "no object at path '/Nope'"}}},
        // The instance is dropped; its pending scene references must go with it.
        {"BrokenTemplateWithSceneReference",
         Scene(R"([{"name": "Panel"}, {"name": "I", "template": "t"}])"),
         {{"t", R"({"name": "T", "tag": 5, "components": [{"type": "test::Probe",
                    "fields": {"target": "/Panel", "rows": [{"hits": ["/Panel"]}]}}]})"}},
         {{"templates/t.json", "T", "", "\"tag\" must be a string"}}},
        {"OverridePathMissing",
         Overriding(R"([{"path": "Nope", "active": false}])"),
         {kPlainTemplate},
         {{S, "I/Nope", "", "no object at \"Nope\""}}},
        {"OverrideOfMissingComponent",
         Overriding(
             R"([{"path": "Child", "components": [{"type": "engine::Button", "fields": {}}]}])"),
         {kPlainTemplate},
         {{S, "I/Child", "engine::Button", "no engine::Button"}}},
        {"OverrideUnknownKey",
         Overriding(R"([{"path": "", "actve": false}])"),
         {kPlainTemplate},
         {{S, "I", "", "unknown key \"actve\""}}},
        {"OverrideComponentUnknownKey",
         Overriding(
             R"([{"path": "", "components": [{"type": "test::Probe", "feilds": {"count": 1}}]}])"),
         {kPlainTemplate},
         {{S, "I", "test::Probe", "unknown key \"feilds\""}}},
        {"OverrideUnknownField",
         Overriding(
             R"([{"path": "", "components": [{"type": "test::Probe", "fields": {"cuont": 1}}]}])"),
         {kPlainTemplate},
         {{S, "I", "test::Probe.cuont", "has no field 'cuont'"}}},
        {"OverrideRuntimeField",
         Overriding(
             R"([{"path": "", "components": [{"type": "test::Probe", "fields": {"scratch": 1}}]}])"),
         {kPlainTemplate},
         {{S, "I", "test::Probe.scratch", "not stored"}}},
        {"OverrideWrongType",
         Overriding(R"([{"path": "Child", "active": "yes"}])"),
         {kPlainTemplate},
         {{S, "I/Child", "", "\"active\" must be true or false"}}},
        {"OverrideReferenceMissing",
         Overriding(
             R"([{"path": "", "components": [{"type": "test::Probe", "fields": {"target": "Child"}}]}])"),
         {kPlainTemplate},
         {{S, "I", "test::Probe.target", "no object at path 'Child'"}}},
        {"OverrideWithoutPath",
         Overriding(R"([{"active": false}])"),
         {kPlainTemplate},
         {{S, "I", "", "with a \"path\""}}},
        {"OverridesNotArray",
         Overriding(R"({})"),
         {kPlainTemplate},
         {{S, "I", "", "\"overrides\" must be an array"}}},
        // Every error of a file, in every object, not only the first.
        {"AllErrorsOfAFile",
         Scene(R"([{"name": "A", "components": [{"type": "test::Nope"}]},
                   {"name": "B", "bogus": 1, "components": [{"type": "test::Probe",
                        "fields": {"count": "x", "target": "Nowhere"}}]},
                   {"name": "I", "template": "nope"},
                   {"name": "C", "children": [{"name": "D/E"}]}])"),
         {},
         {{S, "A", "components[0]", "unknown component type"},
          {S, "B", "", "unknown key \"bogus\""},
          {S, "B", "test::Probe.count", "expected an integer"},
          {S, "I", "template", "no such file"},
          {S, "C/D/E", "", "cannot hold '/'"},
          {S, "B", "test::Probe.target", "no object at path 'Nowhere'"}}},
    };
}

// Adds the table row to the fixture, so each row runs as a test of its own with its own folder.
// That is why many rows can reuse the template name "t" with different contents.
class SceneBuilderBadInput : public SceneBuilderTest,
                             public testing::WithParamInterface<BadScene> {};

// Broken JSON can be tried here only inside a template, since Build itself rejects scene text that
// does not parse.
TEST_P(SceneBuilderBadInput, NamesFileObjectAndFieldAndBuildsNothing) {
    const BadScene& c = GetParam();
    // Written first, because the builder looks for a template while building the object that names
    // it.
    for (const auto& [name, text] : c.templates)
        assets.Template(name, text);
    // The result is kept as it is rather than passed through Load, which would turn the expected
    // errors into failures.
    auto result = Build(c.scene);
    EXPECT_EQ(result.scene, nullptr);
    std::vector<Expected> got;
    // The builder's errors are copied into the table's type so both lists can be compared field by
    // field and printed by the same PrintTo.
    for (const LoadError& e : result.errors)
        got.push_back({e.file, e.objectPath, e.field, e.message});
    // Has to stop the test on a mismatch: the loop below indexes both lists with one counter and
    // would run past the end of the shorter one.
    ASSERT_EQ(got.size(), c.errors.size()) << testing::PrintToString(got);
    // Compared by position, so order counts. In the last row B's missing "Nowhere" is expected
    // after the bad name "D/E", although B comes first in the file, because references are looked
    // up once the objects have been read.
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].file, c.errors[i].file) << i;
        EXPECT_EQ(got[i].object, c.errors[i].object) << i;
        EXPECT_EQ(got[i].field, c.errors[i].field) << i;
        EXPECT_THAT(got[i].fragment, HasSubstr(c.errors[i].fragment)) << i;
    }
    // Nothing was half-built into the world either.
    EXPECT_EQ(tw->activeScene().ObjectCount(), 0u);
    // Many rows hold objects that are fine apart from one field; no Awake in the log shows that
    // none of their components was started.
    EXPECT_FALSE(tw.log().Contains("Awake"));
}

// Without the lambda the cases would be numbered, and inserting a row would rename all the cases
// after it.
INSTANTIATE_TEST_SUITE_P(Table, SceneBuilderBadInput, testing::ValuesIn(BadScenes()),
                         [](const auto& param) { return param.param.name; });

// The table compares the parts of an error; this pins down how they are joined. The first element
// of rows gives "rows[0]", and its target gives "test::Probe.rows[0].target".
TEST_F(SceneBuilderTest, ErrorFormatNamesFileObjectAndField) {
    auto result = Build(ProbeScene(R"({"rows": [{"target": "Nowhere"}]})"));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].Format(),
              "scenes/test.json: object 'A', field 'test::Probe.rows[0].target': no object at "
              "path 'Nowhere'");
}

// BuildScene takes a bare name and makes "scenes/nope.json" of it, and that full name is what the
// error carries.
TEST_F(SceneBuilderTest, MissingSceneFileIsAnError) {
    auto result = builder().BuildScene("nope");
    EXPECT_EQ(result.scene, nullptr);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].file, "scenes/nope.json");
    EXPECT_THAT(result.errors[0].message, HasSubstr("no such file"));
}

// The duplicate is caught while the text is parsed, so the message gives file and line rather than
// an object. If the later key simply won, the object would quietly be called B.
TEST_F(SceneBuilderTest, SceneFileWithDuplicateKeyIsAnError) {
    assets.Scene("dup", R"({"objects": [{"name": "A", "name": "B"}]})");
    auto result = builder().BuildScene("dup");
    EXPECT_EQ(result.scene, nullptr);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0].message, HasSubstr("scenes/dup.json:1:"));
    EXPECT_THAT(result.errors[0].message, HasSubstr("duplicate key"));
}

// ---- good input -----------------------------------------------------------------------

TEST_F(SceneBuilderTest, ReadsEveryFieldType) {
    // The values sit at the edges: count is the smallest int, precise is far outside a float's
    // range, and speed is a whole number given to a float. References cover an object, a
    // transform, a component chosen by the field's type and one chosen by name, with most targets
    // coming later in the file than A.
    Load(Scene(R"([
        {"name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "test::Probe", "fields": {
             "flag": true, "count": -2147483648, "speed": 2, "precise": 1e300, "label": "h\u00e9",
             "kind": "Run", "uv": [1, 2], "offset": [3, 4.5, -5], "tint": [0.1, 0.2, 0.3, 0.4],
             "turn": [45, 0, 0], "target": "B/Child", "anchor": "B", "button": "C",
             "any": {"path": "B", "component": "test::Marker"}, "numbers": [1, 2, 3],
             "rows": [{"label": "r0", "target": "C", "hits": ["A", "B/Child"]},
                      {"label": "r1", "target": null}],
             "secret": 42}}]},
        {"name": "B", "components": [{"type": "test::Marker", "fields": {"note": "n"}}],
         "children": [{"name": "Child"}]},
        {"name": "C", "components": [{"type": "engine::Button", "fields": {"interactable": false}}]}
    ])"));
    // References are compared as pointers below, so it is the very object in the world that must
    // be hit, not one that looks the same.
    GameObject& a = Obj("A");
    Probe& p = ProbeOn("A");
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(a.transform().localScale, glm::vec3(2, 2, 2));
    // Yaw of 90 degrees turns the forward axis (+Z) to +X.
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f);
    // Sines and cosines of the rotation leave small rounding errors, hence the tolerance here,
    // while position and scale are compared exactly.
    EXPECT_NEAR(a.transform().forward().z, 0.0f, 1e-5f);
    EXPECT_TRUE(p.flag);
    // The smallest int cannot be written as one int literal: 2147483648 does not fit, and the
    // minus sign is applied afterwards. Subtracting 1 from -2147483647 stays within int.
    EXPECT_EQ(p.count, -2147483647 - 1);
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_EQ(p.precise, 1e300);
    EXPECT_EQ(p.label, "h\xC3\xA9");
    EXPECT_EQ(p.kind, Probe::Kind::Run);
    EXPECT_EQ(p.uv, glm::vec2(1, 2));
    EXPECT_EQ(p.offset, glm::vec3(3, 4.5f, -5));
    EXPECT_EQ(p.tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // The file gives degrees but the field is a quaternion, so the angle is worked back out and
    // compared with a tolerance.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(p.turn)).x, 45.0f, 1e-3f);
    EXPECT_EQ(p.target.Get(), &Obj("B/Child"));
    // The path names an object, but the field is a transform reference, so it gets B's transform.
    EXPECT_EQ(p.anchor.Get(), &Obj("B").transform());
    // No component is named in the file; the field's own type decides that the Button on C is
    // meant.
    EXPECT_EQ(p.button.Get(), Obj("C").GetComponent<engine::Button>());
    EXPECT_EQ(p.any.Get(), Obj("B").GetComponent<Marker>());
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.rows[0].label, "r0");
    EXPECT_EQ(p.rows[0].target.Get(), &Obj("C"));
    ASSERT_EQ(p.rows[0].hits.size(), 2u);
    // An object may refer to itself: A's Probe lists "A" among its hits.
    EXPECT_EQ(p.rows[0].hits[0].Get(), &a);
    EXPECT_EQ(p.rows[0].hits[1].Get(), &Obj("B/Child"));
    EXPECT_EQ(p.rows[1].label, "r1");
    // An explicit null is an empty reference and no error. An empty path in a scene is different:
    // the table expects it to be refused.
    EXPECT_EQ(p.rows[1].target.Get(), nullptr);
    EXPECT_EQ(p.secret, 42);
    // This field is absent from the JSON because the builder refuses it as not stored, so it must
    // keep its starting value.
    EXPECT_EQ(p.scratch, 0);
    EXPECT_EQ(Obj("B").GetComponent<Marker>()->note, "n");
    EXPECT_FALSE(Obj("C").GetComponent<engine::Button>()->interactable);
}

// The builder writes just the fields it finds in the file, so the others keep what the class
// starts with. The same goes for records in a list: the one row has a label, and its target and
// hits stay empty.
TEST_F(SceneBuilderTest, MissingFieldsKeepTheirDefaults) {
    Load(Scene(R"([{"name": "A", "components": [{"type": "test::Probe",
                    "fields": {"rows": [{"label": "only"}]}}]}])"));
    Probe& p = ProbeOn("A");
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.label, "default");
    EXPECT_EQ(p.tint, glm::vec4(1.0f));
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].target.Get(), nullptr);
    EXPECT_TRUE(p.rows[0].hits.empty());
}

// Names have to match exactly, but any number within int is kept even when no enumerator has it:
// 5, 42 and -3 come through unchanged.
TEST_F(SceneBuilderTest, EnumsByNameAndByAnyNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {R"("Idle")", 0}, {R"("Walk")", 1},          {"5", 5}, {"1", 1}, {"42", 42},
        {"-3", -3},       {"2147483647", 2147483647}};
    for (const auto& [text, value] : cases) {
        auto result = Build(ProbeScene(R"({"kind": )" + text + "}"));
        ASSERT_NE(result.scene, nullptr) << text;
        // Belongs to the scene in result, which is destroyed at the end of each pass, so it must
        // not be kept beyond the loop body.
        Probe* p = result.scene->FindPath("A")->GetComponent<Probe>();
        EXPECT_EQ(static_cast<int>(p->kind), value) << text;
    }
}

// These are the last accepted values; the table's IntAboveRange and IntBelowRange rows go one
// further on each side and expect an error.
TEST_F(SceneBuilderTest, IntRangeIsInclusive) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
             {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"0", 0}}) {
        auto result = Build(ProbeScene(R"({"count": )" + text + "}"));
        ASSERT_NE(result.scene, nullptr) << text;
        EXPECT_EQ(result.scene->FindPath("A")->GetComponent<Probe>()->count, value);
    }
}

// Naming a component does not change what an object or transform field holds: target names B's
// Marker yet gets B, and anchor gets B's transform. The name then serves as a condition, as the
// table's missing-component rows show. For the field any it picks the component itself, here B's
// Probe rather than its Marker.
TEST_F(SceneBuilderTest, ReferenceByPathAndComponent) {
    Load(ProbeScene(R"({"target": {"path": "B", "component": "test::Marker"},
                        "anchor": {"path": "B", "component": "test::Probe"},
                        "any": {"path": "B", "component": "test::Probe"},
                        "rows": [{"target": {"path": "A", "component": "test::Probe"}}]})"));
    Probe& p = ProbeOn("A");
    EXPECT_EQ(p.target.Get(), &Obj("B"));
    EXPECT_EQ(p.anchor.Get(), &Obj("B").transform());
    EXPECT_EQ(p.any.Get(), Obj("B").GetComponent<Probe>());
    EXPECT_EQ(p.rows[0].target.Get(), &Obj("A"));
}

// Z does not exist yet when A's fields are read, so the builder has to hold references back until
// the objects are there. In a scene "/Z" and "Z" mean the same root.
TEST_F(SceneBuilderTest, ReferencesResolveToObjectsBuiltLaterInTheFile) {
    Load(Scene(R"([{"name": "A", "components": [{"type": "test::Probe", "fields":
                     {"target": "Z/Deep/Deeper", "rows": [{"hits": ["/Z"]}]}}]},
                   {"name": "Z", "children": [{"name": "Deep", "children": [{"name": "Deeper"}]}]}])"));
    EXPECT_EQ(ProbeOn("A").target.Get(), &Obj("Z/Deep/Deeper"));
    EXPECT_EQ(ProbeOn("A").rows[0].hits[0].Get(), &Obj("Z"));
}

TEST_F(SceneBuilderTest, InactiveObjectsAndDisabledComponents) {
    // Off tests a switched-off parent with a child that is on, and On tests a switched-off
    // component on an object that is active; the two affect Awake differently.
    Load(Scene(R"([
        {"name": "Off", "active": false, "components": [{"type": "test::Probe"}],
         "children": [{"name": "Kid", "components": [{"type": "test::Probe"}]}]},
        {"name": "On", "components": [{"type": "test::Probe", "enabled": false}]}
    ])"));
    EXPECT_FALSE(Obj("Off").activeSelf());
    // Kid's own flag was not touched; it is inactive in the hierarchy solely because its parent is
    // off.
    EXPECT_TRUE(Obj("Off/Kid").activeSelf());
    EXPECT_FALSE(Obj("Off/Kid").activeInHierarchy());
    // The search text also matches the path "Off/Kid", so this covers the child as well.
    EXPECT_FALSE(tw.log().Contains("Awake Off"));
    Probe& on = ProbeOn("On");
    EXPECT_FALSE(on.enabled());
    EXPECT_FALSE(on.isActiveAndEnabled());
    // Disabling a component does not hold back Awake; an inactive object does. So On is awake
    // already while Off still waits.
    EXPECT_EQ(tw.log().Count("Awake On"), 1u);

    // Switching on the parent makes Kid active too, since its own flag was on, and both get the
    // Awake they were waiting for.
    Obj("Off").SetActive(true);
    EXPECT_EQ(tw.log().Count("Awake Off"), 2u);  // Off and Off/Kid
}

// Building and starting are separate steps. Build can thus be used elsewhere to inspect a scene
// without its components running.
TEST_F(SceneBuilderTest, BuiltSceneGetsNoHooksUntilAdopted) {
    auto result = Build(ProbeScene("{}"));
    ASSERT_NE(result.scene, nullptr);
    EXPECT_FALSE(result.scene->live());
    EXPECT_FALSE(tw.log().Contains("Awake"));
    tw->AdoptScene(std::move(result.scene));
    // Two, because the scene has a Probe on A and another on B; both wake during adoption.
    EXPECT_EQ(tw.log().Count("Awake"), 2u);
}

TEST_F(SceneBuilderTest, ProgressRisesToOne) {
    std::string objects = "[";
    // A thousand roots with a child each, enough objects for the builder to report progress along
    // the way. The comma goes before every element but the first.
    for (int i = 0; i < 1000; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                   R"(", "children": [{"name": "C"}]})";
    std::vector<float> seen;
    // The callback holds seen by reference, which is fine because it is used while Build runs and
    // seen outlives that call.
    auto result = Build(Scene(objects + "]"), [&](float p) { seen.push_back(p); });
    ASSERT_NE(result.scene, nullptr);
    // At least three reports means one or more between the first and the last; a builder that
    // reported just start and finish would fail.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_LT(seen.front(), 0.1f);
    // Equal neighbours are allowed; the value just may not fall back.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    // Compared exactly: the last report has to be a full 1, not a sum of steps that comes close.
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(SceneBuilderTest, FiveThousandObjects) {
    // 1,000 roots of five objects each, every root's Probe pointing at its last child.
    std::string text = R"({"orientation": "portrait", "objects": [)";
    // For i = 999 this writes root "R999" at x = 999 with count 999 and target "R999/C3", which
    // are the values checked at the end.
    for (int i = 0; i < 1000; ++i) {
        std::string n = "R" + std::to_string(i);
        text += std::string(i ? "," : "") + R"({"name": ")" + n + R"(", "position": [)" +
                std::to_string(i) + R"(, 0, 0], "components": [{"type": "test::Probe", "fields":
                {"count": )" +
                std::to_string(i) + R"(, "target": ")" + n + R"(/C3"}}],
                "children": [{"name": "C0"}, {"name": "C1"}, {"name": "C2"}, {"name": "C3"}]})";
    }
    // Goes through a file and BuildScene, so finding and reading the scene is covered at this size
    // too, along with its orientation key.
    assets.Scene("big", text + "]}");
    auto result = builder().BuildScene("big");
    // The message after the macro is evaluated only when the check fails, so errors[0] is not
    // touched on an empty list.
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].Format();
    ASSERT_NE(result.scene, nullptr);
    // A root and its four children, a thousand times: 1000 * 5 = 5000.
    EXPECT_EQ(result.scene->ObjectCount(), 5000u);
    GameObject* last = result.scene->FindPath("R999");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetComponent<Probe>()->count, 999);
    // The names C0 to C3 occur under every root, so the full path has to be followed to reach the
    // right C3.
    EXPECT_EQ(last->GetComponent<Probe>()->target.Get(), result.scene->FindPath("R999/C3"));
}

// ---- templates ------------------------------------------------------------------------

// Refers inside itself by relative paths and to the scene's "Panel" with a leading '/'.
const char* const kDoor = R"({
    "name": "Door", "tag": "Door",
    "components": [{"type": "test::Probe", "fields": {
        "label": "door", "target": "Handle", "anchor": "Handle/Knob",
        "any": {"path": "", "component": "test::Probe"}, "button": "/Panel",
        "rows": [{"target": "Handle", "hits": ["", "Handle/Knob", "/Panel"]}]}}],
    "children": [{"name": "Handle", "components": [{"type": "test::Probe", "fields": {"target": ""}}],
                  "children": [{"name": "Knob"}]}]
})";

TEST_F(SceneBuilderTest, TemplateUsedTwiceGivesIndependentInstances) {
    // The template's references come in two kinds: relative ones must land inside each copy, and
    // those with a leading '/' must land on the scene's Panel, which comes after both doors in the
    // file.
    assets.Template("door", kDoor);
    // Front adds just a name and a position, while Back uses every way to change an instance: own
    // tag and active flag, an added component and child, and overrides on the root, a child and a
    // grandchild.
    Load(Scene(R"([
        {"name": "Front", "template": "door", "position": [1, 0, 0]},
        {"name": "Back", "template": "door", "tag": "BackDoor", "active": false,
         "components": [{"type": "test::Marker", "fields": {"note": "extra"}}],
         "children": [{"name": "Sign"}],
         "overrides": [
            {"path": "", "components": [{"type": "test::Probe", "fields": {"label": "back", "count": 3}}]},
            {"path": "Handle", "components": [{"type": "test::Probe", "fields": {"target": "Front"}}]},
            {"path": "Handle/Knob", "active": false, "tag": "Knob"}]},
        {"name": "Panel", "components": [{"type": "engine::Button"}]}
    ])"));
    auto* panelButton = Obj("Panel").GetComponent<engine::Button>();
    // The same checks run on both instances. If the copies kept the template's or each other's
    // references, one of the two passes would find pointers into the wrong door.
    for (const std::string root : {"Front", "Back"}) {
        SCOPED_TRACE(root);
        Probe& p = ProbeOn(root);
        EXPECT_EQ(p.target.Get(), &Obj(root + "/Handle"));
        EXPECT_EQ(p.anchor.Get(), &Obj(root + "/Handle/Knob").transform());
        // Inside a template the empty path means the template's own root, so the Probe ends up
        // referring to itself.
        EXPECT_EQ(p.any.Get(), &p);
        EXPECT_EQ(p.button.Get(), panelButton);
        ASSERT_EQ(p.rows.size(), 1u);
        EXPECT_EQ(p.rows[0].target.Get(), &Obj(root + "/Handle"));
        ASSERT_EQ(p.rows[0].hits.size(), 3u);
        EXPECT_EQ(p.rows[0].hits[0].Get(), &Obj(root));
        EXPECT_EQ(p.rows[0].hits[1].Get(), &Obj(root + "/Handle/Knob"));
        EXPECT_EQ(p.rows[0].hits[2].Get(), &Obj("Panel"));
    }
    // Handle's empty path leads to the root of its instance, which by now is called Front rather
    // than Door.
    EXPECT_EQ(ProbeOn("Front/Handle").target.Get(), &Obj("Front"));
    // Overrides, and the instance's own keys, reach only the instance that has them.
    EXPECT_EQ(ProbeOn("Front").label, "door");
    // The template sets no count, so 7 is the class default; Back's override to 3 has not leaked
    // into the shared template.
    EXPECT_EQ(ProbeOn("Front").count, 7);
    EXPECT_EQ(ProbeOn("Back").label, "back");
    EXPECT_EQ(ProbeOn("Back").count, 3);
    // Paths in an override start at the scene, since that is the file they are written in. "Front"
    // therefore names the other door and not something inside Back.
    EXPECT_EQ(ProbeOn("Back/Handle").target.Get(), &Obj("Front"));
    EXPECT_EQ(Obj("Front").tag(), "Door");
    EXPECT_EQ(Obj("Back").tag(), "BackDoor");
    EXPECT_TRUE(Obj("Front").activeSelf());
    EXPECT_FALSE(Obj("Back").activeSelf());
    EXPECT_TRUE(Obj("Front/Handle/Knob").activeSelf());
    EXPECT_FALSE(Obj("Back/Handle/Knob").activeSelf());
    EXPECT_EQ(Obj("Back/Handle/Knob").tag(), "Knob");
    EXPECT_EQ(Obj("Front").transform().localPosition, glm::vec3(1, 0, 0));
    // Neither the template nor the instance gives Back a position, so Front's (1, 0, 0) must not
    // show up here.
    EXPECT_EQ(Obj("Back").transform().localPosition, glm::vec3(0, 0, 0));
    EXPECT_EQ(Obj("Front").GetComponent<Marker>(), nullptr);
    EXPECT_EQ(Obj("Back").GetComponent<Marker>()->note, "extra");
    EXPECT_EQ(Obj("Front").childCount(), 1);
    // Handle comes from the template and Sign from the instance, which adds to the template's
    // children instead of replacing them.
    EXPECT_EQ(Obj("Back").childCount(), 2);
    // The instance's own children are placed after the template's, so Sign is at index 1.
    EXPECT_EQ(Obj("Back").GetChild(1).name(), "Sign");
}

TEST_F(SceneBuilderTest, TemplateInsideTemplate) {
    assets.Template("door", kDoor);
    assets.Template("house", R"({"name": "House", "children": [
        {"name": "Entry", "template": "door"},
        {"name": "Bell", "components": [{"type": "test::Probe", "fields": {"target": "Entry/Handle"}}]}]})");
    Load(Scene(R"([{"name": "Panel", "components": [{"type": "engine::Button"}]},
                   {"name": "H1", "template": "house"}, {"template": "house"}])"));
    // The second instance has no name of its own and takes the template root's, hence "House".
    // Bell's "Entry/Handle" has to reach into a door nested in the same house, and the door's
    // "/Panel" has to survive two levels of copying before it is looked up in the scene.
    for (const std::string root : {"H1", "House"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(ProbeOn(root + "/Bell").target.Get(), &Obj(root + "/Entry/Handle"));
        EXPECT_EQ(ProbeOn(root + "/Entry").target.Get(), &Obj(root + "/Entry/Handle"));
        EXPECT_EQ(ProbeOn(root + "/Entry").button.Get(),
                  Obj("Panel").GetComponent<engine::Button>());
    }
}

TEST_F(SceneBuilderTest, SceneReferenceFromTemplateToInstanceOfItself) {
    // Kid is not part of the template; the instance adds it. The reference can therefore be
    // resolved only against the finished scene, under the instance's name Mine.
    assets.Template("t", R"({"name": "T", "components": [{"type": "test::Probe",
                             "fields": {"target": "/Mine/Kid"}}]})");
    Load(Scene(R"([{"name": "Mine", "template": "t", "children": [{"name": "Kid"}]}])"));
    EXPECT_EQ(ProbeOn("Mine").target.Get(), &Obj("Mine/Kid"));
}

// The template's pending scene references must not be written after an override replaced
// the field: the override wins, and nothing writes into the list it threw away.
TEST_F(SceneBuilderTest, OverrideReplacesFieldsTheTemplateReferencedFromTheScene) {
    assets.Template("caller",
                    R"({"name": "Caller", "components": [{"type": "test::Probe", "fields": {
        "target": "/Panel", "button": "/Panel",
        "rows": [{"target": "/Panel", "hits": ["/Panel", "/Panel"]}, {"hits": ["/Panel"]}]}}]})");
    Load(Scene(R"([
        {"name": "Panel", "components": [{"type": "engine::Button"}]}, {"name": "Other"},
        {"name": "I", "template": "caller", "overrides": [{"path": "", "components": [
            {"type": "test::Probe", "fields": {"target": null, "button": null,
                                               "rows": [{"label": "mine", "target": "Other"}]}}]}]},
        {"name": "J", "template": "caller"}
    ])"));
    Probe& i = ProbeOn("I");
    // A null in an override is a value like any other: it clears the field and must not be filled
    // again when "/Panel" is looked up.
    EXPECT_EQ(i.target.Get(), nullptr);
    EXPECT_EQ(i.button.Get(), nullptr);
    ASSERT_EQ(i.rows.size(), 1u);
    EXPECT_EQ(i.rows[0].label, "mine");
    EXPECT_EQ(i.rows[0].target.Get(), &Obj("Other"));
    // The list is replaced whole, not merged row by row, so the template's two hits in row 0 are
    // gone.
    EXPECT_TRUE(i.rows[0].hits.empty());
    // J uses the same template without overrides. Dropping I's pending references must leave the
    // template's and J's in place.
    Probe& j = ProbeOn("J");
    EXPECT_EQ(j.target.Get(), &Obj("Panel"));
    ASSERT_EQ(j.rows.size(), 2u);
    EXPECT_EQ(j.rows[1].hits[0].Get(), &Obj("Panel"));
}

// What an override replaced is not looked for: the template's "/Panel" would be an error
// in a scene without a Panel.
TEST_F(SceneBuilderTest, ReplacedTemplateReferencesAreNotResolved) {
    assets.Template("caller",
                    R"({"name": "Caller", "components": [{"type": "test::Probe", "fields": {
        "target": "/Panel", "rows": [{"target": "/Panel", "hits": ["/Panel"]}]}}]})");
    // The scene has no Panel, so any reference left over from the template would make Load fail.
    // The override points at "I", the instance itself, which does exist.
    Load(Scene(R"([{"name": "I", "template": "caller", "overrides": [{"path": "", "components": [
        {"type": "test::Probe", "fields": {"target": "I", "rows": []}}]}]}])"));
    EXPECT_EQ(ProbeOn("I").target.Get(), &Obj("I"));
    EXPECT_TRUE(ProbeOn("I").rows.empty());
}

TEST_F(SceneBuilderTest, LaterOverrideOfTheSameFieldWins) {
    assets.Template("t", kPlainTemplate.second);
    // Overrides of one path are applied in file order. For J the later null also has to cancel the
    // waiting reference to "A"; otherwise it would be filled in once the scene is complete.
    Load(Scene(R"([{"name": "A"}, {"name": "B"},
        {"name": "I", "template": "t", "overrides": [
            {"path": "", "components": [{"type": "test::Probe", "fields": {"target": "A", "rows": [{"target": "A"}]}}]},
            {"path": "", "components": [{"type": "test::Probe", "fields": {"target": "B", "rows": [{"target": "B"}]}}]}]},
        {"name": "J", "template": "t", "overrides": [
            {"path": "", "components": [{"type": "test::Probe", "fields": {"target": "A"}}]},
            {"path": "", "components": [{"type": "test::Probe", "fields": {"target": null}}]}]}])"));
    EXPECT_EQ(ProbeOn("I").target.Get(), &Obj("B"));
    ASSERT_EQ(ProbeOn("I").rows.size(), 1u);
    EXPECT_EQ(ProbeOn("I").rows[0].target.Get(), &Obj("B"));
    EXPECT_EQ(ProbeOn("J").target.Get(), nullptr);
}

TEST_F(SceneBuilderTest, OverrideSwitchesTemplateComponentOff) {
    assets.Template("t", kPlainTemplate.second);
    // An override may carry "enabled" without any "fields"; the component's values then stay as
    // the template has them.
    Load(Scene(R"([{"name": "I", "template": "t", "overrides": [
        {"path": "", "components": [{"type": "test::Probe", "enabled": false}]}]}])"));
    EXPECT_FALSE(ProbeOn("I").enabled());
}

// t0 holds an instance of t1, t1 one of t2, and so on; the last holds none.
void WriteTemplateChain(const SceneAssets& assets, int length) {
    // With length 3 this writes t0 with a child using t1, t1 with a child using t2, and t2 without
    // children.
    for (int i = 0; i < length; ++i) {
        std::string children = i + 1 < length
                                   ? R"(, "children": [{"name": "Next", "template": "t)" +
                                         std::to_string(i + 1) + R"("}])"
                                   : "";
        assets.Template("t" + std::to_string(i),
                        R"({"name": "T)" + std::to_string(i) + R"(")" + children + "}");
    }
}

TEST_F(SceneBuilderTest, TemplatesNestUpToTheLimit) {
    // As many templates as may be nested: the deepest allowed build, one short of the failing
    // chain in the next test.
    WriteTemplateChain(assets, engine::SceneBuilder::kMaxTemplateDepth);
    auto result = Build(Scene(R"([{"name": "I", "template": "t0"}])"));
    ASSERT_NE(result.scene, nullptr);
    EXPECT_EQ(result.scene->ObjectCount(),
              static_cast<std::size_t>(engine::SceneBuilder::kMaxTemplateDepth));
}

TEST_F(SceneBuilderTest, TemplatesNestedPastTheLimitAreAnError) {
    const int depth = engine::SceneBuilder::kMaxTemplateDepth;
    // One template more than allowed. At a depth of 16 the files run from t0 to t16, and the
    // seventeenth is the one that must be refused.
    WriteTemplateChain(assets, depth + 1);
    auto result = Build(Scene(R"([{"name": "I", "template": "t0"}])"));
    EXPECT_EQ(result.scene, nullptr);
    ASSERT_EQ(result.errors.size(), 1u);
    // The template holding the refused instance is the last one allowed, so at a depth of 16 the
    // error names t15 and the object "T15/Next", not the missing level itself. The path starts at
    // that template's root rather than at I.
    const std::string last = std::to_string(depth - 1);
    EXPECT_EQ(result.errors[0].file, "templates/t" + last + ".json");
    EXPECT_EQ(result.errors[0].objectPath, "T" + last + "/Next");
    // The number is spelled out in the text, so changing kMaxTemplateDepth means changing this
    // line too.
    EXPECT_THAT(result.errors[0].message, HasSubstr("nested more than 16 templates deep"));
}

// f0 has ten children that each use f1, and so on down to f8 with ten plain children:
// nine small files that ask for 10^8 objects.
void WriteFanOut(const SceneAssets& assets) {
    // Sizes grow from the bottom up: f8 has 1 + 10 = 11 objects, f7 has 1 + 10 * 11 = 111, f6 has
    // 1111, f5 has 11111 and f4 has 111111. The tests below rely on these totals.
    for (int i = 0; i <= 8; ++i) {
        std::string children;
        for (int c = 0; c < 10; ++c) {
            const std::string name = R"("name": "C)" + std::to_string(c) + "\"";
            // Children of f0 to f7 name the next template, while those of f8 are plain objects,
            // which ends the chain.
            children += (c ? ", " : "") +
                        (i < 8 ? "{" + name + R"(, "template": "f)" + std::to_string(i + 1) + "\"}"
                               : "{" + name + "}");
        }
        assets.Template("f" + std::to_string(i), R"({"name": "F)" + std::to_string(i) +
                                                     R"(", "children": [)" + children + "]}");
    }
}

TEST_F(SceneBuilderTest, TemplatesThatFanOutStopAtTheObjectCap) {
    // Nine levels are well within the nesting limit, so only the count of objects can stop this
    // build.
    WriteFanOut(assets);
    auto result = Build(Scene(R"([{"name": "I", "template": "f0"}])"));
    EXPECT_EQ(result.scene, nullptr);
    // A single error even though every level has ten children: reaching the cap must not be
    // reported again for each of the remaining copies.
    ASSERT_EQ(result.errors.size(), 1u);
    // The first copy that would break the cap is of f4, inside f3 inside ... f0.
    EXPECT_EQ(result.errors[0].file, "templates/f3.json");
    EXPECT_THAT(result.errors[0].message,
                HasSubstr("more than 200000 objects in one build (templates f0 > f1 > f2 > f3 > "
                          "f4)"));
    // The templates below the cap were built whole and still serve.
    auto small = Build(Scene(R"([{"name": "I", "template": "f6"}])"));
    // The cap counts objects per build, so the failed build before this one does not use up the
    // allowance of the next.
    ASSERT_NE(small.scene, nullptr);
    // The instance itself plus ten copies of f7: 1 + 10 * 111 = 1111.
    EXPECT_EQ(small.scene->ObjectCount(), 1111u);
}

TEST_F(SceneBuilderTest, ObjectsOfTheSceneItselfCountTowardTheCap) {
    // One copy fits under the cap of 200000, but two come to 222222. No single template is too
    // large here, so the count has to run across the scene's own objects.
    WriteFanOut(assets);
    // f4 is 111 111 objects: its second copy breaks the cap.
    auto result =
        Build(Scene(R"([{"name": "A", "template": "f4"}, {"name": "B", "template": "f4"}])"));
    EXPECT_EQ(result.scene, nullptr);
    ASSERT_EQ(result.errors.size(), 1u);
    // The copy that goes too far is asked for by the scene, so the error names the scene's file
    // and B, whereas the fan-out inside templates was charged to a template.
    EXPECT_EQ(result.errors[0].file, kFile);
    EXPECT_EQ(result.errors[0].objectPath, "B");
    EXPECT_THAT(result.errors[0].message, HasSubstr("more than 200000 objects in one build"));
}

TEST_F(SceneBuilderTest, TemplateFileIsReadOnceAndReusedUnchanged) {
    assets.Template("door", kDoor);
    // The door refers to "/Panel", once as a Button, so every scene in this test needs this
    // object; without it the builds would fail for an unrelated reason.
    const std::string panel = R"({"name": "Panel", "components": [{"type": "engine::Button"}]})";
    // This first build makes the builder read the door; the next two use the same builder and so
    // whatever it has kept.
    auto first = Build(Scene("[" + panel + R"(, {"name": "A", "template": "door"}])"));
    ASSERT_TRUE(first.errors.empty());
    // An instance whose override fails leaves the template as it was for the next one.
    auto broken = Build(Scene("[" + panel + R"(, {"name": "A", "template": "door",
        "overrides": [{"path": "", "components": [{"type": "test::Probe", "fields": {"count": "x"}}]}]}])"));
    // The override gives a string for an int, so the whole build is refused, but by then the door
    // has already been used for an instance.
    EXPECT_EQ(broken.scene, nullptr);
    auto again = Build(Scene("[" + panel + R"(, {"name": "A", "template": "door"}])"));
    ASSERT_NE(again.scene, nullptr);
    // The door sets no count, so the class default of 7 has to come through, untouched by the
    // override that failed.
    EXPECT_EQ(again.scene->FindPath("A")->GetComponent<Probe>()->count, 7);
}

}  // namespace
}  // namespace scene_test
