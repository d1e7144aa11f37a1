/*
 * Interprets the text-typed parts of a purchase option and moves offer data out of and into JSON.
 * The purchase accessors resolve the option's type first and then read its value in the one way
 * that fits, so at most one of them yields a result for a given option. FromOffer unpacks a server
 * offer for the game, and ToJson writes the request that goes the other way.
 */
#include "sdk/store/OfferRecords.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::string Lower(std::string text) {
    // tolower is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The whole text as a 32-bit integer, or none.
std::optional<std::int32_t> WholeNumber(const std::string& text) {
    std::int32_t value = 0;
    // from_chars takes no leading blank or plus sign: "5" gives 5 and "-5" gives -5, while " 5",
    // "+5", "5.0" and "" give none, as does "2147483648", one past the 32-bit range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Case does not matter: "IAP" and "iap" both give iap. Other text gives unknown, for which the
// three accessors below return none.
PurchaseType PurchaseOption::typeEnum() const {
    const std::string lower = Lower(type);
    if (lower == "soft_currency") return PurchaseType::soft_currency;
    if (lower == "hard_currency") return PurchaseType::hard_currency;
    if (lower == "rewarded") return PurchaseType::rewarded;
    if (lower == "iap") return PurchaseType::iap;
    return PurchaseType::unknown;
}

std::optional<std::int32_t> PurchaseOption::CurrencyCost() const {
    if (typeEnum() != PurchaseType::hard_currency) return std::nullopt;
    return WholeNumber(value);
}

std::optional<std::int32_t> PurchaseOption::RewardedAdCount() const {
    if (typeEnum() != PurchaseType::rewarded) return std::nullopt;
    return WholeNumber(value);
}

std::optional<std::string> PurchaseOption::StoreProductId() const {
    if (typeEnum() != PurchaseType::iap) return std::nullopt;
    return value;
}

OfferData OfferData::FromOffer(const Offer& offer) {
    OfferData data;
    data.Show = offer.show;
    data.PopUpType = offer.pop_up_type;
    data.OfferName = offer.offer_name;
    data.Segment = offer.segment;
    // A null template leaves the default layout without components. The leading :: is needed
    // because the member OfferUIData hides the type of the same name inside this struct.
    if (!offer.template_data.is_null())
        data.OfferUIData = engine::json::Get<::OfferUIData>(offer.template_data);
    if (!offer.template_fields.is_null())
        data.TemplateFields = engine::json::Get<std::vector<TemplateField>>(offer.template_fields);
    return data;
}

void OfferMetaDataRequest::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["level"] = level;
    json["total_stats"] = total_stats;
    json["offers"] = offers;
    json["inventory_items"] = inventory_items;
    json["currency_amount"] = currency_amount;
    json["session_stats"] = session_stats;
    json["trigger_point"] = trigger_point;
    json["first_offer_timestamps"] = first_offer_timestamps;
    json["purchased_offers"] = purchased_offers;
    json["purchased_products"] = purchased_products;
    json["subscription_type"] = subscription_type;
    json["offer_counts"] = offer_counts;
}
