/*
 * Handles push messaging for the SDK: it asks for the permission, registers the device token and
 * turns notification callbacks into events. A token passes from SetDeviceToken into a member, and
 * SendDeviceToken picks it up from there once the core reports that the SDK is ready. It is then
 * wrapped as JSON and posted, and the answer is logged and turned into an event. Permission
 * answers and opened notifications need no waiting and go straight to Tarvelon::Event.
 */
#include "sdk/adapters/TarvelonPushTarvelonManager.h"

#include <nlohmann/json.hpp>

#include "sdk/GenericNetworkManager.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonData.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"

namespace {

// Hours to wait after install before asking; with 24 the wait is 24 * 3,600,000 = 86,400,000 ms.
constexpr RemoteConfigKey<std::int32_t> kPushDelayHour{"push_delay_hour", 24};
constexpr std::int64_t kMillisecondsPerHour = 3'600'000;
constexpr const char* kSendTag = "SendDeviceToken";

// The notification service answers with nothing the SDK reads.
struct DeviceTokenResponse {};
// The JSON library finds this by argument-dependent lookup when it converts an answer. It reads no
// field, so the shape of the JSON cannot make it fail.
[[maybe_unused]] void from_json(const nlohmann::json&, DeviceTokenResponse&) {}

void Called(const char* operation) {
    TarvelonLog::Log(TarvelonPushTarvelonManager::kTag, std::string(operation) + " is Called");
}

// Serialises twice: the request becomes a JSON string first, and that string is the payload of the
// outer envelope. Without a core the session start is 0.
std::string Wrapped(const DeviceTokenRequest& request) {
    const std::int64_t session =
        TarvelonCore::Instance() ? TarvelonCore::Instance()->GetCurrentSession().start_time : 0;
    return TarvelonData::Wrap(request.ToJsonString(), session).ToJsonString();
}

}  // namespace

// Fills the shared base fields from the current session before adding the token. Without a core
// the session start is 0.
DeviceTokenRequest DeviceTokenRequest::Create(std::string token) {
    DeviceTokenRequest request;
    TarvelonCore* core = TarvelonCore::Instance();
    request.FillBaseData(core ? core->GetCurrentSession().start_time : 0);
    request.device_token = std::move(token);
    return request;
}

void DeviceTokenRequest::ToJson(nlohmann::json& json) const {
    // The base fields go in first, so device_token is added to the object they build.
    BaseData::ToJson(json);
    json["device_token"] = device_token;
}

void TarvelonPushTarvelonManager::AskPushPermission() {
    Called("AskPushPermission");
    const TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    const std::int64_t hours = ReadRemote(kPushDelayHour);
    // Both times must be in milliseconds. Installed at 1,000,000 with a 24 hour delay, the sum is
    // 87,400,000: the request is skipped up to and including that time and goes ahead from
    // 87,400,001. The hours are held in 64 bits so the product cannot overflow for a 32-bit
    // setting.
    if (core->installTime + hours * kMillisecondsPerHour >= Utils::Timestamp()) return;
    TarvelonAndroid::getNotificationPermission();
    TarvelonAndroid::getToken();
}

void TarvelonPushTarvelonManager::SetDeviceToken(const std::string& token) {
    Called("SetDeviceToken");
    TarvelonLog::Log(kTag, "SetDeviceToken");
    // Every log line is a crash breadcrumb: the token goes to the service only.
    TarvelonLog::HideInLogs(token);
    // Stored before the upload starts, because the coroutine reads the member only after its wait.
    // If two tokens arrive before the SDK is ready, both uploads send the second one.
    _deviceToken = token;
    if (TarvelonCore* core = TarvelonCore::Instance())
        core->StartCoroutine(SendDeviceToken(weak_from_this()));
}

// Static, with the weak pointer taken by value, so a pending upload neither keeps the adapter
// alive nor touches it after its destruction.
engine::Routine TarvelonPushTarvelonManager::SendDeviceToken(
    std::weak_ptr<TarvelonPushTarvelonManager> self) {
    // The core is looked up afresh on each check, as it may not exist yet when the token arrives.
    co_await engine::WaitUntil([] {
        const TarvelonCore* core = TarvelonCore::Instance();
        return core && core->sdkIsReady;
    });
    // Adapter and core are both fetched after the wait, since either may have gone meanwhile; then
    // the upload is dropped without a word.
    auto push = self.lock();
    TarvelonCore* core = TarvelonCore::Instance();
    if (!push || !core) co_return;
    const std::string token = push->_deviceToken;
    const std::string body = Wrapped(DeviceTokenRequest::Create(token));
    TarvelonLog::Log(kSendTag, body);
    GenericNetworkManager<DeviceTokenResponse> manager;
    // The success handler captures the token by value, so it does not depend on this coroutine's
    // locals when the answer arrives.
    core->StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::PushUrl(kRegisterPath), body,
        [token](const GenericResponse<DeviceTokenResponse>& answer) {
            TarvelonLog::Log(kSendTag, "Status code: " + std::to_string(answer.responseCode));
            Params params = Params::New();
            params.Set("device_token", token);
            Tarvelon::Event("tarvelon_send_device_token", -1, params);
        },
        [](const std::string& error) { TarvelonLog::Log(kSendTag, error); }));
}

void TarvelonPushTarvelonManager::SendPushNotificationOpenEvent(const std::string& combinedIds) {
    Called("SendPushNotificationOpenEvent");
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits on ';' and keeps empty pieces: "7;;3;9" gives "7", "", "3", "9". For the last piece
    // `end` is npos, and substr cuts the oversized length down to what is left.
    while (true) {
        const std::size_t end = combinedIds.find(';', start);
        parts.push_back(combinedIds.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Only the number of pieces is checked. An empty string gives one piece and is rejected;
    // pieces after the fourth are ignored.
    if (parts.size() < 4) {
        TarvelonLog::Log("SendPushNotificationOpenEvent", "Invalid combinedIds format");
        return;
    }
    Params params = Params::New();
    params.Set("notification_id", parts[0]);
    params.Set("message_id", parts[1]);
    params.Set("job_id", parts[2]);
    params.Set("scheduled_at", parts[3]);
    Tarvelon::Event("tarvelon_push_notification_open", -1, params);
}

void TarvelonPushTarvelonManager::ReceiveNotificationPermission(const std::string& response) {
    Called("ReceiveNotificationPermission");
    Params params = Params::New();
    params.Set("status", response);
    Tarvelon::Event("push_notification_permission", -1, params);
}
