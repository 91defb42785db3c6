/*
 * Turns a child path into a text component in two steps, Child and then At. Each throws an error
 * naming the object's path, so callers get a reference and need no null check.
 */
#include "hiddenobject/SceneText.h"

#include "engine/core/GameObject.h"
#include "engine/core/NullReferenceError.h"
#include "engine/render/TextMesh.h"

namespace hiddenobject {

engine::GameObject& SceneText::Child(engine::GameObject& root, std::string_view path) {
    engine::GameObject* child = root.Find(path);
    if (!child)
        throw engine::NullReferenceError("'" + root.Path() + "' has no child '" +
                                         std::string(path) + "'");
    return *child;
}

engine::TextMesh& SceneText::At(engine::GameObject& root, std::string_view path) {
    engine::GameObject& child = Child(root, path);
    auto* text = child.GetComponent<engine::TextMesh>();
    if (!text) throw engine::NullReferenceError("'" + child.Path() + "' has no TextMesh");
    return *text;
}

void SceneText::WriteWithShadow(engine::GameObject& root, std::string_view path,
                                const std::string& text) {
    // Each lookup can throw by itself: a child at path without a TextMesh fails only after its
    // shadow has changed.
    At(root, std::string(path) + "/Shadow").text = text;
    At(root, path).text = text;
}

}  // namespace hiddenobject
