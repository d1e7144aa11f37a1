/*
 * Imitates a consent platform with a real on-screen banner and a choice kept in the preferences.
 * Initialize answers after a short pause and tells whether a choice is still needed. The first
 * layer offers accepting everything or opening the second layer, which has one toggle per service.
 * Accept and Save store the choice, close the banner and then report it through onDismiss. The
 * order of Services() ties the toggles, the saved results and the bits of the consent string
 * together.
 */
#include "sdk/adapters/vendors/ConsentPlatformSimulator.h"

#include <nlohmann/json.hpp>

#include "platform/ColorUtility.h"
#include "platform/GameObject.h"
#include "platform/MainThread.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/crypto/Crypto.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

// Real seconds the platform takes to become ready.
constexpr float kMinReadySeconds = 0.2f;
constexpr float kMaxReadySeconds = 0.6f;

// Creates a child object with a rectangle of the given size and position; the other UI helpers
// build on it.
engine::GameObject* UiObject(const std::string& name, engine::Transform* parent,
                             engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    engine::RectTransform* rect = engine::EnsureRectTransform(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

engine::Color Colour(const char* html) {
    // A colour string that cannot be parsed falls back to white.
    return engine::ColorUtility::ParseHtmlString(html).value_or(engine::Color::white());
}

void Label(engine::GameObject* parent, const std::string& text, float size, const char* colour) {
    engine::GameObject* object = UiObject("Label", parent->transform, {0, 0},
                                          engine::EnsureRectTransform(parent)->SizeDelta());
    auto* label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = Colour(colour);
    label->alignment = engine::Text::Alignment::Center;
    // The label covers its parent's whole area, so it must let taps through to the button or
    // toggle underneath.
    label->raycastTarget = false;
}

engine::Button* UiButton(const std::string& name, engine::Transform* parent,
                         engine::Vector2 position, const std::string& text) {
    engine::GameObject* object = UiObject(name, parent, position, {360.0f, 100.0f});
    object->AddComponent<engine::Image>()->color = Colour("#00d0fc");
    Label(object, text, 30.0f, "#001d3b");
    return object->AddComponent<engine::Button>();
}

// A full-screen overlay that keeps taps off the game, and the layer's panel.
engine::GameObject* BannerRoot(const char* name) {
    engine::GameObject* root = engine::GameObject::Create(name);
    // Keeps the banner through scene changes while it waits for an answer.
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = ConsentPlatformSimulator::kSortingOrder;
    // Made larger than the screen; its image is what catches the taps. The half-transparent shade
    // leaves the game visible behind it.
    engine::GameObject* overlay = UiObject("Overlay", root->transform, {0, 0}, {4000, 4000});
    engine::Color shade = Colour("#350aab");
    shade.a = 0.5f;
    overlay->AddComponent<engine::Image>()->color = shade;
    return root;
}

engine::GameObject* Panel(engine::GameObject* root, engine::Vector2 size,
                          const std::string& title) {
    engine::GameObject* panel = UiObject("Panel", root->transform, {0, 0}, size);
    panel->AddComponent<engine::Image>()->color = Colour("#001d3b");
    // The title sits 80 units below the upper edge: a panel 700 high puts it at 350 - 80 = 270,
    // one 1400 high at 700 - 80 = 620.
    engine::GameObject* heading =
        UiObject("Title", panel->transform, {0.0f, size.y / 2 - 80.0f}, {size.x - 60.0f, 80.0f});
    auto* text = heading->AddComponent<engine::Text>();
    text->text = title;
    text->fontSize = 48.0f;
    text->color = engine::Color::white();
    text->alignment = engine::Text::Alignment::Center;
    text->raycastTarget = false;
    return panel;
}

std::vector<CmpServiceConsent> AllServices(bool granted) {
    // Works on a copy, so the shared list keeps its denied defaults.
    std::vector<CmpServiceConsent> consents = ConsentPlatformSimulator::Services();
    for (auto& consent : consents) consent.status = granted;
    return consents;
}

}  // namespace

// Built once on first use, with every service denied. The order matters: toggles and consent bits
// are matched by position, while stored choices are matched by template id.
const std::vector<CmpServiceConsent>& ConsentPlatformSimulator::Services() {
    static const std::vector<CmpServiceConsent> services = {
        {"fHczTMzX8", "Mendora Mediation", false}, {"HWSNU_Ll1", "Ad Network 1", false},
        {"9dchbL797", "Ad Network 2", false},      {"IEbRp3saT", "Ad Network 3", false},
        {"hpb62D82I", "Ad Network 4", false},      {"cE0B0wy4Z", "Crash Reporting", false},
        {"Jy6PlrM3", "Attribution", false},        {"diWdt4yLB", "Analytics", false},
    };
    return services;
}

engine::GameObject* ConsentPlatformSimulator::Banner() {
    return engine::GameObject::Find(kBannerName);
}

ConsentSimulatorHost& ConsentPlatformSimulator::Host() {
    if (!host_) {
        engine::GameObject* object = engine::GameObject::Create("ConsentPlatformSimulator");
        engine::DontDestroyOnLoad(object);
        host_ = object->AddComponent<ConsentSimulatorHost>();
    }
    return *host_;
}

void ConsentPlatformSimulator::Configure(const std::string& ruleset, bool) {
    rulesetId = ruleset;
}

void ConsentPlatformSimulator::Initialize(std::function<void(bool)> onReady,
                                          std::function<void(const std::string&)> onError) {
    // In silent mode neither callback is called, like a platform that does not answer.
    if (silent) return;
    Host().StartCoroutine(ReadyAfterPause(std::move(onReady), std::move(onError)));
}

engine::Routine ConsentPlatformSimulator::ReadyAfterPause(
    std::function<void(bool)> onReady, std::function<void(const std::string&)> onError) {
    co_await engine::WaitForSecondsRealtime(
        engine::Random::Range(kMinReadySeconds, kMaxReadySeconds));
    // Read after the pause, so a failure set while waiting still takes effect. The initialised
    // flag is not set on this path.
    if (failWith) {
        if (onError) onError(*failWith);
        co_return;
    }
    initialized_ = true;
    // Passes true when no readable choice is stored, meaning that the player must still be asked.
    // The flag is set first, so the callback already finds the platform initialised.
    if (onReady) onReady(!StoredChoice().has_value());
}

std::optional<std::vector<CmpServiceConsent>> ConsentPlatformSimulator::StoredChoice() {
    const std::string text = engine::Preferences::GetString(kChoiceKey);
    if (text.empty()) return std::nullopt;
    // With exceptions switched off, broken text gives a discarded value, which is not an object.
    // Damaged data therefore counts as no choice, and the player is asked again.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object()) return std::nullopt;
    // Starts from the current service list: a service missing from the stored data, or stored as
    // something other than a boolean, counts as denied, and stored ids no longer in the list are
    // dropped.
    std::vector<CmpServiceConsent> consents = Services();
    for (auto& consent : consents) {
        const auto found = stored.find(consent.templateId);
        consent.status = found != stored.end() && found->is_boolean() && found->get<bool>();
    }
    return consents;
}

void ConsentPlatformSimulator::StoreChoice(const std::vector<CmpServiceConsent>& consents) {
    // Keyed by template id rather than position, so a stored choice survives a reordering of the
    // list.
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& consent : consents) stored[consent.templateId] = consent.status;
    engine::Preferences::SetString(kChoiceKey, stored.dump());
    engine::Preferences::Save();
}

