#pragma once

#include <memory>
#include <string>

#include "platform/Routine.h"
#include "sdk/BaseData.h"
#include "sdk/ITarvelonAdapter.h"

// The registration of a push device token with the notification service.
struct DeviceTokenRequest : BaseData {
    std::string device_token;

    static DeviceTokenRequest Create(std::string token);
    void ToJson(nlohmann::json& json) const override;
};

// The push adapter: asks for the notification permission once the delay after
// install has passed, uploads the device token to the notification service
// once the SDK is ready, and reports permission answers and opened
// notifications. The token goes to the service and into its event, never into
// a log line. Made with make_shared.
class TarvelonPushTarvelonManager
    : public IPushTarvelonAdapter,
      public std::enable_shared_from_this<TarvelonPushTarvelonManager> {
public:
    static constexpr const char* kTag = "PUSH-TARVELON";
    static constexpr const char* kRegisterPath = "/api/v1/register";

    std::string AdapterName() const override { return "TarvelonPushTarvelonManager"; }

    void SetDeviceToken(const std::string& token) override;
    void SendPushNotificationOpenEvent(const std::string& combinedIds) override;
    void ReceiveNotificationPermission(const std::string& response) override;
    void AskPushPermission() override;

private:
    static engine::Routine SendDeviceToken(std::weak_ptr<TarvelonPushTarvelonManager> self);

    std::string _deviceToken;
};
