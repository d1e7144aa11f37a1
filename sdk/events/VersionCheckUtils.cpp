/*
 * Compares dotted version strings number by number and holds the two version strings that are read
 * when the instance is first used. CompareVersions turns each side into a list of numbers through
 * Pieces and lets the first differing position decide.
 */
#include "sdk/events/VersionCheckUtils.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "sdk/TarvelonConstants.h"
#include "sdk/Utils.h"

namespace {

// The result has at least one piece. An empty piece, or one too large for long long, counts 0 as
// well, so "1..3" gives 1, 0, 3.
std::vector<long long> Pieces(std::string version) {
    static constexpr std::string_view kMarker = "_internal";
    // The search resumes at the same position because the erase moves the following text there.
    for (std::size_t at = version.find(kMarker); at != std::string::npos;
         at = version.find(kMarker, at))
        version.erase(at, kMarker.size());
    std::vector<long long> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = version.find('.', start);
        const std::string_view piece = std::string_view(version).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        long long value = 0;
        const char* last = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), last, value);
        // Only a whole piece counts: "2a" is not a number.
        pieces.push_back(ec == std::errc() && ptr == last ? value : 0);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

}  // namespace

VersionCheckUtils& VersionCheckUtils::GetInstance() {
    static VersionCheckUtils instance;
    return instance;
}

VersionCheckUtils::VersionCheckUtils()
    : MendoraVersion(VersionMendora::MENDORA_VERSION),
      EngineVersion(Utils::Device().engineVersion) {}

int VersionCheckUtils::CompareVersions(const std::string& a, const std::string& b) {
    // Must come before the split: an empty string would become the single piece 0 and compare as
    // older than "1.0".
    if (a.empty() || b.empty()) return 0;
    const std::vector<long long> left = Pieces(a);
    const std::vector<long long> right = Pieces(b);
    const std::size_t length = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < length; ++i) {
        // The shorter list is padded with zeros: for 1.2 against 1.2.1 the third step compares 0
        // with 1 and answers -1.
        const long long l = i < left.size() ? left[i] : 0;
        const long long r = i < right.size() ? right[i] : 0;
        if (l < r) return -1;
        if (l > r) return 1;
    }
    return 0;
}
