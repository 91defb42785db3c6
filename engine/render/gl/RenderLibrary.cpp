// Keeps the SDL and OpenGL library target buildable while it has no other source.
namespace engine {
[[maybe_unused]] static constexpr int kRenderLibrary = 0;
}
