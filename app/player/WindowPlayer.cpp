#include "app/player/WindowPlayer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/player/JniAndroidBridge.h"
#include "app/player/KeyNames.h"
#include "app/player/SdlAssetSource.h"
#include "engine/audio/VolumeSettings.h"
#include "engine/audio/sdl/MixerAudioDevice.h"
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

int WindowPlayer::Loop(std::int64_t frames) {
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    std::int64_t ran = 0;
    while (running_) {
        SDL_Event e;
        UpdateScreen();
        while (SDL_PollEvent(&e))
            Handle(e);
        HoldForAdvert();
        UpdateSound();
        if (!running_) break;
        if (background_) {
            // Nothing to draw to: sleep until the system brings the app back.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt =
            std::clamp(static_cast<double>(now - last) / ticksPerSecond, 0.0, kMaxFrameSeconds);
        last = now;
        game_.PlayFrame(dt);
        ApplyCursorLock();
        ApplyFullscreen();
        if (!running_) break;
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
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        if (spent < 1.0 / 120.0) SDL_Delay(static_cast<Uint32>((1.0 / 120.0 - spent) * 1000.0));
        if (frames > 0 && ++ran >= frames) break;
    }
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
    if (!world.scenes().LoadNow(request.scene)) return 1;
    const int status = player.Loop(request.frames);
    out << "played " << world.time().frameCount() << " frame(s), scene \""
        << world.scenes().activeSceneName() << "\"\n";
    return status;
}

}  // namespace player
