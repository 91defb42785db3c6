/*
 * Builds one JSON Schema for scene and template files from the class registry. A loop turns each
 * registered class but one into an alternative of the component definition, told apart by the
 * constant in its type property, and engine::FieldsSchema supplies the rules for its fields.
 * Hand-written object shapes are wrapped around that list and refer to each other through $defs,
 * which lets children nest to any depth.
 */
#include "app/runner/SchemaWriter.h"

#include "engine/reflect/RecordBuilder.h"

namespace runner {

using nlohmann::json;

json SchemaWriter::Make(const engine::Registry& registry) {
    json vec3 = {
        {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
    json components = json::array();
    for (const engine::ClassInfo* info : registry.All()) {
        // Objects carry position, rotation and scale as keys of their own, so the transform is not
        // offered as a component.
        if (info->name == "engine::Transform") continue;
        json props = {{"type", {{"const", info->name}}},
                      {"fields", engine::FieldsSchema(info->fields)}};
        // On a class that is no behaviour, additionalProperties rejects an enabled key.
        if (info->isBehaviour) props["enabled"] = {{"type", "boolean"}};
        components.push_back({{"type", "object"},
                              {"properties", props},
                              {"required", {"type"}},
                              {"additionalProperties", false}});
    }
    json override = {
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}}},
          {"active", {{"type", "boolean"}}},
          {"tag", {{"type", "string"}}},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}}}},
        {"required", {"path"}},
        {"additionalProperties", false}};
    // anyOf takes a name, a template or both, so an object made from a template may go unnamed.
    json object = {
        {"type", "object"},
        {"properties",
         {{"name", {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]+$"}}},
          {"tag", {{"type", "string"}}},
          {"active", {{"type", "boolean"}}},
          {"position", vec3},
          {"rotation", vec3},
          {"scale", vec3},
          {"template", {{"type", "string"}}},
          {"overrides", {{"type", "array"}, {"items", override}}},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
          {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
        {"anyOf", json::array({{{"required", {"name"}}}, {{"required", {"template"}}}})},
        {"additionalProperties", false}};
    // A scene needs objects, a key the object shape refuses, so no file can match both forms of
    // the oneOf.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Homeday scene or template file"},
            {"$defs", {{"object", object}, {"component", {{"oneOf", components}}}}},
            {"oneOf",
             json::array(
                 {{{"type", "object"},
                   {"properties",
                    {{"orientation", {{"enum", {"landscape", "portrait"}}}},
                     {"fillWindow", {{"type", "boolean"}}},
                     {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
                   {"required", {"objects"}},
                   {"additionalProperties", false}},
                  {{"$ref", "#/$defs/object"}}})}};
}

}  // namespace runner
