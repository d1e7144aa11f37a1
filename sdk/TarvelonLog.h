#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ICrashReporter;

enum class TarvelonLogLevel { Debug = 1, Prod = 2 };

// The SDK's tagged logger. Lines reach the engine log as "<tag> message" only
// while the level is Debug (switched by remote configuration); independently,
// every line becomes a breadcrumb on the crash reporter once that is ready.
// All state is static; main thread only.
//
// Callers must not pass secrets or signatures in messages; long bodies go
// through Shorten first.
class TarvelonLog {
public:
    // Answers the crash reporter of the SDK core's adapter slot, or null when
    // there is no core or the slot is empty. Set by the core.
    using CrashReporterSource = std::function<ICrashReporter*()>;

    // Creates the logger with `level` when none exists yet; later calls return
    // it unchanged.
    static TarvelonLog& GetInstance(TarvelonLogLevel level = TarvelonLogLevel::Prod);
    static void UpdateLogLevel(TarvelonLogLevel level);
    static TarvelonLogLevel CurrentLogLevel() { return currentLogLevel; }
    static bool IsLoggingEnabled() { return isLoggingEnabled; }

    // Whether a Log line would reach anything (the engine log or a
    // breadcrumb): callers with a costly message build it only then.
    static bool Writes();
    static void Log(std::string_view tag, std::string_view message);
    static void LogError(std::string_view tag, std::string_view message, bool isCritical = false);

    // From now on `secret` (a device token, say) is written as "<hidden>" in
    // every line, on the engine log and as a breadcrumb. Empty texts are ignored.
    static void HideInLogs(std::string secret);

    // Sets a crash-report custom key; none is stored as the empty string.
    static void LogCustomKey(const std::string& key, std::optional<std::string> value);

    // Called by the crash adapter when its start-up check ends.
    static void OnCrashReporterReady();
    static void OnCrashReporterUnavailable(std::string_view reason);

    static void SetCrashReporterSource(CrashReporterSource source);
    // Run once when the reporter becomes ready, before the collected keys are
    // flushed, so the core's baseline keys go out with them.
    static void SetBaselineKeysWriter(std::function<void()> writer);
    // The registered reporter whether or not it is available; may be null.
    static ICrashReporter* CrashReporter();
    static bool IsCrashReporterReady();

    // `text` cut to at most `maxBytes` bytes (never inside a UTF-8 sequence)
    // followed by "... [N bytes]" when it is longer; for logging bodies.
    static std::string Shorten(std::string_view text, std::size_t maxBytes);
    // Shorten's result for a text that is costly to build whole: `head(n)`
    // gives its first n bytes at least (or all of it when shorter), and the
    // text is `totalBytes` long. Only with secrets to hide is it built whole.
    static std::string ShortenBuilt(std::size_t totalBytes,
                                    const std::function<std::string(std::size_t)>& head,
                                    std::size_t maxBytes);

    // Back to the state of a fresh process: no logger, Prod, no reporter, and
    // an empty crash context. For tests only.
    static void ResetForTests();

    static const char* LevelName(TarvelonLogLevel level);

private:
    TarvelonLog() = default;
    static void Create(TarvelonLogLevel level);
    static void AddBreadcrumb(std::string_view level, std::string_view tag,
                              std::string_view message);
    static std::string Hidden(std::string_view message);

    static inline bool created = false;
    static inline TarvelonLogLevel currentLogLevel = TarvelonLogLevel::Prod;
    static inline bool isLoggingEnabled = false;
    static inline bool crashReporterReadyNotified = false;
    static inline bool crashReporterUnavailableLogged = false;
    static inline CrashReporterSource crashReporterSource;
    static inline std::function<void()> baselineKeysWriter;
    static inline std::vector<std::string> secrets;
};
