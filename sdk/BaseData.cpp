#include "sdk/BaseData.h"

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/requests/JsonFields.h"

void to_json(nlohmann::json& json, const MirrorData& data) {
    json = nlohmann::json::object();
    sdkjson::Write(json, "key", data.key);
    sdkjson::Write(json, "value", data.value);
}

void from_json(const nlohmann::json& json, MirrorData& data) {
    sdkjson::RequireObject(json, "mirror_data entry");
    sdkjson::Read(json, "key", data.key);
    sdkjson::Read(json, "value", data.value);
}

void BaseData::FillBaseData(std::int64_t sessionId) {
    const DeviceInfo& device = Utils::Device();
    bundle = engine::Application::Identifier();
    app_version = engine::Application::Version();
    device_cpu_arch = Utils::GetDeviceCpuArch();
    os_version = device.operatingSystem;
    sdk_version = VersionMendora::MENDORA_VERSION;
    mendora_version = VersionMendora::MENDORA_VERSION;
    device_model = device.deviceModel;
    create_date = Utils::Timestamp();
    session_id = sessionId;
    timezone_offset = Utils::TimezoneOffset();
    locale = TarvelonAndroid::GetLocale();
    if (TarvelonCore* core = TarvelonCore::Instance()) {
        build_number = core->buildNumber;
        real_session_id = core->realSessionId;
        first_install_time = core->firstInstallTime;
        install_time = core->installTime;
        user_id = core->userId;
        tarvelon_id = core->userId;
        order = core->eventOrder++;
        mirror_data = core->mirrorData;
        adid = core->attributionId;
        network_name = core->networkName;
        campaign_name = core->campaignName;
        adgroup_name = core->adGroupName;
        creative_name = core->creativeName;
        ua_cost = core->uaCost;
    }
    RefreshBaseData();
}

void BaseData::RefreshBaseData() {
    if (TarvelonCore* core = TarvelonCore::Instance()) {
        idfa = core->idfa;
        idfv = core->idfv;
        consent_status = core->consentStatus;
    }
    lang = Utils::GetISOCODE(Utils::Device().systemLanguage);
    user_tag = RemoteConfig::GetInstance().GetTag();
    real_time_since_start_up = static_cast<float>(engine::Time::realtimeSinceStartup);
}

void BaseData::ToJson(nlohmann::json& json) const {
    if (!json.is_object()) json = nlohmann::json::object();
    json["platform"] = platform;
    json["idfa"] = idfa;
    json["idfv"] = idfv;
    json["bundle"] = bundle;
    json["lang"] = lang;
    json["app_version"] = app_version;
    json["build_number"] = build_number;
    json["device_cpu_arch"] = device_cpu_arch;
    json["os_version"] = os_version;
    json["sdk_version"] = sdk_version;
    json["mendora_version"] = mendora_version;
    json["device_model"] = device_model;
    json["user_tag"] = user_tag;
    json["create_date"] = create_date;
    json["session_id"] = session_id;
    json["real_session_id"] = real_session_id;
    json["real_time_since_start_up"] = real_time_since_start_up;
    json["first_install_time"] = first_install_time;
    json["install_time"] = install_time;
    json["timezone_offset"] = timezone_offset;
    json["user_id"] = user_id;
    json["tarvelon_id"] = tarvelon_id;
    json["consent_status"] = consent_status;
    json["order"] = order;
    json["mirror_data"] = mirror_data;
    json["adid"] = adid;
    json["network_name"] = network_name;
    json["campaign_name"] = campaign_name;
    json["adgroup_name"] = adgroup_name;
    json["creative_name"] = creative_name;
    json["ua_cost"] = ua_cost;
    json["locale"] = locale;
}

std::string BaseData::ToJsonString() const {
    nlohmann::json json = nlohmann::json::object();
    ToJson(json);
    return sdkjson::Dump(json);
}
