/*
 * Gathers the SDK's helpers for files, text, device facts and time. File access by name goes
 * through a shared pair of read and write functions that log and turn failures into an empty
 * result or false; the subfolder variants only prefix the name first. Device facts are gathered
 * once into a record that callers can change, and the architecture lookup reads that record. The
 * install identifier lives in the preferences instead.
 */
#include "sdk/Utils.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <fstream>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Time.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"
#include "sdk/TarvelonLog.h"

namespace {

// Counted in bytes after escaping, so a line feed takes two of the 200.
constexpr std::size_t kPreviewLength = 200;
constexpr const char* kDeviceIdKey = "tarvelon_device_unique_identifier";

// "a.png" becomes "OfferAssets/a.png", still relative to the persistent data folder.
std::string SubPath(const std::string& name) {
    return std::string(Utils::SubdirectoryName) + "/" + name;
}

// Returns a view into the caller's buffer, so that text must outlive the result.
std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::string> ReadNamed(const std::string& name, const char* tag) {
    const std::string path = engine::Files::PathFor(name);
    // Files hold whole backend answers and queues: their lines are built
    // only when something takes them.
    const bool logged = TarvelonLog::Writes();
    if (logged) TarvelonLog::Log(tag, "filename: " + name + " path: " + path);
    // An empty path means the name was refused. This is logged as an error, whereas a file that
    // merely doesn't exist is an ordinary case and gets a plain line.
    if (path.empty()) {
        TarvelonLog::LogError(tag, "Refused file name: " + name);
        return std::nullopt;
    }
    if (!engine::Files::Exists(name)) {
        if (logged) TarvelonLog::Log(tag, "File not found: " + name);
        return std::nullopt;
    }
    std::string failure;
    auto text = engine::Files::ReadPath(path, &failure);
    if (!text) {
        TarvelonLog::LogError(tag, "Could not read '" + name + "': " + failure);
        return std::nullopt;
    }
    if (logged)
        TarvelonLog::Log(
            tag, "Read file '" + name + "'. Content preview: '" + Utils::Preview(*text) + "'");
    return text;
}

bool WriteNamed(const std::string& name, std::string_view text, const char* tag) {
    const std::string path = engine::Files::PathFor(name);
    // The text is shown only as a preview: files hold whole backend answers.
    if (TarvelonLog::Writes())
        TarvelonLog::Log(tag,
                         "filename: " + name + "text: " + Utils::Preview(text) + "path: " + path);
    // The path is tested first, so no write is attempted under a refused name. Both failures share
    // one error message.
    if (path.empty() || !engine::Files::WriteAllText(name, text)) {
        TarvelonLog::LogError(tag, "Could not write '" + name + "'");
        return false;
    }
    return true;
}

std::string ReadFirstCpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        auto colon = line.find(':');
        // Trim's view points into the temporary made by substr, so it is copied into a string
        // before that temporary ends.
        if (colon != std::string::npos) return std::string(Trim(line.substr(colon + 1)));
    }
    return {};
}

// Each source can fail on its own and leaves a fallback: without uname the system is "Linux" and
// the model "Headless", and the processor becomes "n/a" only if /proc/cpuinfo names no model
// either.
DeviceInfo ReadDevice() {
    DeviceInfo info;
    utsname names{};
    const bool named = uname(&names) == 0;
    const std::string machine = named ? names.machine : "";
    info.operatingSystem =
        named ? std::string(names.sysname) + " " + names.release + " (" + machine + ")" : "Linux";
    info.deviceModel = machine.empty() ? "Headless" : "Headless " + machine;
    if (machine.rfind("aarch64", 0) == 0 || machine.rfind("arm", 0) == 0) {
        // The prefix lets GetDeviceCpuArch recognise the family by searching for "ARM", which
        // "aarch64" alone does not contain.
        info.processorType = "ARM " + machine;
    } else {
        const std::string model = ReadFirstCpuModel();
        info.processorType = !model.empty() ? model : (machine.empty() ? "n/a" : machine);
    }
    struct sysinfo memory {};
    // The total is counted in units of mem_unit bytes and is widened before multiplying, so a
    // 32-bit long can't overflow. For example, 2097152 units of 4096 bytes give 8192 MB. On
    // failure the size stays 0.
    if (sysinfo(&memory) == 0)
        info.systemMemorySize = static_cast<int>(static_cast<unsigned long long>(memory.totalram) *
                                                 memory.mem_unit / (1024ull * 1024ull));
    return info;
}

}  // namespace

