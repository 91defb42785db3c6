#include "app/player/WindowPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "app/player/JniAndroidBridge.h"
#include "app/player/KeyNames.h"
#include "app/player/SdlAssetSource.h"
#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/audio/VolumeSettings.h"
#include "engine/audio/sdl/MixerAudioDevice.h"
#include "engine/kits/ads/HouseAds.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/SceneManager.h"

namespace player {

void WindowPlayer::UpdateScreen() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    context_.DrawableSize(&dw, &dh);
    SDL_GetWindowSize(context_.window(), &ww, &wh);
    PointerRouter::Screen s;
    s.windowSize = {static_cast<float>(std::max(ww, 1)), static_cast<float>(std::max(wh, 1))};
    s.drawableSize = {static_cast<float>(std::max(dw, 1)), static_cast<float>(std::max(dh, 1))};
    game_.screen().SetWindowSize(dw, dh);
    if (recorder_)
        recorder_->ScreenSize(game_.screen().windowWidth(), game_.screen().windowHeight());
    s.viewport = game_.screen().Area();
    pointer_.SetScreen(s);
}

void WindowPlayer::UpdateSound() {
    const bool pause = !focused_ || background_ || minimised_ || heldForAdvert_;
    if (pause == soundPaused_) return;
    soundPaused_ = pause;
    game_.audio().PauseAll(pause);
}

