// The search scene's texts are 3D texts under named children, most of them with a
// "Shadow" child that repeats the text a little offset. A missing child or text is a
// scene that is not complete: the engine's null-reference error.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

namespace hiddenobject {

class SceneText {
  public:
    static engine::GameObject& Child(engine::GameObject& root, std::string_view path);
    static engine::TextMesh& At(engine::GameObject& root, std::string_view path);
    // The shadow "<path>/Shadow" first, then the text at `path` itself.
    static void WriteWithShadow(engine::GameObject& root, std::string_view path,
                                const std::string& text);
};

}  // namespace hiddenobject
