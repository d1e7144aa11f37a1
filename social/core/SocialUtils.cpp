/*
 * Turns failed responses into error records and fills ids into address patterns.
 */
#include "social/core/SocialUtils.h"

#include <nlohmann/json.hpp>

#include "platform/net/Url.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/TarvelonLog.h"

TournamentErrorResponse SocialUtils::GetTournamentErrorResponse(const engine::WebResponse& failed) {
    // Checked on the raw text, so a body nested too deeply is turned away before any parsing.
    if (sdknet::NestsDeeperThan(failed.body, sdknet::kMaxAnswerDepth)) {
        const std::string why =
            "the answer nests deeper than " + std::to_string(sdknet::kMaxAnswerDepth) + " levels";
        TarvelonLog::LogError("SocialUtils", "Refused error response: " + why);
        return {-1, "Error parsing response, error: " + why};
    }
    // An empty body becomes a JSON null instead of a parse error, so it shares the code 0 result
    // with a literal "null". Malformed text and a wrong shape both throw and end as code -1.
    try {
        const nlohmann::json body =
            failed.body.empty() ? nlohmann::json() : nlohmann::json::parse(failed.body);
        if (body.is_null()) return {0, "Error code is null"};
        return body.get<TournamentErrorResponse>();
    } catch (const std::exception& e) {
        return {-1, std::string("Error parsing response, error: ") + e.what()};
    }
}

std::string SocialUtils::FillPathPlaceholder(std::string pattern, std::string_view placeholder,
                                             std::string_view value) {
    // An empty placeholder matches at every position, so the loop below would never end.
    if (placeholder.empty()) return pattern;
    // "." and ".." would be folded away with the segment before them.
    const std::string escaped = value == "."    ? std::string("%2E")
                                : value == ".." ? std::string("%2E%2E")
                                                : engine::Url::EscapePathSegment(value);
    // The search resumes after the inserted text, so a value that itself contains the placeholder
    // is not expanded again. With "/p/{id}/x", "{id}" and "..", the match at 3 gives "/p/%2E%2E/x"
    // and the search goes on from 9.
    for (std::size_t at = pattern.find(placeholder); at != std::string::npos;
         at = pattern.find(placeholder, at + escaped.size()))
        pattern.replace(at, placeholder.size(), escaped);
    return pattern;
}
