/*
 * Reports JSON of the wrong shape by throwing nlohmann type_error exceptions.
 */
#include "platform/JsonRead.h"

namespace engine::json {

namespace detail {

void Refuse(const nlohmann::json& value, const std::string& why) {
    // With `replace`, invalid UTF-8 in a string can't make dump() throw its own error and hide
    // `why`.
    std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    throw nlohmann::json::type_error::create(302, why + " (" + shown + ")", &value);
}

}  // namespace detail

void RequireObject(const nlohmann::json& json) {
    if (!json.is_object())
        throw nlohmann::json::type_error::create(
            306, std::string("expected an object, found ") + json.type_name(), &json);
}

}  // namespace engine::json
