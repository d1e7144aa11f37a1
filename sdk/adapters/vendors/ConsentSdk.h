#pragma once

#include <functional>
#include <string>
#include <vector>

// The outside consent-management platform SDK (CMP), as the consent-platform
// adapter uses it. Its callbacks arrive on the main thread.

// The CMP's interaction codes, as the dismissal event reports them.
enum class CmpUserInteraction { AcceptAll = 0, DenyAll = 1, Granular = 2, NoInteraction = 3 };

// One service's consent record, named by the CMP's template id.
struct CmpServiceConsent {
    std::string templateId;
    std::string name;
    bool status = false;  // granted
};

struct CmpConsentResponse {
    CmpUserInteraction userInteraction = CmpUserInteraction::NoInteraction;
    std::vector<CmpServiceConsent> consents;
};

enum class CmpLayout { PopupCenter, PopupBottom, Sheet, Full };
enum class CmpAlignment { Start, Center, End };
enum class CmpButtonType { AcceptAll, DenyAll, More, Save };

struct CmpButtonSettings {
    CmpButtonType type = CmpButtonType::AcceptAll;
    float textSize = 0.0f;
    std::string textColor;
    std::string backgroundColor;
    float cornerRadius = 0.0f;
    bool isAllCaps = false;
};

// The banner's look; empty colours and zero sizes leave the CMP's defaults.
struct CmpBannerSettings {
    struct General {
        bool disableSystemBackButton = false;
        std::string statusBarColor;
        bool windowFullscreen = false;
        std::string textColor, layerBackgroundColor, linkColor, tabColor, toggleActiveColor;
    } general;
    struct FirstLayer {
        CmpLayout layout = CmpLayout::PopupCenter;
        std::string headerImageUrl;
        CmpAlignment headerImageAlignment = CmpAlignment::Center;
        float headerImageHeight = 0.0f;
        CmpAlignment titleAlignment = CmpAlignment::Start;
        float titleTextSize = 0.0f;
        std::string titleColor;
        float messageTextSize = 0.0f;
        CmpAlignment messageAlignment = CmpAlignment::Start;
        std::string messageColor;
        std::string messageLinkColor;
        bool messageUnderlineLink = false;
        std::vector<std::vector<CmpButtonSettings>> buttonRows;
        std::string backgroundColor;
        float cornerRadius = 0.0f;
        std::string overlayColor;
        float overlayAlpha = 0.0f;
    } firstLayer;
    struct SecondLayer {
        bool showCloseButton = false;
    } secondLayer;
    std::string variantName;
};

class IConsentSdk {
public:
    virtual ~IConsentSdk() = default;
    virtual void Configure(const std::string& rulesetId, bool disableSystemBackButton) = 0;
    // Exactly one of the two is called, once.
    virtual void Initialize(std::function<void(bool shouldCollectConsent)> onReady,
                            std::function<void(const std::string& message)> onError) = 0;
    virtual bool IsInitialized() const = 0;
    // Stores a denial of every service; no callback.
    virtual void DenyAllForAll() = 0;
    // The first layer in `layout` with the CMP's default style.
    virtual void ShowFirstLayer(CmpLayout layout,
                                std::function<void(const CmpConsentResponse&)> onDismiss) = 0;
    virtual void ShowSecondLayer(const CmpBannerSettings& settings,
                                 std::function<void(const CmpConsentResponse&)> onDismiss) = 0;
    // The IAB TCF consent string of the stored choice.
    virtual void GetTCFData(std::function<void(const std::string& tcString)> onData) = 0;
};
