/*
 * Splits, escapes and trims URLs by plain string work, with no network access. Escape turns text
 * into percent codes for the two public forms, one of which BuildQuery uses, and Unescape reverses
 * it. Parse breaks a URL into scheme, host, port and request target, returning nothing on input it
 * rejects, while ForLog cuts out the parts not meant for a log.
 */
#include "platform/net/Url.h"

#include <cctype>

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string Escape(std::string_view text, bool spaceAsPlus) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works byte by byte, so a UTF-8 character outside ASCII becomes one code per byte.
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            // The high half comes first: a slash, 0x2F, becomes %2F.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Returns -1 for a character that is not a hex digit, which Unescape turns into failure.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string Url::EscapePathSegment(std::string_view text) {
    return Escape(text, false);
}

std::string Url::EscapeQueryValue(std::string_view text) {
    return Escape(text, true);
}

std::optional<std::string> Url::Unescape(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text, so "%4" fails while "%41" gives A.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi << 4 | lo);
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Url::BuildQuery(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out += '&';
        out += EscapeQueryValue(key);
        out += '=';
        out += EscapeQueryValue(value);
    }
    return out;
}

std::string Url::StripQuery(std::string_view url) {
    // With neither mark present, cut is npos and the whole URL is kept.
    auto cut = url.find_first_of("?#");
    return std::string(url.substr(0, cut));
}

// Drops the query, the fragment and any user info: user:x@host/a?b=1 becomes host/a.
std::string Url::ForLog(std::string_view url) {
    std::string stripped = StripQuery(url);
    auto scheme = stripped.find("://");
    std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    auto end = stripped.find('/', authority);
    // Searching back from the first slash after the host keeps an @ in the path from counting.
    auto at = stripped.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= authority) stripped.erase(authority, at + 1 - authority);
    return stripped;
}

std::optional<Url::Parts> Url::Parse(std::string_view url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    Parts parts;
    parts.scheme = Lower(url.substr(0, schemeEnd));
    int defaultPort = 0;
    if (parts.scheme == "http" || parts.scheme == "ws") {
        defaultPort = 80;
    } else if (parts.scheme == "https" || parts.scheme == "wss") {
        defaultPort = 443;
    } else {
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    // The last @ ends the user info, so an earlier one belongs to it.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);

    std::string_view portText;
    // An IPv6 address carries colons of its own, so its brackets mark the host: [::1]:8080 gives
    // ::1 and 8080.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        auto colon = authority.rfind(':');
        parts.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (parts.host.empty()) return std::nullopt;
    parts.port = defaultPort;
    // An empty port, as in "host:", leaves the default.
    if (!portText.empty()) {
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return std::nullopt;
            port = port * 10 + (c - '0');
            // Tested after each digit, so a long run of digits cannot overflow the int.
            if (port > 65535) return std::nullopt;
        }
        if (port == 0) return std::nullopt;
        parts.port = port;
    }
    // The fragment never goes on the wire.
    tail = tail.substr(0, tail.find('#'));
    // The target begins with a slash: an empty tail gives "/" and "?a=1" gives "/?a=1".
    parts.target =
        tail.empty() || tail.front() != '/' ? "/" + std::string(tail) : std::string(tail);
    return parts;
}

}  // namespace engine
