// An animation asset's text as the components that cache it need it: the text, or why
// there is none and whether the file is simply not there (a warning, not an error).
#pragma once

#include <optional>
#include <string>

#include "engine/platform/AssetFiles.h"

namespace engine {

struct AssetFileRead {
    std::optional<std::string> text;
    std::string error;
    bool missing = false;

    static AssetFileRead From(const AssetFiles& files, const std::string& file) {
        AssetFileRead out;
        std::string why;
        out.text = files.ReadText(file, &why);
        if (!out.text) {
            out.missing = !files.Exists(file);
            out.error = "cannot read " + file + ": " + why;
        }
        return out;
    }
};

}  // namespace engine
