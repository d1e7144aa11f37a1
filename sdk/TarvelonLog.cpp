/*
 * Routes tagged messages to two independent places: the engine log while the level is Debug, and
 * the crash reporter as breadcrumbs while it is available. Log and LogError replace registered
 * secrets before either place sees the text. The reporter is asked for through the source callback
 * at every use and is not kept here. OnCrashReporterReady does its work once: baseline keys first,
 * then the keys collected in CrashContext, then a breadcrumb.
 */
#include "sdk/TarvelonLog.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"
#include "sdk/CrashContext.h"
#include "sdk/ICrashReporter.h"

namespace {

// The sizes are summed first so the text is allocated at most once. Arguments may be views of
// temporaries, as with std::to_string in Cut, because the result holds its own copy.
std::string Join(std::string_view a, std::string_view b, std::string_view c,
                 std::string_view d = {}, std::string_view e = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size() + d.size() + e.size());
    text.append(a).append(b).append(c).append(d).append(e);
    return text;
}

// The first bytes of a text `totalBytes` long, of which `head` holds at least
// maxBytes + 1 (or all), as Shorten gives it.
std::string Cut(std::string_view head, std::size_t totalBytes, std::size_t maxBytes) {
    if (totalBytes <= maxBytes) return std::string(head.substr(0, totalBytes));
    // head[cut] is the first byte left out; while it is a continuation byte the cut lies inside a
    // character. For "aé" (61 C3 A9) and maxBytes 2, head[2] is A9, so cut drops to 1, where C3
    // starts the character, and the result is "a... [3 bytes]".
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so a multi-byte character is never split.
    while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
    return Join(head.substr(0, cut), "... [", std::to_string(totalBytes), " bytes]");
}

}  // namespace

const char* TarvelonLog::LevelName(TarvelonLogLevel level) {
    return level == TarvelonLogLevel::Debug ? "Debug" : "Prod";
}

// The created flag is separate from the static object: after ResetForTests clears it, the next
// call runs Create again with its own level, though the same object is returned.
TarvelonLog& TarvelonLog::GetInstance(TarvelonLogLevel level) {
    static TarvelonLog logger;
    if (!created) Create(level);
    return logger;
}

void TarvelonLog::Create(TarvelonLogLevel level) {
    created = true;
    currentLogLevel = level;
    isLoggingEnabled = level == TarvelonLogLevel::Debug;
    AddBreadcrumb("INIT", "TarvelonLog", Join("Initialized with level: ", LevelName(level), ""));
}

void TarvelonLog::UpdateLogLevel(TarvelonLogLevel level) {
    if (!created) {
        GetInstance(level);
        return;
    }
    // Setting the same level again ends here, so repeated remote configuration adds no
    // breadcrumbs.
    if (level == currentLogLevel) return;
    const TarvelonLogLevel previous = currentLogLevel;
    currentLogLevel = level;
    isLoggingEnabled = level == TarvelonLogLevel::Debug;
    AddBreadcrumb("CONFIG", "TarvelonLog",
                  Join("Log level updated from ", LevelName(previous), " to: ", LevelName(level)));
    // Tested after the switch, so a change to Debug shows in the engine log while a change to Prod
    // leaves just the breadcrumb.
    if (isLoggingEnabled) {
        engine::Log::Info(Join("<TarvelonLog> Logging level changed to: ", LevelName(level), ""));
    }
}

void TarvelonLog::HideInLogs(std::string secret) {
    // An empty secret must stay out of the list: find would match it at every position, and the
    // loop in Hidden would insert "<hidden>" without end.
    if (secret.empty()) return;
    if (std::find(secrets.begin(), secrets.end(), secret) == secrets.end())
        secrets.push_back(std::move(secret));
}

std::string TarvelonLog::Hidden(std::string_view text) {
    std::string out(text);
    for (const std::string& secret : secrets) {
        // 8 is the length of "<hidden>". The search resumes behind the replacement, so a secret
        // that occurs inside that word cannot match its own output for ever. With secret "abc",
        // "k=abc;" becomes "k=<hidden>;" and the search goes on at 2 + 8 = 10.
        for (std::size_t at = out.find(secret); at != std::string::npos;
             at = out.find(secret, at + 8))
            out.replace(at, secret.size(), "<hidden>");
    }
    return out;
}

// Mirrors the two outlets of Log, hence the Info level; it does not ask about the Error level that
// LogError uses.
bool TarvelonLog::Writes() {
    return (isLoggingEnabled && engine::Log::Enabled(engine::LogLevel::Info)) ||
           IsCrashReporterReady();
}

void TarvelonLog::Log(std::string_view tag, std::string_view text) {
    const std::string message = secrets.empty() ? std::string(text) : Hidden(text);
    if (isLoggingEnabled) engine::Log::Info(Join("<", tag, "> ", message));
    AddBreadcrumb("INFO", tag, message);
}