std::int64_t Utils::Timestamp() {
    return engine::Clock::UnixMilliseconds();
}

// Text comes first here but the key comes first in the hash call. Both have the same type, so the
// compiler won't notice a swap.
std::string Utils::SignString(std::string_view text, std::string_view key) {
    return engine::Crypto::HmacSha256Hex(key, text);
}

std::string Utils::Preview(std::string_view text) {
    std::string shown;
    shown.reserve(std::min(text.size(), kPreviewLength) + 16);
    for (char c : text) {
        // Past the preview's length the cut below is settled.
        if (shown.size() > kPreviewLength) break;
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    // The loop stops just past the limit, and that excess is what shows the text was too long: 300
    // letters leave 201 here, of which 200 are kept before the marker.
    if (shown.size() <= kPreviewLength) return shown;
    // This indexes the first byte to be dropped. If a two-byte character sits at 199 and 200, byte
    // 200 is a continuation byte, so the cut moves to 199 and the whole character goes.
    std::size_t cut = kPreviewLength;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    return shown.substr(0, cut) + "...(truncated)";
}

std::optional<std::string> Utils::ReadFromFile(const std::string& name) {
    return ReadNamed(name, "ReadFromFile");
}

bool Utils::SaveToFile(const std::string& name, std::string_view text) {
    return WriteNamed(name, text, "SaveToFile");
}

// Missing, blank, malformed and out-of-range content all give `def`, so a caller can't tell them
// from a file that holds that very number.
std::int64_t Utils::ReadLongFromFile(const std::string& name, std::int64_t def) {
    const auto text = ReadFromFile(name);
    if (!text) return def;
    const std::string_view trimmed = Trim(*text);
    if (trimmed.empty()) {
        TarvelonLog::Log("ReadLongFromFile", "File '" + name + "' is empty");
        return def;
    }
    std::string_view digits = trimmed;
    // std::from_chars accepts a minus but not a plus, so a leading plus is removed by hand.
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the whole trimmed text: " +42\n" gives 42, but "12a" fails because
    // parsing stops early. The empty test comes first because front() needs a character, as with a
    // lone "+". The last test rejects "+-5", which would otherwise read as -5.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        (digits.front() == '-' && trimmed.front() == '+')) {
        TarvelonLog::Log("ReadLongFromFile", "File '" + name + "' contains invalid long. Raw: '" +
                                                 Preview(*text) + "'");
        return def;
    }
    return value;
}

void Utils::DeleteFile(const std::string& name) {
    const std::string path = engine::Files::PathFor(name);
    // Logs only when the deletion reports success, so deleting an absent file needs no check
    // beforehand.
    if (engine::Files::Delete(name))
        TarvelonLog::Log("DeleteFile", "filename: " + name + " path: " + path);
}

bool Utils::IsFileExists(const std::string& name) {
    return engine::Files::Exists(name);
}

std::string Utils::GetFullPath(const std::string& name) {
    return engine::Files::PathFor(name);
}

std::string Utils::GetSubdirectoryPath() {
    return engine::Files::PathFor(SubdirectoryName);
}

bool Utils::IsFileExistsInSubdirectory(const std::string& name) {
    return engine::Files::Exists(SubPath(name));
}

bool Utils::SaveToFileInSubdirectory(const std::string& name, std::string_view text) {
    return WriteNamed(SubPath(name), text, "SaveToFile");
}

std::optional<std::string> Utils::ReadFromFileInSubdirectory(const std::string& name) {
    return ReadNamed(SubPath(name), "ReadFromFile");
}

bool Utils::SaveImageToFileInSubdirectory(const std::string& name, std::string_view bytes) {
    return SaveImageToFile(SubPath(name), bytes);
}

bool Utils::SaveImageToFile(const std::string& name, std::string_view bytes) {
    // Logs the byte count rather than a preview, since image data is not readable text.
    TarvelonLog::Log("SaveImageToFile",
                     "filename: " + name + " bytes: " + std::to_string(bytes.size()));
    if (!engine::Files::WriteAllText(name, bytes)) {
        TarvelonLog::LogError("SaveImageToFile", "Could not write '" + name + "'");
        return false;
    }
    return true;
}

