#pragma once

#include <nlohmann/json.hpp>

#include "sdk/requests/JsonFields.h"

namespace TarvelonSocial::Model {

// A response record lists its members once, in a static
//   template <class R, class F> static void Fields(R& record, F& field)
// that calls field("json_key", record.Member) for each; with a static
// `RecordName` for error texts. The same list reads and writes it: a missing
// or null key keeps the member's default, an unknown key is ignored, a wrong
// type or an integer out of range rejects the body.
template <class R>
concept WireRecord = requires { R::RecordName; };

template <WireRecord R>
void to_json(nlohmann::json& json, const R& record) {
    sdkjson::WriteRecord(json, record, [](const R& r, auto& field) { R::Fields(r, field); });
}

template <WireRecord R>
void from_json(const nlohmann::json& json, R& record) {
    sdkjson::ReadRecord(json, R::RecordName, record, [](R& r, auto& field) { R::Fields(r, field); });
}

}  // namespace TarvelonSocial::Model
