/*
 * Reads the war's date texts into UTC times; a text that can't be read becomes MinValue rather
 * than an error.
 */
#include "social/core/TeamResponses.h"

namespace TarvelonSocial::Model {

engine::DateTime WarState::ParseUtc(const std::string& text) {
    const std::optional<engine::DateTime> parsed = engine::DateTime::TryParse(text);
    if (!parsed) return engine::DateTime::MinValue();
    switch (parsed->Kind()) {
        case engine::DateTimeKind::Utc:
            return *parsed;
        case engine::DateTimeKind::Local:
            return parsed->ToUniversalTime();
        case engine::DateTimeKind::Unspecified:
            break;
    }
    // No zone was given, so the clock time stays as it is and is only marked UTC: 10:00 stays
    // 10:00.
    return parsed->WithKind(engine::DateTimeKind::Utc);
}

}  // namespace TarvelonSocial::Model
