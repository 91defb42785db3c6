// What the game asks of the device: screen orientation, opening a web address, quitting,
// the touch-to-mouse switch. A world service; the desktop side records and logs calls.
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
};

}  // namespace engine
