/*
 * Turns the body of a geolocation answer into a Country, refusing it outright when the required
 * member is missing and copying the rest leniently through one helper.
 */
#include "presentation/profile/Country.h"

#include <nlohmann/json.hpp>

namespace {

// Leaves the field as it was when the key is missing or holds another type, so a latitude sent as
// the number 41.5 ends up as an empty string.
void Text(const nlohmann::json& object, const char* key, std::string& field) {
    auto found = object.find(key);
    if (found != object.end() && found->is_string()) field = found->get<std::string>();
}

}  // namespace

std::optional<Country> Country::Parse(std::string_view body) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so fails the next check.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    auto country = document.find("country");
    if (country == document.end() || !country->is_string()) return std::nullopt;
    Country c;
    Text(document, "businessName", c.businessName);
    Text(document, "businessWebsite", c.businessWebsite);
    Text(document, "city", c.city);
    Text(document, "continent", c.continent);
    Text(document, "country", c.country);
    Text(document, "countryCode", c.countryCode);
    Text(document, "ipName", c.ipName);
    Text(document, "ipType", c.ipType);
    Text(document, "isp", c.isp);
    Text(document, "lat", c.lat);
    Text(document, "lon", c.lon);
    Text(document, "org", c.org);
    Text(document, "query", c.query);
    Text(document, "region", c.region);
    Text(document, "status", c.status);
    return c;
}