void ConsentPlatformSimulator::DenyAllForAll() {
    // A denial is stored as a choice like any other, so the next Initialize reports that no banner
    // is needed.
    StoreChoice(AllServices(false));
}

void ConsentPlatformSimulator::GetTCFData(std::function<void(const std::string&)> onData) {
    // Version, then one bit per service in list order.
    std::string bits(1, '\x02');
    // Service i sets bit i. With only the first and third services granted the mask is 1 + 4 = 5,
    // and the encoded bytes are 2 and 5.
    unsigned char mask = 0;
    // Without a stored choice everything counts as denied and the mask stays 0.
    const auto choice = StoredChoice().value_or(AllServices(false));
    // One byte holds eight services, which is what the list has now; a ninth would be left out of
    // the string.
    for (std::size_t i = 0; i < choice.size() && i < 8; ++i)
        if (choice[i].status) mask |= static_cast<unsigned char>(1u << i);
    bits.push_back(static_cast<char>(mask));
    std::string tcString = "CQ" + engine::Crypto::Base64Url(bits);
    // Posted, so the callback does not run inside this call.
    engine::MainThread::Post([onData = std::move(onData), tcString = std::move(tcString)] {
        if (onData) onData(tcString);
    });
}

void ConsentPlatformSimulator::CloseBanner() {
    if (engine::GameObject* banner = Banner()) {
        // Renamed before it is destroyed: Banner() searches by name, and a new layer is often
        // built right after this call. The old object can then not be mistaken for the new one,
        // even if it still exists for a while.
        banner->name = "ConsentBanner (closed)";
        engine::Destroy(banner);
    }
}

void ConsentPlatformSimulator::Respond(
    CmpUserInteraction interaction, std::vector<CmpServiceConsent> consents,
    const std::function<void(const CmpConsentResponse&)>& onDismiss) {
    // The banner is closed before the callback runs, so the callback may open another layer
    // without having it closed here.
    CloseBanner();
    if (onDismiss) onDismiss({interaction, std::move(consents)});
}

void ConsentPlatformSimulator::ShowFirstLayer(
    CmpLayout layout, std::function<void(const CmpConsentResponse&)> onDismiss) {
    shownLayout = layout;
    // Replaces a banner that is still open; the callback of the replaced one is not called.
    CloseBanner();
    BuildFirstLayer(std::move(onDismiss));
}