void TarvelonLog::LogError(std::string_view tag, std::string_view text, bool isCritical) {
    const std::string message = secrets.empty() ? std::string(text) : Hidden(text);
    if (isLoggingEnabled) engine::Log::Error(Join("<", tag, "> ", message));
    AddBreadcrumb("ERROR", tag, message);
    if (!isCritical || !IsCrashReporterReady()) return;
    // The exception is built to be recorded, not thrown. If the reporter itself throws, the
    // failure goes straight to the engine log, whatever the level, because going through LogError
    // would call the reporter again.
    try {
        CrashReporter()->LogException(std::runtime_error(Join("[", tag, "] ", message)));
    } catch (const std::exception& e) {
        engine::Log::Error(Join("Crash reporter failed to record an exception: ", e.what(), ""));
    } catch (...) {
        engine::Log::Error("Crash reporter failed to record an exception");
    }
}

// Builds "level|tag|message", such as "INFO|TARVELON|text". Without a ready reporter the
// breadcrumb is dropped, not kept for later. Secrets are not replaced here, so callers pass text
// that has already been through Hidden or holds none.
void TarvelonLog::AddBreadcrumb(std::string_view level, std::string_view tag,
                                std::string_view message) {
    if (!IsCrashReporterReady()) return;
    try {
        CrashReporter()->LogMessage(Join(level, "|", tag, "|", message));
    } catch (const std::exception& e) {
        engine::Log::Error(Join("Crash reporter failed to record a breadcrumb: ", e.what(), ""));
    } catch (...) {
        engine::Log::Error("Crash reporter failed to record a breadcrumb");
    }
}

void TarvelonLog::LogCustomKey(const std::string& key, std::optional<std::string> value) {
    CrashContext::SetKey(key, std::move(value));
}

void TarvelonLog::OnCrashReporterReady() {
    // A call that comes before the reporter is available leaves the flag unset, so a later call
    // can still do the work.
    if (crashReporterReadyNotified || !IsCrashReporterReady()) return;
    // Set before the writer runs, so a call made from inside it returns at once. A std::exception
    // from the writer is logged and the collected keys still go out.
    crashReporterReadyNotified = true;
    if (baselineKeysWriter) {
        try {
            baselineKeysWriter();
        } catch (const std::exception& e) {
            engine::Log::Error(Join("Could not write the crash-report baseline: ", e.what(), ""));
        }
    }
    CrashContext::OnCrashReporterReady();
    AddBreadcrumb("INIT", "TarvelonLog", "Crash reporter ready; session keys written");
}

// Warns once, at any log level, and not after the reporter was ready. It does not block a later
// OnCrashReporterReady.
void TarvelonLog::OnCrashReporterUnavailable(std::string_view reason) {
    if (crashReporterReadyNotified || crashReporterUnavailableLogged) return;
    crashReporterUnavailableLogged = true;
    engine::Log::Warning(Join("<TarvelonLog> Crash reporter unavailable: ", reason, ""));
}

void TarvelonLog::SetCrashReporterSource(CrashReporterSource source) {
    crashReporterSource = std::move(source);
}

void TarvelonLog::SetBaselineKeysWriter(std::function<void()> writer) {
    baselineKeysWriter = std::move(writer);
}

ICrashReporter* TarvelonLog::CrashReporter() {
    return crashReporterSource ? crashReporterSource() : nullptr;
}

bool TarvelonLog::IsCrashReporterReady() {
    ICrashReporter* reporter = CrashReporter();
    return reporter != nullptr && reporter->IsAvailable();
}

std::string TarvelonLog::Shorten(std::string_view original, std::size_t maxBytes) {
    // Hidden texts go before the cut, which could otherwise leave part of one.
    const std::string hidden = secrets.empty() ? std::string() : Hidden(original);
    // The view may point into the local copy above, which lives until Cut has made its own string.
    // With secrets registered, the byte count in the suffix is that of the text after replacement.
    const std::string_view text = secrets.empty() ? original : std::string_view(hidden);
    return Cut(text, text.size(), maxBytes);
}

std::string TarvelonLog::ShortenBuilt(std::size_t totalBytes,
                                      const std::function<std::string(std::size_t)>& head,
                                      std::size_t maxBytes) {
    // npos asks head for the whole text. Without secrets, a text of 5000 bytes and a limit of 200
    // make head build 201 bytes, while the suffix still says 5000.
    if (!secrets.empty() || totalBytes <= maxBytes)
        return Shorten(head(std::string_view::npos), maxBytes);
    // The byte after the cut tells whether the cut splits a character.
    return Cut(head(maxBytes + 1), totalBytes, maxBytes);
}

void TarvelonLog::ResetForTests() {
    created = false;
    currentLogLevel = TarvelonLogLevel::Prod;
    isLoggingEnabled = false;
    crashReporterReadyNotified = false;
    crashReporterUnavailableLogged = false;
    crashReporterSource = nullptr;
    baselineKeysWriter = nullptr;
    secrets.clear();
    CrashContext::Reset();
}
