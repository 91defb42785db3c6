/*
 * Stamps each line with the current frame and time, hands it to the sinks in the order they were
 * added, then stores it if capture is on.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text), frame_, time_};
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = sinks_;
    for (auto& e : sinks)
        e.sink(line);
    // The line is moved only now, after the sinks have read it.
    if (capture_) lines_.push_back(std::move(line));
}

int Log::AddSink(Sink sink) {
    int id = nextSinkId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

// An unknown id changes nothing. A sink removed during a Write still gets that line, because Write
// loops over its copy.
void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

// Searches captured lines only; an empty fragment matches all of them.
std::size_t Log::Count(std::string_view fragment) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(),
        [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
}

std::string Log::Format(const LogLine& line) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[frame %lld t=%.3f] ", static_cast<long long>(line.frame),
                  line.time);
    std::string out = stamp;
    if (line.level == LogLevel::Warning) out += "warning: ";
    if (line.level == LogLevel::Error) out += "error: ";
    out += line.text;
    return out;
}

}  // namespace engine