void ConsentPlatformSimulator::BuildFirstLayer(
    std::function<void(const CmpConsentResponse&)> onDismiss) {
    engine::GameObject* root = BannerRoot(kBannerName);
    engine::GameObject* panel = Panel(root, {900.0f, 700.0f}, "Your privacy choices");
    // The button handlers hold the simulator weakly, so an open banner does not keep it alive, and
    // a tap after its destruction does nothing.
    std::weak_ptr<ConsentPlatformSimulator> self = weak_from_this();
    // The two buttons are 360 wide and their positions 400 apart, which leaves a gap of 40.
    UiButton(kMoreOptionsButton, panel->transform, {-200.0f, -250.0f}, "More options")
        ->onClick.AddListener([self, onDismiss] {
            if (auto cmp = self.lock()) {
                cmp->CloseBanner();
                // Opened from here the second layer always has a close button, and closing it
                // leads back to this layer. The same onDismiss is passed on, so the answer reaches
                // the original caller.
                cmp->BuildSecondLayer(true, true, onDismiss);
            }
        });
    engine::Button* acceptAll =
        UiButton(kAcceptAllButton, panel->transform, {200.0f, -250.0f}, "Accept all");
    Host().acceptAllButton = acceptAll->gameObject;
    acceptAll->onClick.AddListener([self, onDismiss] {
        auto cmp = self.lock();
        if (!cmp) return;
        // Stored before responding, so code in onDismiss that reads the stored choice already sees
        // the new one.
        StoreChoice(AllServices(true));
        cmp->Respond(CmpUserInteraction::AcceptAll, AllServices(true), onDismiss);
    });
}

void ConsentPlatformSimulator::ShowSecondLayer(
    const CmpBannerSettings& settings, std::function<void(const CmpConsentResponse&)> onDismiss) {
    secondLayerSettings = settings;
    CloseBanner();
    // Opened directly, the settings decide about the close button, and closing reports to the
    // caller instead of returning to the first layer.
    BuildSecondLayer(settings.secondLayer.showCloseButton, false, std::move(onDismiss));
}

void ConsentPlatformSimulator::BuildSecondLayer(
    bool withClose, bool fromFirstLayer, std::function<void(const CmpConsentResponse&)> onDismiss) {
    engine::GameObject* root = BannerRoot(kBannerName);
    engine::GameObject* panel = Panel(root, {900.0f, 1400.0f}, "Privacy settings");
    // The toggles start from the stored choice, or all off if there is none.
    const std::vector<CmpServiceConsent> current = StoredChoice().value_or(AllServices(false));
    // Shared with the Save handler, which runs long after this function has returned.
    auto toggles = std::make_shared<std::vector<engine::Ref<engine::Toggle>>>();
    for (std::size_t i = 0; i < current.size(); ++i) {
        // Rows are 110 apart and 90 high, leaving gaps of 20. Row 0 is at 480 and row 7 at 480 -
        // 770 = -290, which stays clear of the Save button at -560.
        engine::GameObject* row =
            UiObject(current[i].templateId, panel->transform,
                     {0.0f, 480.0f - 110.0f * static_cast<float>(i)}, {800.0f, 90.0f});
        row->AddComponent<engine::Image>()->color = Colour("#00d0fc");
        Label(row, current[i].name, 30.0f, "#001d3b");
        auto* toggle = row->AddComponent<engine::Toggle>();
        // Sets the starting state without raising a change notification, since the player has not
        // chosen anything yet.
        toggle->SetIsOnWithoutNotify(current[i].status);
        toggles->push_back(toggle);
    }
    std::weak_ptr<ConsentPlatformSimulator> self = weak_from_this();
    UiButton(kSaveButton, panel->transform, {0.0f, -560.0f}, "Save")
        ->onClick.AddListener([self, onDismiss, toggles] {
            auto cmp = self.lock();
            if (!cmp) return;
            std::vector<CmpServiceConsent> chosen = Services();
            // Toggle i belongs to service i, because the rows were built from a list in the same
            // order. A toggle that no longer exists counts as denied.
            for (std::size_t i = 0; i < chosen.size() && i < toggles->size(); ++i)
                chosen[i].status = (*toggles)[i] && (*toggles)[i]->IsOn();
            StoreChoice(chosen);
            cmp->Respond(CmpUserInteraction::Granular, std::move(chosen), onDismiss);
        });
    // Without the close button, Save is the only button on this layer.
    if (!withClose) return;
    UiButton(kCloseButton, panel->transform, {380.0f, 640.0f}, "X")
        ->onClick.AddListener([self, onDismiss, fromFirstLayer] {
            auto cmp = self.lock();
            if (!cmp) return;
            if (fromFirstLayer) {
                // Back to the first layer: the banner still waits for a choice.
                cmp->CloseBanner();
                cmp->BuildFirstLayer(onDismiss);
                return;
            }
            // Closing stores nothing: the answer repeats the earlier choice, or all denied if
            // there is none. In that second case the next Initialize still reports that a choice
            // is needed.
            cmp->Respond(CmpUserInteraction::NoInteraction,
                         StoredChoice().value_or(AllServices(false)), onDismiss);
        });
}
