#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The engine's log. Every line goes to one sink; by default the sink writes
// lines at or above the minimum level to stderr. Tests capture lines with
// LogCapture. Safe to call from any thread (the sink is called under a lock).
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    // Whether a line at `level` reaches anything: a sink that was set gets
    // every line, the default one only those at or above the minimum. Lets a
    // caller skip building a costly text that would be dropped.
    static bool Enabled(LogLevel level);

    // Replaces the sink; an empty sink restores the default. Returns the old one.
    static Sink SetSink(Sink sink);
    // Minimum level the default sink prints (Info by default).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
};

// Records every line written while it lives (and still forwards to the
// previous sink only when `forward` is true). Not nestable across threads.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
    bool forward_;
};

}  // namespace engine