std::string Utils::GetFileNameFromUrl(std::string_view url) {
    // The URL alphabet keeps "/" out of the name; file systems refuse names
    // past 255 bytes, so a long address is named by its digest.
    std::string name = engine::Crypto::Base64Url(url);
    // Unpadded Base64 turns 3 bytes into 4 characters, so a URL of 191 bytes gives exactly 255 and
    // still fits, while 192 gives 256 and switches to the 64-digit digest. Both forms depend only
    // on the URL, so the same address finds its file again.
    if (name.size() > kMaxFileNameBytes) name = engine::Crypto::Sha256Hex(url);
    return name;
}

std::string Utils::ReplaceEscapeCharsForUrl(std::string_view text) {
    const std::string escaped = engine::Url::EscapeQueryValue(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // Relies on every "+" left by the escaping standing for a space, so a literal plus must
        // already be percent-escaped by then.
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

bool Utils::IsConnected() {
    return engine::Reachability::IsReachable();
}

std::string Utils::GetISOCODE(SystemLanguage language) {
    // Indexed by the enum's number, so the order must match SystemLanguage: English is 10 and
    // picks the eleventh entry. Adding a language in the middle of one means changing the other.
    static constexpr std::array<const char*, 40> kCodes = {
        "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO", "FI",
        "FR", "DE", "EL", "IW", "HU", "IS", "IN", "IT", "JA", "KO", "LV", "LT", "NO", "PL",
        "PT", "RO", "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI"};
    const int index = static_cast<int>(language);
    if (index < 0 || index >= static_cast<int>(kCodes.size())) return "EN";
    return kCodes[static_cast<std::size_t>(index)];
}

std::string Utils::GetDeviceCpuArch() {
    const DeviceInfo& device = Device();
    // Must come before the matching below, which would report an unknown processor as x86.
    if (device.processorType == "n/a") return "unsupported_identifier";
    std::string upper = device.processorType;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The width is that of the running process, not the chip: a 32-bit process on a 64-bit ARM
    // processor reports "ARM".
    if (upper.find("ARM") != std::string::npos) return device.is64BitProcess ? "ARM64" : "ARM";
    return device.is64BitProcess ? "x86_64" : "x86";
}

bool Utils::IsEeaCountry(std::string_view code) {
    if (code.empty()) return false;
    // Switzerland and the United Kingdom, the latter as both "UK" and "GB", count as well. Entries
    // are upper case, so the input is raised first and "de" matches "DE".
    static constexpr std::array<std::string_view, 33> kCountries = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
        "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
        "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "CH", "UK", "GB"};
    std::string upper(code);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::find(kCountries.begin(), kCountries.end(), upper) != kCountries.end();
}

void Utils::PauseGame() {
    engine::Time::timeScale = 0.0f;
}

// Sets the scale to 1 whatever it was before the pause. Pauses don't nest: one call ends any
// number of them.
void Utils::ResumeGame() {
    engine::Time::timeScale = 1.0f;
}

DeviceInfo& Utils::Device() {
    // Filled on the first call and kept for the life of the process. Callers get the record
    // itself, so a change made through the reference shows up in later calls.
    static DeviceInfo device = ReadDevice();
    return device;
}

std::string Utils::DeviceUniqueIdentifier() {
    std::string id = engine::Preferences::GetString(kDeviceIdKey);
    if (!id.empty()) return id;
    id = engine::Crypto::NewGuid();
    engine::Preferences::SetString(kDeviceIdKey, id);
    // Saved before the new identifier is handed out, so that the next run can find the one callers
    // have already used. An empty stored value counts as none.
    engine::Preferences::Save();
    return id;
}

std::string Utils::TimezoneOffset() {
    // Milliseconds become whole seconds for the C library.
    const std::time_t now = static_cast<std::time_t>(Timestamp() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    // The offset is in seconds east of UTC and includes any daylight saving in force now, so it
    // can change during the year: 7200 gives "02:00:00" and -12600 gives "-03:30:00".
    return engine::TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff)).ToString();
}
