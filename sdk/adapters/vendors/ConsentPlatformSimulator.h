#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "sdk/adapters/vendors/ConsentSdk.h"

namespace engine {
class GameObject;
}

class ConsentSimulatorHost;

// This machine's consent platform. It becomes ready after a short seeded
// pause of real time and asks for consent until a choice is stored in its own
// preference ("cmp_simulator_choice"). Its banner is a UI-model canvas above
// every SDK popup: the first layer holds the style's two buttons ("More
// options", "Accept all"); the second layer one toggle per service, "Save"
// and, when asked for, a close button. Each answer carries the interaction
// code and the eight services; the TC string follows the stored choice.
// Made with make_shared.
class ConsentPlatformSimulator : public IConsentSdk,
                                 public std::enable_shared_from_this<ConsentPlatformSimulator> {
public:
    static constexpr const char* kChoiceKey = "cmp_simulator_choice";
    static constexpr int kSortingOrder = 32000;
    // Names of the banner's objects.
    static constexpr const char* kBannerName = "ConsentBanner";
    static constexpr const char* kAcceptAllButton = "AcceptAllButton";
    static constexpr const char* kMoreOptionsButton = "MoreOptionsButton";
    static constexpr const char* kSaveButton = "SaveButton";
    static constexpr const char* kCloseButton = "CloseButton";

    // The services the simulator knows, in the order it answers them.
    static const std::vector<CmpServiceConsent>& Services();

    void Configure(const std::string& rulesetId, bool disableSystemBackButton) override;
    void Initialize(std::function<void(bool shouldCollectConsent)> onReady,
                    std::function<void(const std::string& message)> onError) override;
    bool IsInitialized() const override { return initialized_; }
    void DenyAllForAll() override;
    void ShowFirstLayer(CmpLayout layout,
                        std::function<void(const CmpConsentResponse&)> onDismiss) override;
    void ShowSecondLayer(const CmpBannerSettings& settings,
                         std::function<void(const CmpConsentResponse&)> onDismiss) override;
    void GetTCFData(std::function<void(const std::string& tcString)> onData) override;

    // What tests script and read.
    std::optional<std::string> failWith;  // Initialize answers this error
    bool silent = false;                  // Initialize never answers
    std::string rulesetId;
    std::optional<CmpLayout> shownLayout;
    std::optional<CmpBannerSettings> secondLayerSettings;

    // The banner on screen, or null.
    static engine::GameObject* Banner();

private:
    ConsentSimulatorHost& Host();
    engine::Routine ReadyAfterPause(std::function<void(bool)> onReady,
                                    std::function<void(const std::string&)> onError);
    void CloseBanner();
    void Respond(CmpUserInteraction interaction, std::vector<CmpServiceConsent> consents,
                 const std::function<void(const CmpConsentResponse&)>& onDismiss);
    void BuildFirstLayer(std::function<void(const CmpConsentResponse&)> onDismiss);
    void BuildSecondLayer(bool withClose, bool fromFirstLayer,
                          std::function<void(const CmpConsentResponse&)> onDismiss);

    // The stored choice per service; none before the player chose.
    static std::optional<std::vector<CmpServiceConsent>> StoredChoice();
    static void StoreChoice(const std::vector<CmpServiceConsent>& consents);

    bool initialized_ = false;
    engine::Ref<ConsentSimulatorHost> host_;
};

// The simulator's scene object: runs its pauses and holds the banner.
class ConsentSimulatorHost : public engine::Component {
public:
    // The first layer's "Accept all" button while a banner shows it; lets a
    // driver that looks every frame skip a search by name.
    engine::Ref<engine::GameObject> acceptAllButton;
};
