#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// A key/value pair the backend hands out in the open response and wants back
// in every request.
struct MirrorData {
    std::optional<std::string> key;
    std::optional<std::string> value;
};
void to_json(nlohmann::json& json, const MirrorData& data);
void from_json(const nlohmann::json& json, MirrorData& data);

// Where a record's members go, one call per member, in any order: into a
// JSON object (JsonMembers) or straight into its compact text (TextMembers).
// The same list then serves both, and the text costs no JSON tree. Names
// must outlive the sink (literals or static tables).
class RecordMembers {
public:
    virtual void Text(std::string_view name, std::string_view value) = 0;
    virtual void Null(std::string_view name) = 0;
    virtual void Integer(std::string_view name, std::int64_t value) = 0;
    // nlohmann's number_float: a float member arrives widened to double.
    virtual void Number(std::string_view name, double value) = 0;
    virtual void Boolean(std::string_view name, bool value) = 0;
    // Any other value, as its JSON.
    virtual void Value(std::string_view name, const nlohmann::json& value) = 0;

    // A text or, when there is none, null.
    void OptionalText(std::string_view name, const std::optional<std::string>& value) {
        if (value)
            Text(name, *value);
        else
            Null(name);
    }

protected:
    ~RecordMembers() = default;
};

// The envelope every backend record carries: device, application, session and
// attribution facts. Field names are the JSON names; times are ms since 1970.
struct BaseData {
    std::string platform = "android";
    std::string idfa;
    std::string idfv;
    std::string bundle;
    std::string lang;
    std::string app_version;
    std::string build_number;
    std::string device_cpu_arch;
    std::string os_version;
    std::string sdk_version;
    std::string mendora_version;
    std::string device_model;
    std::string user_tag;
    std::int64_t create_date = 0;
    std::int64_t session_id = 0;
    std::int64_t real_session_id = 0;
    float real_time_since_start_up = 0.0f;
    std::int64_t first_install_time = 0;
    std::int64_t install_time = 0;
    std::string timezone_offset;
    std::string user_id;
    std::string tarvelon_id;
    std::string consent_status;
    std::int32_t order = 0;
    std::vector<MirrorData> mirror_data;
    std::string adid;
    std::string network_name;
    std::string campaign_name;
    std::string adgroup_name;
    std::string creative_name;
    double ua_cost = 0.0;
    std::string locale;

    virtual ~BaseData() = default;

    // Sets every field from the SDK core (and the device), with `sessionId`;
    // takes the core's next event order. Without a core only the device and
    // application facts are filled.
    void FillBaseData(std::int64_t sessionId);
    // Re-reads only the fields that change during a session.
    void RefreshBaseData();

    // The record as its JSON object (derived records add their own members).
    virtual void ToJson(nlohmann::json& json) const;
    // ToJson's object as compact text. Records that list their members
    // through RecordMembers write it without building the object.
    virtual std::string ToJsonString() const;

protected:
    void EnvelopeMembers(RecordMembers& members) const;
};

// A record's members into a JSON object, as `object[name] = value` puts them.
class JsonMembers final : public RecordMembers {
public:
    // Makes `object` an object if it is not one.
    explicit JsonMembers(nlohmann::json& object);
    void Text(std::string_view name, std::string_view value) override;
    void Null(std::string_view name) override;
    void Integer(std::string_view name, std::int64_t value) override;
    void Number(std::string_view name, double value) override;
    void Boolean(std::string_view name, bool value) override;
    void Value(std::string_view name, const nlohmann::json& value) override;

private:
    nlohmann::json& object_;
};

// A record's members as text: Finish gives, byte for byte, what dumping the
// object JsonMembers would build gives (members in name order, the last of
// a repeated name kept).
class TextMembers final : public RecordMembers {
public:
    // Where a list of members that comes the same way each time ends up in
    // the text, worked out once from one such list (see MakeLayout).
    class Layout {
    public:
        Layout() = default;

    private:
        friend class TextMembers;
        std::vector<std::string> names;   // as they came
        std::vector<std::uint32_t> kept;  // indices into names, in the text's order
        // For each kept member, what stands before its value: `"name":`,
        // after a comma but for the first.
        std::vector<std::string> heads;
    };

    // Room for a record of `members` members. The values' text grows as it
    // comes: held back room for it left the heap more scattered than the
    // growth costs.
    explicit TextMembers(std::size_t members = 96);
    // With a layout, Finish sorts nothing when the members came with the
    // layout's names in its order, and sorts as usual when they did not.
    explicit TextMembers(const Layout& layout);
    void Text(std::string_view name, std::string_view value) override;
    void Null(std::string_view name) override;
    void Integer(std::string_view name, std::int64_t value) override;
    void Number(std::string_view name, double value) override;
    void Boolean(std::string_view name, bool value) override;
    void Value(std::string_view name, const nlohmann::json& value) override;
    // The layout of the members given so far.
    Layout MakeLayout() const;
    std::string Finish();

private:
    void Begin(std::string_view name);
    // The members' indices in the text's order, repeated names dropped.
    std::vector<std::uint32_t> Kept() const;
    bool Fits(const Layout& layout) const;

    struct Member {
        std::string_view name;
        // Its value's text in values_; the end is known once the next begins.
        std::size_t begin = 0, end = 0;
    };
    const Layout* layout_ = nullptr;
    std::vector<Member> members_;
    // Every value's text, back to back in the order they came.
    std::string values_;
};
