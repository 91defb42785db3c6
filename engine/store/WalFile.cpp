#include "engine/store/WalFile.h"

#include <array>
#include <fstream>
#include <string>

namespace engine {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
// The low bit says in which byte order the checksums read the file's words.
constexpr std::uint32_t kMagicLittle = 0x377f0682;
constexpr std::uint32_t kMagicBig = 0x377f0683;
constexpr std::uint32_t kVersion = 3007000;

std::uint32_t Big32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t Little32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}

std::uint32_t Big32(std::string_view b, std::size_t at) {
    return Big32(reinterpret_cast<const unsigned char*>(b.data()) + at);
}

// SQLite's WAL checksum: two running 32-bit sums over pairs of words. A log holds up to
// a thousand pages, so this runs on raw bytes.
struct Sum {
    std::uint32_t s0 = 0, s1 = 0;
    bool bigEndian = true;

    void Add(std::string_view b) {
        const auto* p = reinterpret_cast<const unsigned char*>(b.data());
        const std::size_t n = b.size() / 8 * 8;
        for (std::size_t i = 0; i < n; i += 8) {
            const std::uint32_t x0 = bigEndian ? Big32(p + i) : Little32(p + i);
            const std::uint32_t x1 = bigEndian ? Big32(p + i + 4) : Little32(p + i + 4);
            s0 += x0 + s1;
            s1 += x1 + s0;
        }
    }
    bool Matches(std::string_view b, std::size_t at) const {
        return Big32(b, at) == s0 && Big32(b, at + 4) == s1;
    }
};

bool ValidPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

WalFile::Report WalFile::Inspect(const std::filesystem::path& wal) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(wal, ec);
    std::ifstream in(wal, std::ios::binary);
    if (ec || !in) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return InspectBytes(bytes);
}

WalFile::Report WalFile::InspectBytes(std::string_view b) {
    Report report;
    if (b.size() < kHeaderSize) return report;
    const std::uint32_t magic = Big32(b, 0);
    const std::uint32_t pageSize = Big32(b, 8);
    // Not a log SQLite wrote: it resets such a file, and there was nothing in it to keep.
    if ((magic != kMagicLittle && magic != kMagicBig) || Big32(b, 4) != kVersion ||
        !ValidPageSize(pageSize))
        return report;
    const std::uint32_t salt1 = Big32(b, 16), salt2 = Big32(b, 20);
    const std::size_t frameSize = kFrameHeaderSize + pageSize;

    // Frames of this generation carry the header's salts; those of an older one, left
    // behind a reset, do not, and were already in the database. A damaged salt is no end.
    std::int64_t lastCommit = -1;
    for (std::size_t at = kHeaderSize, i = 0; at + frameSize <= b.size(); at += frameSize, ++i) {
        if (Big32(b, at + 8) != salt1 || Big32(b, at + 12) != salt2) continue;
        report.frames = static_cast<std::int64_t>(i) + 1;
        if (Big32(b, at + 4) != 0) lastCommit = static_cast<std::int64_t>(i);
    }

    Sum sum;
    sum.bigEndian = magic == kMagicBig;
    sum.Add(b.substr(0, 24));
    report.headerSound = sum.Matches(b, 24);
    if (!report.headerSound) {
        report.lost = lastCommit + 1;
        return report;
    }
    std::int64_t firstBad = 0;
    for (std::size_t at = kHeaderSize; firstBad < report.frames; at += frameSize, ++firstBad) {
        sum.Add(b.substr(at, 8));
        sum.Add(b.substr(at + kFrameHeaderSize, pageSize));
        if (Big32(b, at + 8) != salt1 || Big32(b, at + 12) != salt2 || Big32(b, at) == 0 ||
            !sum.Matches(b, at + 16))
            break;
    }
    // Frames up to the last commit are what SQLite drops of committed sets. A bad frame that
    // is itself the last commit is not counted: a kill between the writes of a frame's
    // header and its page leaves just that, for a set that never returned.
    if (lastCommit > firstBad) report.lost = lastCommit - firstBad + 1;
    return report;
}

}  // namespace engine
