#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "sdk/ITarvelonAdapter.h"
#include "sdk/adapters/vendors/VendorSdks.h"

// The support-desk adapter: opens the support SDK's conversation and FAQ
// screens with the player's details as custom fields. Installed only when the
// backend's open response enables it; active from then on for the run. Made
// with make_shared.
class TarvelonSupportDesk : public ISupportDeskTarvelonAdapter,
                            public std::enable_shared_from_this<TarvelonSupportDesk> {
public:
    static constexpr const char* kTag = "SUPPORT-DESK";

    explicit TarvelonSupportDesk(std::shared_ptr<ISupportDeskSdk> sdk = VendorSdks::SupportDesk());

    std::string AdapterName() const override { return "TarvelonSupportDesk"; }

    void Init(const std::string& domainName, const std::string& appId) override;
    void ShowConversation() override;
    void ShowFAQs() override;
    void ShowConversationWithInitialMessage(
        const std::string& initialMessage,
        const std::optional<AdapterParameters>& additionalCifs) override;

    // An adapter has been installed in this run.
    static bool IsActive();
    // {"cifs": {field: {"type", "value"}, ...}} with the player's details, in order.
    static nlohmann::ordered_json ConfigurationMap();
    // Forgets the installed adapter. For tests.
    static void ResetForTests();

private:
    std::shared_ptr<ISupportDeskSdk> sdk_;

    static inline std::weak_ptr<TarvelonSupportDesk> _instance;
    static inline bool _intialized = false;
    static inline std::shared_ptr<ISupportDeskSdk> help;
};
