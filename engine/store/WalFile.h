// Reads a store's write-ahead log before SQLite replays it. SQLite stops at the first frame
// whose checksum fails and drops everything after it without a word; this counts what a
// damaged frame would take with it, so the loss is logged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class WalFile {
  public:
    struct Report {
        /// Whole frames written after the log was last reset.
        std::int64_t frames = 0;
        /// Frames of committed changes SQLite will not replay because of damage before
        /// them: 0 for a sound log, for a frame a kill left half-written at the end, and
        /// for a file that is no log at all.
        std::int64_t lost = 0;
        /// False when the log's own header is damaged: then none of it is replayed.
        bool headerSound = true;
    };

    static Report Inspect(const std::filesystem::path& wal);
    /// The same, on the bytes of a log.
    static Report InspectBytes(std::string_view bytes);
};

}  // namespace engine
