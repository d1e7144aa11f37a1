#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// URL helpers. Escaping works on bytes (text as UTF-8) and writes upper-case
// %XX; the unreserved characters A-Z a-z 0-9 - . _ ~ pass unchanged.
class Url {
public:
    // For one path segment: "/" and everything else reserved is escaped.
    static std::string EscapePathSegment(std::string_view text);
    // Form encoding of a query key or value: a space becomes "+", a "+" itself "%2B".
    static std::string EscapeQueryValue(std::string_view text);
    // Undoes %XX (and, for query text, "+" as a space); none for a broken escape.
    static std::optional<std::string> Unescape(std::string_view text, bool plusAsSpace = false);
    // "k1=v1&k2=v2" with both sides form-escaped, in the given order.
    static std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);

    // The URL without its query and fragment: what logs and errors may show,
    // since a query can carry a token.
    static std::string StripQuery(std::string_view url);
    // StripQuery, and user name and password removed from the authority.
    static std::string ForLog(std::string_view url);

    struct Parts {
        std::string scheme;  // lower case
        std::string host;    // without brackets for an IPv6 literal
        int port = 0;        // the scheme's default when the URL names none
        std::string target;  // path and query, at least "/"
    };
    // http, https, ws and wss URLs; none for anything else or a bad port.
    static std::optional<Parts> Parse(std::string_view url);
};

}  // namespace engine
