#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::recursive_mutex& SinkMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::atomic<LogLevel> minimumLevel{LogLevel::Info};
// False while the default sink is in place.
std::atomic<bool> sinkReplaced{false};

void DefaultSink(LogLevel level, const std::string& message) {
    if (level < minimumLevel.load()) return;
    static const char* const names[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], message.c_str());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = DefaultSink;
    return sink;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    // A line the default sink would drop costs no lock and no copy: some
    // callers log every frame at a level a run leaves unprinted.
    if (!Enabled(level)) return;
    std::lock_guard lock(SinkMutex());
    CurrentSink()(level, std::string(message));
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    using Plain = void (*)(LogLevel, const std::string&);
    const Plain* plain = sink ? sink.target<Plain>() : nullptr;
    // A capture handing the default back when it ends puts the default in place.
    sinkReplaced = sink && (plain == nullptr || *plain != DefaultSink);
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
    return old;
}

bool Log::Enabled(LogLevel level) {
    return sinkReplaced.load() || level >= minimumLevel.load();
}

void Log::SetMinimumLevel(LogLevel level) { minimumLevel = level; }
LogLevel Log::MinimumLevel() { return minimumLevel.load(); }

LogCapture::LogCapture(bool forward) : forward_(forward) {
    previous_ = Log::SetSink([this](LogLevel level, const std::string& text) {
        lines_.push_back({level, text});
        if (forward_ && previous_) previous_(level, text);
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
