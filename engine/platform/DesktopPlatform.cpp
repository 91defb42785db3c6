/*
 * Answers platform requests on the desktop by noting and logging them, then calling a handler
 * where one is set. Handlers run last, when the record and the log line are already in place.
 * Addresses must pass IsOpenableURL before they are recorded or opened, and cursor requests that
 * change nothing end early.
 */
#include "engine/platform/DesktopPlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The size test must come first: std::equal reads as many characters from s as the prefix has,
// which would run past the end of a shorter s.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The characters an address may hold; no space, quote, backslash, control or non-ASCII
// byte, so that nothing that reaches the opener reads as more than one argument.
bool IsURLChar(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(ch) != std::string_view::npos;
}

// For the log: an address that was refused may hold anything, even a line break.
std::string Printable(const std::string& s) {
    // Works byte by byte: a line break becomes \x0a, and a two-byte UTF-8 letter becomes two such
    // codes.
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            char hex[8];
            // Writes four characters and the terminator, which fit in the eight bytes.
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

const char* DesktopPlatform::OrientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::LandscapeLeft:
            return "landscape-left";
        case ScreenOrientation::LandscapeRight:
            return "landscape-right";
        case ScreenOrientation::Portrait:
            return "portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "portrait-upside-down";
    }
    // Reached only by a value that matches no case, such as one cast from an integer.
    return "unknown";
}

bool DesktopPlatform::IsOpenableURL(const std::string& url) {
    if (!std::all_of(url.begin(), url.end(), IsURLChar)) return false;
    for (std::string_view scheme : {"http://", "https://", "market:"})
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

void DesktopPlatform::SetOrientation(ScreenOrientation o) {
    orientation_ = o;
    orientations_.push_back(o);
    log_.Print(std::string("platform: orientation ") + OrientationName(o));
}

void DesktopPlatform::OpenURL(const std::string& url) {
    // A refused address leaves only a warning: it is not added to opened_ and the opener is not
    // called.
    if (!IsOpenableURL(url)) {
        log_.Warning("platform: refused to open '" + Printable(url) +
                     "': only http, https and market addresses are opened");
        return;
    }
    opened_.push_back(url);
    log_.Print("platform: open " + url);
    if (opener) opener(url);
}

void DesktopPlatform::SetCursorLocked(bool locked) {
    // Repeating the current state neither logs nor calls the handler, so the handler hears only of
    // changes.
    if (locked == cursorLocked()) return;
    Platform::SetCursorLocked(locked);
    log_.Print(locked ? "platform: cursor locked" : "platform: cursor released");
    if (cursorHandler) cursorHandler(locked);
}

void DesktopPlatform::SetCursorVisible(bool visible) {
    if (visible == cursorVisible()) return;
    Platform::SetCursorVisible(visible);
    log_.Print(visible ? "platform: cursor shown" : "platform: cursor hidden");
}

bool DesktopPlatform::CopyToClipboard(const std::string& text) {
    // The record and the handler get the text unchanged; only the log line is escaped.
    copies_.push_back(text);
    log_.Print("platform: copied to the clipboard: " + Printable(text));
    if (clipboardHandler) clipboardHandler(text);
    // The result is true whether or not a handler is set.
    return true;
}

void DesktopPlatform::Quit() {
    ++quits_;
    log_.Print("platform: quit");
    if (quitHandler) quitHandler();
}

}  // namespace engine
