// Keeps the window player's library target buildable while it has no other source.
namespace player {
[[maybe_unused]] static constexpr int kPlayerLibrary = 0;
}
