#pragma once

#include <optional>
#include <string>
#include <string_view>

// The IP-geolocation service's answer. Only `country` is used.
struct Country {
    std::string businessName;
    std::string businessWebsite;
    std::string city;
    std::string continent;
    std::string country;
    std::string countryCode;
    std::string ipName;
    std::string ipType;
    std::string isp;
    std::string lat;
    std::string lon;
    std::string org;
    std::string query;
    std::string region;
    std::string status;

    // Reads an answer body: none unless it is a JSON object with a text
    // "country". Other members are taken when they are texts and left empty
    // otherwise (services differ on whether coordinates are numbers).
    static std::optional<Country> Parse(std::string_view body);
};
