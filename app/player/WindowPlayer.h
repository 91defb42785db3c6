// The game in a window: real-time frames, drawing, keys, mouse and touch, sound, and the
// phone's lifecycle (background, foreground, the back key). See docs/player.md.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <SDL.h>

#include "app/player/PointerRouter.h"
#include "app/player/RecordingFile.h"
#include "app/runner/Cli.h"
#include "app/runner/InputRecorder.h"

namespace engine {
class GlContext;
class VolumeSettings;
class Renderer;
}  // namespace engine

namespace player {

class WindowPlayer {
  public:
    // The entry point main() hands to runner::Cli; returns the exit status.
    static int Run(const runner::Cli::WindowRequest& request, std::ostream& out, std::ostream& err);

    // A measured frame is cut to this: after a stall (a debugger, a dragged window) the
    // game goes on from where it was instead of jumping ahead.
    static constexpr double kMaxFrameSeconds = 0.1;

  private:
    WindowPlayer(runner::Game& game, engine::GlContext& context, engine::Renderer& renderer)
        : game_(game), context_(context), renderer_(renderer) {}
    int Loop(std::int64_t frames);
    // One turn of the loop: the events, a frame (or real time for a covering advert), the
    // drawing. False once the window is to close.
    bool Step();
    // A recording holds the whole run from its first frame, so that its replay starts where
    // this run did; F9 marks where the player asked it to begin.
    void ToggleRecording();
    bool StartRecording(const std::filesystem::path& path);
    void StopRecording();
    void WriteRecording();
    void RecordingFailed(const std::string& error);
    void Handle(const SDL_Event& e);
    void Key(const SDL_KeyboardEvent& e, bool down);
    void SetAxes();
    void ReleaseAll();
    void HoldForAdvert();
    void UpdateScreen();
    void UpdateSound();
    // The platform's cursor lock and visibility, applied to the window when they change.
    void ApplyCursorLock();
    int Finger(SDL_FingerID id);
    glm::vec2 FingerPoint(const SDL_TouchFingerEvent& e) const;
    void ToggleFullscreen();
    void ApplyFullscreen();
    // The volume keys; true when the key was one of them.
    bool VolumeKey(SDL_Keycode key);

    runner::Game& game_;
    engine::GlContext& context_;
    engine::Renderer& renderer_;
    PointerRouter pointer_;
    engine::VolumeSettings* volumes_ = nullptr;
    bool running_ = true;
    bool focused_ = true;
    bool background_ = false;
    bool minimised_ = false;
    bool soundPaused_ = false;
    bool lostGpu_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    // A house advert covers the screen: the game is held as in the background.
    bool heldForAdvert_ = false;
    std::set<SDL_Scancode> axisKeys_;
    std::set<std::string> heldKeys_;
    std::map<SDL_FingerID, int> fingers_;  // to the UI's pointer ids; the mouse is 0
    // Real time not yet handed to a frame, and the counter it was measured at.
    double owedSeconds_ = 0.0;
    Uint64 last_ = 0;
    std::unique_ptr<runner::InputRecorder> recorder_;
    RecordingFile recording_;
    bool recordingFailed_ = false;
    bool warnedTooLong_ = false;
};

}  // namespace player
