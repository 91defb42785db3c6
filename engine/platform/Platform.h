// What the game asks of the device: screen orientation, opening a web address, quitting,
// the clipboard, the touch-to-mouse switch, holding and hiding the mouse cursor, full
// screen. A world service;
// the desktop side records and logs calls.
#pragma once

#include <string>

namespace engine {

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown };

class Platform {
  public:
    virtual ~Platform() = default;
    virtual void SetOrientation(ScreenOrientation o) = 0;
    virtual ScreenOrientation orientation() const = 0;
    // Opening the address is the job: only http(s) and market: addresses are passed on.
    virtual void OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;
    // Puts text on the system clipboard; false where there is none to use.
    virtual bool CopyToClipboard(const std::string& /*text*/) { return false; }
    // A locked cursor is hidden and held in the window, for steering with the mouse; a
    // device without one just remembers the request.
    virtual void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    virtual bool cursorLocked() const { return cursorLocked_; }
    // The window over the whole display; a phone is always full screen and only remembers it.
    virtual void SetFullscreen(bool on) { fullscreen_ = on; }
    virtual bool fullscreen() const { return fullscreen_; }
    // Whether the mouse cursor is drawn over the window; apart from the lock.
    virtual void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    virtual bool cursorVisible() const { return cursorVisible_; }

  private:
    bool cursorLocked_ = false;
    bool fullscreen_ = false;
    bool cursorVisible_ = true;
};

}  // namespace engine
