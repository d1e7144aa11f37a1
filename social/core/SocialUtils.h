#pragma once

#include <string>
#include <string_view>

#include "platform/net/WebRequest.h"
#include "social/core/SocialBaseData.h"

class SocialUtils {
public:
    // The error record in a failed request's body. Never throws: an empty or
    // "null" body gives code 0 ("Error code is null"), a body that is not an
    // error record code -1 with the reason.
    static TournamentErrorResponse GetTournamentErrorResponse(const engine::WebResponse& failed);
    // `pattern` with every `placeholder` replaced by `value` escaped as one
    // URL path segment, so an id can never reach another path.
    static std::string FillPathPlaceholder(std::string pattern, std::string_view placeholder,
                                           std::string_view value);
};
