// The platform on the desktop and in the headless runner: every request is recorded and
// logged ("platform: open https://..."), so tests and runner scripts can check it. The
// window player sets `opener` (and `quitHandler`) to act on them; headless, nothing is
// launched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

class Log;

class DesktopPlatform : public Platform {
  public:
    explicit DesktopPlatform(Log& log, ScreenOrientation start = ScreenOrientation::LandscapeLeft)
        : log_(log), orientation_(start) {}

    // Receives only addresses that passed the check; unset, nothing is launched.
    std::function<void(const std::string& url)> opener;
    std::function<void()> quitHandler;
    // Puts the text on the window's clipboard; unset (headless), the copy is only recorded.
    std::function<void(const std::string& text)> clipboardHandler;
    // Applies a cursor lock or release to the window; called on changes only.
    std::function<void(bool locked)> cursorHandler;

    void SetOrientation(ScreenOrientation o) override;
    ScreenOrientation orientation() const override { return orientation_; }
    // http:, https: and market: addresses made of URL characters only; anything else (a
    // file, a program, a command line) is refused with a warning.
    void OpenURL(const std::string& url) override;
    void Quit() override;
    // Logs "platform: copied to the clipboard: <text>".
    bool CopyToClipboard(const std::string& text) override;
    // Logs "platform: cursor locked" / "platform: cursor released" when it changes.
    void SetCursorLocked(bool locked) override;
    // Logs "platform: cursor hidden" / "platform: cursor shown" when it changes.
    void SetCursorVisible(bool visible) override;

    // "landscape-left", "portrait-upside-down", ...
    static const char* OrientationName(ScreenOrientation o);
    static bool IsOpenableURL(const std::string& url);

    const std::vector<ScreenOrientation>& orientationChanges() const { return orientations_; }
    const std::vector<std::string>& openedURLs() const { return opened_; }
    int quitRequests() const { return quits_; }
    const std::vector<std::string>& clipboardCopies() const { return copies_; }

  private:
    Log& log_;
    ScreenOrientation orientation_;
    std::vector<ScreenOrientation> orientations_;
    std::vector<std::string> opened_;
    std::vector<std::string> copies_;
    int quits_ = 0;
};

}  // namespace engine
