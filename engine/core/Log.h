// The engine log: print, warning and error lines, stamped with the frame and game time
// in which they were written. Tests capture lines; the runner prints them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Print, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Print;
    std::string text;
    std::int64_t frame = 0;
    double time = 0.0;
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    void Print(std::string_view text) { Write(LogLevel::Print, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // The clock owner stamps every later line with its frame and game time.
    void SetStamp(std::int64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }

    int AddSink(Sink sink);
    void RemoveSink(int id);

    // Capture keeps every line in memory; off by default so a long run does not grow.
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<LogLine>& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }
    // Number of captured lines whose text contains `fragment`.
    std::size_t Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }

    // "[frame 12 t=0.240] warning: text" — the runner's line format.
    static std::string Format(const LogLine& line);

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    std::vector<LogLine> lines_;
    int nextSinkId_ = 1;
    bool capture_ = false;
    std::int64_t frame_ = 0;
    double time_ = 0.0;
};

}  // namespace engine
