/*
 * Converts the play records to and from JSON. Most fields are read through the Read helper, which
 * leaves a field as it was when its member is missing or null, so the result depends on the
 * defaults of the struct passed in. The two free-form members of Offer are copied as raw JSON
 * instead. Reset works apart from this, on the static milestone tokens.
 */
#include "sdk/events/PlayRecords.h"
#include "platform/JsonRead.h"

namespace {

template <class T>
void Read(const nlohmann::json& json, const char* name, T& field) {
    // On a value that is not an object, nlohmann's find returns end, so such input changes no
    // field. A null member is treated as missing and does not reach Member.
    if (const auto found = json.find(name); found != json.end() && !found->is_null())
        engine::json::Member(json, name, field);
}

}  // namespace

void to_json(nlohmann::json& json, const TarvelonLevel& level) {
    // Every inner pair starts with a string, so nlohmann builds an object from this list and not
    // an array.
    json = {{"level", level.level},
            {"original_level", level.original_level},
            {"level_time", level.level_time}};
}

void from_json(const nlohmann::json& json, TarvelonLevel& level) {
    // The names must stay equal to those to_json writes, or a level stored by an earlier run would
    // come back as defaults.
    Read(json, "level", level.level);
    Read(json, "original_level", level.original_level);
    Read(json, "level_time", level.level_time);
}

void from_json(const nlohmann::json& json, Events& events) {
    Read(json, "token", events.token);
    Read(json, "condition", events.condition);
    Read(json, "unique", events.unique);
}

void from_json(const nlohmann::json& json, EventLogicResponse& response) {
    Read(json, "events", response.events);
}

void to_json(nlohmann::json& json, const Offer& offer) {
    json = {{"show", offer.show},
            {"pop_up_type", offer.pop_up_type},
            {"offer_name", offer.offer_name},
            {"segment", offer.segment},
            {"status", offer.status},
            {"timestamp", offer.timestamp},
            {"template", offer.template_data},
            {"template_fields", offer.template_fields}};
}

void from_json(const nlohmann::json& json, Offer& offer) {
    Read(json, "show", offer.show);
    Read(json, "pop_up_type", offer.pop_up_type);
    Read(json, "offer_name", offer.offer_name);
    Read(json, "segment", offer.segment);
    Read(json, "status", offer.status);
    Read(json, "timestamp", offer.timestamp);
    // A null is copied here, unlike in Read: the field is itself a JSON value and can hold it. The
    // JSON name differs from the field's because template is a C++ keyword.
    if (const auto found = json.find("template"); found != json.end())
        offer.template_data = *found;
    if (const auto found = json.find("template_fields"); found != json.end())
        offer.template_fields = *found;
}

// The tokens are static, so this clears them for the whole process, including those
// QuilloEventUtils reaches through its play-time pointers. A token added to the struct must be
// added to this list as well.
void AttributionTokens::Reset() {
    for (std::string* token : {&FullScreenWatched_10,
                               &FullScreenWatched_25,
                               &FullScreenWatched_50,
                               &Level_20,
                               &Level_50,
                               &Level_100,
                               &Level_200,
                               &Level_300,
                               &Level_500,
                               &Level_1000,
                               &RewardedWatched_10,
                               &RewardedWatched_25,
                               &RewardedWatched_50,
                               &Timespend_30,
                               &Timespend_60,
                               &Timespend_120,
                               &Timespend_210,
                               &Revenue_1,
                               &Revenue_2,
                               &Revenue_5,
                               &Revenue_10,
                               &Ds_payment})
        token->clear();
}
