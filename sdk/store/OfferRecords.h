/*
 * Declares the data exchanged with the live-ops service and the interface through which the game
 * hears about offers. ENGINE_JSON_RECORD lists the members of a record for its JSON form, and
 * nested records come before the ones that hold them. Layouts and template texts sent by the
 * server end up in OfferData, which FromOffer builds from an Offer. Outgoing data is gathered in
 * OfferMetaDataRequest, which adds its members to the BaseData envelope.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "sdk/BaseData.h"
#include "sdk/events/PlayRecords.h"

// The live-ops service's records. JSON names are the field names.

struct OfferProduct {
    std::string name;
    std::int32_t amount = 0;
};
// The members are listed by hand, so a new field has to be added here as well to take part in the
// JSON.
ENGINE_JSON_RECORD(OfferProduct, name, amount)

enum class PurchaseType {
    soft_currency = 0,
    hard_currency = 1,
    rewarded = 2,
    iap = 3,
    // What typeEnum gives for text that matches none of the names above, so an unfamiliar type
    // does not have to fail the whole answer.
    unknown = 4
};

// How an offer is paid: `value` is the hard-currency cost, the rewarded-ad
// count or the store product id, by `type`.
struct PurchaseOption {
    std::string name;
    std::vector<OfferProduct> offer_products;
    // Kept as the text that was sent; typeEnum interprets it on each call, ignoring case.
    std::string type;
    // Text even where it means a number. Read it through the accessor for the type: a rewarded
    // option with "3" gives 3 from RewardedAdCount and none from CurrencyCost.
    std::string value;

    PurchaseType typeEnum() const;
    // None stands for another payment type as well as for a value that is not a whole 32-bit
    // number, so a caller must not take it as free of charge. RewardedAdCount follows the same
    // rule.
    std::optional<std::int32_t> CurrencyCost() const;
    std::optional<std::int32_t> RewardedAdCount() const;
    // The value of an iap option comes back as it stands, so an empty value gives an empty id
    // rather than none.
    std::optional<std::string> StoreProductId() const;
};
ENGINE_JSON_RECORD(PurchaseOption, name, offer_products, type, value)

// The answer of the asset request.
struct OfferUiUrls {
    std::vector<std::string> image_urls;
    std::vector<std::string> anim_urls;
    std::vector<PurchaseOption> purchase_options;
};
ENGINE_JSON_RECORD(OfferUiUrls, image_urls, anim_urls, purchase_options)

struct ContainerData {
    float width = 0.0f;
    float height = 0.0f;
};
ENGINE_JSON_RECORD(ContainerData, width, height)

// One element of an offer screen; positions in container units from its
// top-left corner.
struct ComponentData {
    std::string type;  // "image", "button", "text" or "animation"
    std::string url;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::string characters;
    std::string action;  // buttons: "close" or "purchase"
    std::int32_t font_size = 0;
    std::string animation_url;
    std::string font_post_script_name;
    std::string stroke;  // colour
    float stroke_weight = 0.0f;
    std::string fill;       // colour
    float rotation = 0.0f;  // degrees
    std::string name;
    std::string text_align_horizontal;
    std::string text_align_vertical;
    float real_w = 0.0f, real_h = 0.0f;
};
ENGINE_JSON_RECORD(ComponentData, type, url, x, y, width, height, characters, action, font_size,
                   animation_url, font_post_script_name, stroke, stroke_weight, fill, rotation,
                   name, text_align_horizontal, text_align_vertical, real_w, real_h)

// The server-sent layout of an offer screen.
struct OfferUIData {
    ContainerData container;
    std::vector<ComponentData> components;
};
ENGINE_JSON_RECORD(OfferUIData, container, components)

// A text of an offer's template, by field name.
struct TemplateField {
    std::string name;
    std::string value;
};
ENGINE_JSON_RECORD(TemplateField, name, value)

// The game's copy of an offer answer.
struct OfferData {
    // The members are filled one by one in FromOffer, not by a JSON mapping, so their names may
    // differ from those of the server's record.
    bool Show = false;
    std::int32_t PopUpType = 0;
    std::string OfferName;
    std::string Segment;
    ::OfferUIData OfferUIData;
    // Stays empty when the offer's template_fields is null.
    std::vector<TemplateField> TemplateFields;

    // Throws when the answer's template or fields are not of their shape.
    static OfferData FromOffer(const Offer& offer);
};

// ---- The offer request ----

struct Level {
    // BuildOfferRequest fills this struct by position and neighbouring members share a type, so
    // swapping two of them would still compile but send values under the wrong names.
    std::int32_t current = 0;
    std::int32_t last_played = 0;
    std::string state;
    std::string status;
    std::string current_id;
    std::string last_id;
};
ENGINE_JSON_RECORD(Level, current, last_played, state, status, current_id, last_id)

struct TotalStats {
    std::int32_t interstitial_count = 0, rewarded_count = 0, iap_count = 0;
    // Wider than the counts; BuildOfferRequest takes it from the core's timeSpend.
    std::int64_t playtime = 0;
    std::int32_t level_start_count = 0, level_complete_count = 0, session_count = 0;
    float iap_ltv = 0.0f, ad_ltv = 0.0f, currency_transaction_amount = 0.0f;
    std::int32_t boss_level_started_count = 0, boss_level_completed_count = 0;
    std::int32_t challenge_level_started_count = 0, challenge_level_completed_count = 0;
};
ENGINE_JSON_RECORD(TotalStats, interstitial_count, rewarded_count, iap_count, playtime,
                   level_start_count, level_complete_count, session_count, iap_ltv, ad_ltv,
                   currency_transaction_amount, boss_level_started_count,
                   boss_level_completed_count, challenge_level_started_count,
                   challenge_level_completed_count)

struct SessionStats {
    std::int32_t interstitial_count = 0, rewarded_count = 0, iap_count = 0;
    std::int64_t playtime = 0;
    std::int32_t level_start_count = 0, level_complete_count = 0, daily_session_count = 0;
    float iap_ltv = 0.0f, ad_ltv = 0.0f, currency_transaction_amount = 0.0f;
    std::int32_t boss_level_started_count = 0, boss_level_completed_count = 0;
    std::int32_t challenge_level_started_count = 0, challenge_level_completed_count = 0;
    // Offer names alone; whole offers travel in OfferMetaDataRequest::offers.
    std::vector<std::string> list_of_offers;
    std::int32_t fail_count = 0, recurring_fail_count = 0;
};
ENGINE_JSON_RECORD(SessionStats, interstitial_count, rewarded_count, iap_count, playtime,
                   level_start_count, level_complete_count, daily_session_count, iap_ltv, ad_ltv,
                   currency_transaction_amount, boss_level_started_count,
                   boss_level_completed_count, challenge_level_started_count,
                   challenge_level_completed_count, list_of_offers, fail_count,
                   recurring_fail_count)

struct InventoryItem {
    // The order matters to AddInventoryItem, which builds the record as name, amount, maximum.
    std::string name;
    std::int32_t amount = 0;
    std::int32_t max_amount = 0;
};
ENGINE_JSON_RECORD(InventoryItem, name, amount, max_amount)

struct CurrencyAmount {
    // SetCurrencyAmount assigns these by position. All three are integers, so the compiler would
    // not notice a changed order.
    std::int32_t health = 0, coin = 0, booster = 0;
};
ENGINE_JSON_RECORD(CurrencyAmount, health, coin, booster)

struct OfferMetaDataRequest : BaseData {
    Level level;
    TotalStats total_stats;
    std::vector<Offer> offers;
    std::vector<InventoryItem> inventory_items;
    CurrencyAmount currency_amount;
    SessionStats session_stats;
    std::string trigger_point;
    std::vector<FirstOfferTimestamp> first_offer_timestamps;
    std::vector<std::string> purchased_offers;
    std::vector<std::string> purchased_products;
    std::string subscription_type;
    std::vector<OfferCounts> offer_counts;

    // This record is written by hand instead of through ENGINE_JSON_RECORD, because the envelope
    // has to go in as well. A member added above needs its own line there.
    void ToJson(nlohmann::json& json) const override;
};

// The game's side of the offers (Tarvelon::SetOfferListener). Every call has
// a do-nothing default.
class ITarvelonOfferListener {
public:
    // Virtual so that deleting a listener through this interface also runs the destructor of the
    // game's class.
    virtual ~ITarvelonOfferListener() = default;
    // The parameter names are commented out because the empty bodies do not use them, which avoids
    // unused-parameter warnings.
    virtual void OnLiveOpsReady(bool /*assetsReady*/, bool /*productsReady*/) {}
    virtual void OnOfferShown(const OfferData& /*offer*/) {}
    // The option tells how to pay: typeEnum picks the accessor to read, and for an iap option
    // StoreProductId gives the product to buy.
    virtual void OnOfferPurchaseRequested(const PurchaseOption& /*option*/) {}
    virtual void OnOfferDismissed() {}
};