void WindowPlayer::ApplyCursorLock() {
    const bool visible = game_.platform().cursorVisible();
    if (visible != cursorVisible_) {
        cursorVisible_ = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    const bool locked = game_.platform().cursorLocked();
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void WindowPlayer::SetAxes() {
    float h = 0.0f, v = 0.0f;
    for (SDL_Scancode key : axisKeys_) {
        const KeyNames::AxisStep step = KeyNames::Axis(key);
        if (!step.axis) continue;
        (std::string_view(step.axis) == "Horizontal" ? h : v) += step.direction;
    }
    engine::Input& input = game_.world().input();
    input.SetAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
    input.SetAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
}

// Keys held while the window loses focus never see their release: let them go now, or
// the player would keep walking.
void WindowPlayer::ReleaseAll() {
    for (const std::string& key : heldKeys_)
        game_.world().input().QueueKey(key, false);
    heldKeys_.clear();
    if (!axisKeys_.empty()) {
        axisKeys_.clear();
        SetAxes();
    }
    pointer_.Cancel(0);
    pointer_.RightButton(false);
    for (const auto& [id, pointerId] : fingers_)
        pointer_.Cancel(pointerId);
    fingers_.clear();
}

// Keys and pointers held when an advert comes up would never see their release in the
// game: let them go, as when the window loses focus.
void WindowPlayer::HoldForAdvert() {
    const bool held = game_.HeldForAdvert();
    if (held && !heldForAdvert_) ReleaseAll();
    heldForAdvert_ = held;
}

// The key and the game's setting both go through the platform, so they never disagree.
void WindowPlayer::ToggleFullscreen() {
    game_.platform().SetFullscreen(!game_.platform().fullscreen());
    ApplyFullscreen();
}

void WindowPlayer::ApplyFullscreen() {
    const bool want = game_.platform().fullscreen();
    const bool full = (SDL_GetWindowFlags(context_.window()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (want != full)
        SDL_SetWindowFullscreen(context_.window(), want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowPlayer::Key(const SDL_KeyboardEvent& e, bool down) {
    const SDL_Keycode key = e.keysym.sym;
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    if (down && (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
        if (!e.repeat) ToggleFullscreen();
        return;
    }
    // The window's own, as F11 is: the game never sees it.
    if (key == SDLK_F9) {
        if (down && !e.repeat) ToggleRecording();
        return;
    }
    // Held volume keys repeat, as a phone's volume rocker does.
    if (down && VolumeKey(key)) return;
    if (e.repeat) return;
    // The advert has the screen, as it would on a phone: the back key closes it once its
    // close button shows, and no key reaches the held game.
    if (heldForAdvert_) {
        if (down && (key == SDLK_ESCAPE || key == SDLK_AC_BACK)) game_.CloseAdvert();
        return;
    }
    if (KeyNames::Axis(e.keysym.scancode).axis) {
        if (down)
            axisKeys_.insert(e.keysym.scancode);
        else
            axisKeys_.erase(e.keysym.scancode);
        SetAxes();
    }
    for (const std::string& name : KeyNames::Names(key)) {
        if (down ? !heldKeys_.insert(name).second : heldKeys_.erase(name) == 0) continue;
        game_.world().input().QueueKey(name, down);
    }
}

bool WindowPlayer::VolumeKey(SDL_Keycode key) {
    engine::AudioGroup group = engine::AudioGroup::Sound;
    float delta = 0.0f;
    switch (key) {
        case SDLK_LEFTBRACKET:
            group = engine::AudioGroup::Music, delta = -1.0f;
            break;
        case SDLK_RIGHTBRACKET:
            group = engine::AudioGroup::Music, delta = 1.0f;
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            delta = -1.0f;
            break;
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            delta = 1.0f;
            break;
        default:
            return false;
    }
    if (!volumes_) return true;
    const float v = volumes_->Step(group, delta * engine::VolumeSettings::kStep);
    // The game reads the store too: the replay puts the same value there.
    if (recorder_)
        recorder_->StoreSet(group == engine::AudioGroup::Music ? engine::VolumeSettings::kMusicKey
                                                               : engine::VolumeSettings::kSoundKey,
                            v);
    game_.world().log().Print(std::string(group == engine::AudioGroup::Music ? "music" : "sound") +
                              " volume " + std::to_string(static_cast<int>(v * 100.0f + 0.5f)) +
                              "%");
    return true;
}

int WindowPlayer::Finger(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    int next = 1;
    for (const auto& [f, p] : fingers_)
        next = std::max(next, p + 1);
    fingers_[id] = next;
    return next;
}

glm::vec2 WindowPlayer::FingerPoint(const SDL_TouchFingerEvent& e) const {
    return {e.x * pointer_.screen().windowSize.x, e.y * pointer_.screen().windowSize.y};
}

void WindowPlayer::Handle(const SDL_Event& e) {
    engine::World& world = game_.world();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            running_ = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Every store write is already on disk; only the sound and drawing stop.
            background_ = true;
            ReleaseAll();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            // The GL context may have been lost with the surface: rebuild before drawing.
            if (background_) lostGpu_ = true;
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    ReleaseAll();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key, e.type == SDL_KEYDOWN);
            break;
        // Touches that SDL also reports as mouse events (and the reverse) are taken once.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_RIGHT) {
                pointer_.RightButton(e.type == SDL_MOUSEBUTTONDOWN);
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pointer_.Down(world, at);
                else
                    pointer_.Up(world, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !cursorLocked_)
                pointer_.Move(world,
                              {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                pointer_.Down(world, FingerPoint(e.tfinger), Finger(e.tfinger.fingerId));
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                pointer_.Move(world, FingerPoint(e.tfinger), Finger(e.tfinger.fingerId));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                pointer_.Up(world, FingerPoint(e.tfinger), Finger(e.tfinger.fingerId));
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        default:
            break;
    }
}

void WindowPlayer::RecordingFailed(const std::string& error) {
    recordingFailed_ = true;
    game_.world().log().Error("Recording failed: " + error);
}

bool WindowPlayer::StartRecording(const std::filesystem::path& path) {
    std::string error;
    if (!recording_.Open(path, &error) || !recording_.Append(recorder_->text(), &error)) {
        RecordingFailed(error);
        return false;
    }
    recorder_->TakeNew();
    game_.world().log().Print("Recording to " + path.string());
    return true;
}

void WindowPlayer::StopRecording() {
    std::string error;
    if (!recording_.Append(recorder_->TakeNew(), &error) || !recording_.Close(&error)) {
        RecordingFailed(error);
        return;
    }
    game_.world().log().Print("Recording saved: " + recording_.path().string() + " (" +
                              std::to_string(recorder_->frames()) + " frames)");
}

void WindowPlayer::ToggleRecording() {
    if (!recorder_) return;
    if (recording_.open()) {
        StopRecording();
        return;
    }
    recorder_->Mark(
        "F9: the recording was asked for here; the lines before play the run up "
        "to this point");
    StartRecording(RecordingFile::TimestampedPath());
}

void WindowPlayer::WriteRecording() {
    for (const std::string& warning : recorder_->TakeWarnings())
        game_.world().log().Warning(warning);
    std::string fresh = recorder_->TakeNew();
    if (!recording_.open()) return;
    if (!warnedTooLong_ && recorder_->text().size() > runner::ScriptParser::kMaxFileBytes) {
        warnedTooLong_ = true;
        game_.world().log().Warning("recording: " + recording_.path().string() +
                                    " is past the 1 MiB a script may hold: the runner will "
                                    "refuse to play it (the run goes on being written)");
    }
    std::string error;
    if (!recording_.Append(fresh, &error)) RecordingFailed(error);
}

bool WindowPlayer::Step() {
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    SDL_Event e;
    UpdateScreen();
    const bool advertBefore = game_.HeldForAdvert();
    while (SDL_PollEvent(&e))
        Handle(e);
    // The close button or the back key: the replay closes it at the same point.
    if (recorder_ && advertBefore && !game_.HeldForAdvert()) recorder_->AdvertClosed();
    HoldForAdvert();
    UpdateSound();
    if (!running_) return false;
    if (background_) {
        // Nothing to draw to: sleep until the system brings the app back.
        SDL_WaitEventTimeout(nullptr, 100);
        last_ = SDL_GetPerformanceCounter();
        owedSeconds_ = 0.0;
        return true;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    owedSeconds_ = std::clamp(owedSeconds_ + static_cast<double>(now - last_) / ticksPerSecond, 0.0,
                              kMaxFrameSeconds);
    last_ = now;
    // Whole tenths of a millisecond, the rest carried to the next frame: a recording
    // writes the frame's length exactly, in a few digits.
    const double dt = std::max(1.0, std::floor(owedSeconds_ * 10000.0)) / 10000.0;
    owedSeconds_ = std::max(0.0, owedSeconds_ - dt);
    if (recorder_) {
        if (game_.HeldForAdvert())
            recorder_->AdvertTime(dt);
        else
            recorder_->BeginFrame(dt);
    }
    game_.PlayFrame(dt);
    if (recorder_) {
        recorder_->EndFrame();
        WriteRecording();
    }
    ApplyCursorLock();
    ApplyFullscreen();
    if (!running_) return false;
    if (lostGpu_) {
        renderer_.ForgetGpuObjects();
        lostGpu_ = false;
    }
    if (!minimised_) {
        int w = 0, h = 0;
        context_.DrawableSize(&w, &h);
        renderer_.Draw(game_.world(), w, h);
        context_.Swap();
    }
    // Without vsync (or while minimised) the loop would spin a core: hold it near
    // 120 frames a second.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
    if (spent < 1.0 / 120.0) SDL_Delay(static_cast<Uint32>((1.0 / 120.0 - spent) * 1000.0));
    return true;
}

int WindowPlayer::Loop(std::int64_t frames) {
    std::int64_t ran = 0;
    while (Step())
        if (frames > 0 && ++ran >= frames) break;
    if (cursorLocked_) SDL_SetRelativeMouseMode(SDL_FALSE);
    return 0;
}

int WindowPlayer::Run(const runner::Cli::WindowRequest& request, std::ostream& out,
                      std::ostream& err) {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // Without a display SDL falls back to drivers that draw nowhere; a window nobody can
    // see would run until killed, so only a driver asked for by name may do that.
    const char* driver = initialised ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (!initialised || (invisible && !(asked && std::string_view(asked) == driver))) {
        err << "homeday: no display available ("
            << (initialised ? std::string("only the ") + driver + " video driver" : SDL_GetError())
            << "); run the game without a window with --headless, for example: homeday "
               "--headless --scene "
            << request.scene << " --frames 600\n";
        if (initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    struct VideoGuard {
        ~VideoGuard() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
    } videoGuard;

    engine::GlContext::Options windowOptions;
    windowOptions.title = "Homeday";
    std::string error;
    std::unique_ptr<engine::GlContext> context = engine::GlContext::Create(windowOptions, &error);
    if (!context) {
        err << "homeday: cannot open the game window: " << error
            << "; run the game without a window with --headless, for example: homeday "
               "--headless --scene "
            << request.scene << " --frames 600\n";
        return 1;
    }

    runner::Game::Options options = request.game;
#ifndef __ANDROID__
    // Every run on the desktop can be recorded and played again from its start: scene
    // builds are waited for and fetches finish in the frame that polls them, as headless.
    options.handDrivenClock = true;
#endif
#ifdef __ANDROID__
    // Packaged assets, and the store in the app's private data folder.
    options.assetSource = std::make_shared<SdlAssetSource>();
    if (options.storePath.empty() && !options.memoryStore) {
        if (char* pref = SDL_GetPrefPath("", "homeday")) {
            options.storePath = std::string(pref) + "store.sqlite";
            SDL_free(pref);
        }
    }
#endif
    std::string soundError;
    options.makeAudio = [&](engine::World& world) -> std::unique_ptr<engine::AudioDevice> {
        return engine::MixerAudioDevice::Create(world.scenes().assets(), world.log(), &soundError);
    };
    options.logSink = [&out](const engine::LogLine& line) {
        out << engine::Log::Format(line) << "\n";
    };
    runner::Game game(options);
    engine::World& world = game.world();
    if (!soundError.empty()) world.log().Warning(soundError + "; the game plays silently");
    if (request.seed) world.random().Seed(*request.seed);

#ifdef __ANDROID__
    // The phone's own bridge in place of the recording one; it goes before the game does.
    JniAndroidBridge android;
    world.SetService<engine::AndroidBridge>(&android);
    struct BridgeGuard {
        runner::Game& game;
        ~BridgeGuard() { game.world().SetService<engine::AndroidBridge>(&game.android()); }
    } bridgeGuard{game};
#endif
    engine::VolumeSettings volumes(game.store(), world.Service<engine::AudioDevice>());
    engine::Renderer renderer(world.scenes().assets());
    WindowPlayer player(game, *context, renderer);
    player.volumes_ = &volumes;
    game.platform().quitHandler = [&player] { player.running_ = false; };
    game.platform().opener = [&world](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0)
            world.log().Warning("platform: cannot open " + url + ": " + SDL_GetError());
    };
    game.platform().clipboardHandler = [&world](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0)
            world.log().Warning(std::string("platform: cannot copy to the clipboard: ") +
                                SDL_GetError());
    };
    // The handlers go before the player does: the game's teardown may still ask to quit.
    struct HandlerGuard {
        engine::DesktopPlatform& platform;
        ~HandlerGuard() {
            platform.quitHandler = nullptr;
            platform.opener = nullptr;
            platform.clipboardHandler = nullptr;
        }
    } handlerGuard{game.platform()};
#ifndef __ANDROID__
    // What the run starts from is taken before the first scene can change it. A phone has
    // no F9 and no command line, and its builds stay in the background: nothing to record.
    runner::InputRecorder::Start start;
    start.scene = request.scene;
    start.houseAds = dynamic_cast<engine::HouseAds*>(&game.ads()) != nullptr;
    start.seed = request.seed;
    start.store = runner::InputRecorder::StoreContents(game.store());
    start.note =
        "A run recorded in the window; play it again with: homeday --headless --script "
        "FILE";
    player.recorder_ = std::make_unique<runner::InputRecorder>(world, start);
    if (!request.record.empty() && !player.StartRecording(request.record)) {
        err << "homeday: cannot record the run: the file " << request.record
            << " cannot be written\n";
        return 1;
    }
#endif
    if (!world.scenes().LoadNow(request.scene)) return 1;
    int status = 0;
    player.last_ = SDL_GetPerformanceCounter();
    if (request.script.empty()) {
        status = player.Loop(request.frames);
    } else {
        // The script's input arrives between the window's own frames, as a player's would.
        world.log().SetCapture(true);
        runner::ScriptRunner script(world, request.scriptName, 0.02);
        script.SetFrameRunner([&](double) {
            if (!player.Step()) script.RequestQuit();
        });
        const Uint32 windowId = SDL_GetWindowID(context->window());
        script.SetKeyRouter([windowId](const std::string& name, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = windowId;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = KeyNames::KeyOf(name);
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            SDL_PushEvent(&e);
        });
        if (script.Run(request.script))
            script.RunFrames(request.frames);
        else
            status = 1;
        if (status != 0) err << script.failure() << "\n";
        if (player.cursorLocked_) SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    if (player.recording_.open()) player.StopRecording();
    if (player.recordingFailed_) status = 1;
    out << "played " << world.time().frameCount() << " frame(s), scene \""
        << world.scenes().activeSceneName() << "\"\n";
    return status;
}

}  // namespace player
