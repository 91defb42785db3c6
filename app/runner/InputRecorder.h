// Writes down a run as it is played, at the edge of the engine's input: every key, axis,
// pointer, touch and press that reaches engine::Input from outside the world, and each
// frame's length, as a runner script that plays the run again headless frame by frame
// (docs/script-format.md, "Recordings"). Touches and presses name their object by its
// path, so the replay finds it again; what the game itself queues during a frame is left
// out, as the replay's game queues it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/runner/Script.h"
#include "engine/core/Ref.h"
#include "engine/input/InputObserver.h"
#include "engine/kits/Joystick.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace runner {

class InputRecorder : public engine::InputObserver {
  public:
    // What the run began from: the header of the recording.
    struct Start {
        std::string scene;
        bool houseAds = true;
        std::optional<std::uint64_t> seed;
        std::vector<std::pair<std::string, StoreValue>> store;
        // A comment for the first line (where and when it was recorded).
        std::string note;
    };
    // Every key of the store with its value, as a start's store.
    static std::vector<std::pair<std::string, StoreValue>> StoreContents(
        engine::KeyValueStore& store);

    // Watches the world's input from now until it goes.
    InputRecorder(engine::World& world, const Start& start);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // A world frame of `dt` seconds is about to run: what arrived since the last one goes
    // before it. Input queued until EndFrame comes from the game itself.
    void BeginFrame(double dt);
    void EndFrame();
    // Real time the world was held for a house advert, and the advert closed by the player.
    void AdvertTime(double seconds);
    void AdvertClosed();
    // The window's drawable size, told before every frame; written when it changes.
    void ScreenSize(int width, int height);
    // A value the window put into the store between frames (its volume keys).
    void StoreSet(const std::string& key, const StoreValue& value);
    // A `log mark` with a comment: where the player asked the recording to begin.
    void Mark(const std::string& note);

    // The whole recording so far, and how much of it is new since the last TakeNew.
    const std::string& text() const { return text_; }
    std::string TakeNew();
    std::int64_t frames() const { return frames_; }
    // Problems met while recording (an object its path does not find), each once.
    std::vector<std::string> TakeWarnings() { return std::exchange(warnings_, {}); }

    void OnKey(const std::string& key, bool down) override;
    void OnAxis(const std::string& axis, float value) override;
    void OnPointer(glm::vec2 position) override;
    void OnPointerPress() override;
    void OnPointerDrag(glm::vec2 screenHeights) override;
    void OnTouch(engine::GameObject& target) override;
    void OnPress(engine::GameObject& target) override;

  private:
    void Write(const CommandBody& command);
    void Comment(const std::string& text);
    // The pointer and the axes as they stand, where they changed since last written.
    void WriteState();
    Target PathOf(engine::GameObject& object);

    engine::World& world_;
    std::string text_;
    std::size_t taken_ = 0;
    std::int64_t frames_ = 0;
    bool inFrame_ = false;
    glm::vec2 pointer_{0.0f}, writtenPointer_{0.0f};
    float horizontal_ = 0.0f, vertical_ = 0.0f;
    float writtenHorizontal_ = 0.0f, writtenVertical_ = 0.0f;
    // The on-screen stick, which a pointer moves without the game's input: its knob is
    // written when it differs from where the last frame left it.
    engine::Ref<engine::Joystick> stick_;
    glm::vec2 stickAfterFrame_{0.0f};
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<std::string> warnings_;
    std::vector<std::string> warned_;
};

}  // namespace runner
