/*
 * Reads whole files through SDL's stream layer, with the prefix put before each name. Size limits
 * are enforced twice, on the reported size and on the bytes that arrive.
 */
#include "app/player/SdlAssetSource.h"

#include <SDL.h>

namespace player {

std::optional<std::string> SdlAssetSource::Read(const std::string& relative, std::uintmax_t maxSize,
                                                std::string* error) const {
    SDL_RWops* rw = SDL_RWFromFile((prefix_ + relative).c_str(), "rb");
    if (!rw) {
        if (error) *error = "no such file: " + Describe(relative) + " (" + SDL_GetError() + ")";
        return std::nullopt;
    }
    std::string out;
    // The size is a hint only (some streams do not know it); reading goes until the end.
    const Sint64 size = SDL_RWsize(rw);
    // Refuses an oversized file before memory is reserved for it. A negative size means SDL does
    // not know it, and the check in the loop decides.
    if (size > 0 && static_cast<std::uintmax_t>(size) > maxSize) {
        SDL_RWclose(rw);
        if (error)
            *error = TooLarge(Describe(relative), static_cast<std::uintmax_t>(size), maxSize);
        return std::nullopt;
    }
    if (size > 0) out.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    for (;;) {
        const std::size_t got = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (got == 0) break;
        // With a limit of 20000, a first block of 16384 is kept and a second full one, making
        // 32768, is refused. A file of exactly maxSize bytes passes.
        if (out.size() + got > maxSize) {
            SDL_RWclose(rw);
            if (error) *error = TooLarge(Describe(relative), out.size() + got, maxSize);
            return std::nullopt;
        }
        out.append(buffer, got);
    }
    SDL_RWclose(rw);
    return out;
}

// Tests by opening, with the same prefix as Read, so both look in the same place.
bool SdlAssetSource::Exists(const std::string& relative) const {
    SDL_RWops* rw = SDL_RWFromFile((prefix_ + relative).c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

}  // namespace player
