#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The engine's system-language numbers, in its order.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

// What the device reports about itself. Read from this machine on first use;
// tests and tools may change it.
struct DeviceInfo {
    std::string operatingSystem;  // "Linux 6.1.0 (x86_64)"
    std::string deviceModel;
    // "n/a" when the processor is unknown.
    std::string processorType;
    bool is64BitProcess = sizeof(void*) == 8;
    SystemLanguage systemLanguage = SystemLanguage::English;
    std::string engineVersion = "1.0.0";
    int systemMemorySize = 0;  // MB
};

// The SDK's small helpers: time, signing, text files in the persistent data
// folder, device facts. Main thread (the file helpers log through TarvelonLog).
class Utils {
public:
    // Now in whole milliseconds since 1970-01-01 UTC (the engine clock).
    static std::int64_t Timestamp();
    // HMAC-SHA256 keyed with `key` over `text`, as 64 lower-case hex digits.
    static std::string SignString(std::string_view text, std::string_view key);

    // Text files directly in the persistent data folder. A missing file reads
    // as none; an unreadable one is logged and reads as none.
    static std::optional<std::string> ReadFromFile(const std::string& name);
    // Replaces the file atomically; false (logged) when it could not.
    static bool SaveToFile(const std::string& name, std::string_view text);
    // The file's text as a 64-bit integer (blanks around it allowed), else `def`.
    static std::int64_t ReadLongFromFile(const std::string& name, std::int64_t def = 0);
    static void DeleteFile(const std::string& name);
    static bool IsFileExists(const std::string& name);
    static std::string GetFullPath(const std::string& name);

    // The same in the subfolder "OfferAssets", created on first write.
    static constexpr const char* SubdirectoryName = "OfferAssets";
    static std::string GetSubdirectoryPath();
    static bool IsFileExistsInSubdirectory(const std::string& name);
    static bool SaveToFileInSubdirectory(const std::string& name, std::string_view text);
    static std::optional<std::string> ReadFromFileInSubdirectory(const std::string& name);
    static bool SaveImageToFileInSubdirectory(const std::string& name, std::string_view bytes);
    static bool SaveImageToFile(const std::string& name, std::string_view bytes);

    // A file name for the URL: URL-safe Base64 of its bytes (no "/", no
    // padding), or its SHA-256 in hex when that would pass kMaxFileNameBytes.
    static constexpr std::size_t kMaxFileNameBytes = 255;
    static std::string GetFileNameFromUrl(std::string_view url);
    // URL-escaped, with spaces as "%20".
    static std::string ReplaceEscapeCharsForUrl(std::string_view text);

    // True unless the device reports no internet reachability.
    static bool IsConnected();
    // Two-letter upper-case code; "EN" for anything past Vietnamese.
    static std::string GetISOCODE(SystemLanguage language);
    // "ARM64", "ARM", "x86_64", "x86" or "unsupported_identifier".
    static std::string GetDeviceCpuArch();
    static bool IsEeaCountry(std::string_view code);

    // Time scale 0 and 1.
    static void PauseGame();
    static void ResumeGame();

    static DeviceInfo& Device();
    // A stable identifier of this install, made once and kept in the preferences.
    static std::string DeviceUniqueIdentifier();
    // The local UTC offset as "[-]hh:mm:ss".
    static std::string TimezoneOffset();

    // The log form of a file's text: CR and LF shown as "\r" and "\n", cut to
    // 200 characters followed by "...(truncated)".
    static std::string Preview(std::string_view text);
};
