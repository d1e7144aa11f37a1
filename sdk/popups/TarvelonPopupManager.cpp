/*
 * Puts copies of popup templates on a shared overlay canvas, one at a time. A request enters
 * through Show, which closes the old popup, copies the template, looks for the wanted component,
 * and only then records the popup, turns the canvas on and starts ConstrainHeight, which trims a
 * tall popup at the end of the frame. The canvas, the current popup and its type belong to the
 * host object, while the reference to the host and the count of popups are static. A host or popup
 * marked for destruction already counts as gone.
 */
#include "sdk/popups/TarvelonPopupManager.h"

#include <charconv>
#include <exception>
#include <string_view>

#include "platform/Resources.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "sdk/TarvelonLog.h"

namespace {

constexpr const char* kNotBlocked = "Canvas NOT activated - game flow not blocked";

// Compares text, not pointers, because `path` is a string_view. A path outside the table gives
// nullopt, yet Show still displays that popup, so an empty answer from PopupOnScreen does not
// prove that the screen is free; CurrentPopup does tell.
std::optional<PopupType> TypeOfPath(std::string_view path) {
    static constexpr std::pair<const char*, PopupType> kPaths[] = {
        {PopupPaths::ForceUpdate, PopupType::ForceUpdate},
        {PopupPaths::Blocked, PopupType::Blocked},
        {PopupPaths::Ccpa, PopupType::Ccpa},
        {PopupPaths::Gdpr, PopupType::Gdpr},
        {PopupPaths::Vppa, PopupType::Vppa},
        {PopupPaths::Tos, PopupType::Tos},
        {PopupPaths::Pin, PopupType::Pin},
        {PopupPaths::Loading, PopupType::Loading},
        {PopupPaths::Error, PopupType::Error},
        {PopupPaths::NetworkOffline, PopupType::NetworkOffline},
        {PopupPaths::Alert, PopupType::Alert},
        {PopupPaths::Collectibles, PopupType::Collectibles},
        {PopupPaths::Settings, PopupType::Settings},
        {PopupPaths::InGameSettings, PopupType::InGameSettings},
        {PopupPaths::Social, PopupType::Social},
    };
    for (const auto& [p, type] : kPaths)
        if (path == p) return type;
    return std::nullopt;
}

// The shortest text that reads back as the same float ("2278.8").
std::string FormatFloat(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

// A reference can still resolve after Destroy was requested, so both a null object and a pending
// destruction are tested.
bool Gone(const engine::Ref<engine::GameObject>& ref) {
    const engine::GameObject* go = ref.Get();
    return !go || go->IsDestroyRequested();
}

}  // namespace

TarvelonPopupManager& TarvelonPopupManager::Instance() {
    if (TarvelonPopupManager* host = Existing()) return *host;
    engine::GameObject* go = engine::GameObject::Create("TarvelonPopupManager");
    engine::DontDestroyOnLoad(go);
    TarvelonPopupManager* host = go->AddComponent<TarvelonPopupManager>();
    // Makes the registration hold whether or not Awake has run by this point.
    _instance = host;
    return *host;
}

// A host that is on its way out is answered as null, so Instance then builds a replacement instead
// of handing out a dying one.
TarvelonPopupManager* TarvelonPopupManager::Existing() {
    TarvelonPopupManager* host = _instance.Get();
    return host && !host->IsDestroyRequested() ? host : nullptr;
}

std::optional<PopupType> TarvelonPopupManager::PopupOnScreen() {
    const TarvelonPopupManager* host = Existing();
    if (!host || !host->CurrentPopup()) return std::nullopt;
    return host->currentType_;
}

// The host object is only forgotten, not destroyed; the next Instance call creates another.
void TarvelonPopupManager::ResetForTests() {
    _instance.Reset();
    shownCount_ = 0;
}

void TarvelonPopupManager::Awake() {
    // The first live host wins: a second one that wakes later leaves the registration alone.
    if (!Existing()) _instance = this;
}

void TarvelonPopupManager::OnDestroy() {
    // A replacement may have registered before the old host is finally destroyed, so a host clears
    // the reference only when it still points to itself.
    if (_instance.Get() == this) _instance.Reset();
}

engine::GameObject* TarvelonPopupManager::CurrentPopup() const {
    return Gone(_currentPopup) ? nullptr : _currentPopup.Get();
}

// `find` is the typed lookup made by ShowPopup, which lets this one untemplated body serve each
// component type. ShowPopup casts the result back to T, so `find` must return a T or null.
engine::Component* TarvelonPopupManager::Show(const std::string& templatePath,
                                              const char* componentName, ComponentFinder find) {
    // Closing comes first and also hides the canvas, so a request that fails below still removes
    // the previous popup and leaves the game unblocked.
    CloseCurrentPopup();
    engine::Canvas* canvas = GetOrCreateCanvas();
    const engine::GameObject* original = engine::Resources::Load(templatePath);
    if (!original) {
        TarvelonLog::LogError(Tag, "Failed to load popup template at path: " + templatePath);
        TarvelonLog::LogError(Tag,
                              "The template is expected in the application's resources at "
                              "Resources/" +
                                  templatePath);
        TarvelonLog::LogError(Tag, kNotBlocked);
        return nullptr;
    }
    // Declared outside the try block so that the handler can destroy a half-built copy.
    engine::Ref<engine::GameObject> instance;
    try {
        instance = engine::Instantiate(original, canvas->transform);
        instance->SetActive(true);
        engine::Component* component = find(*instance);
        if (!component) {
            TarvelonLog::LogError(Tag, std::string("Component ") + componentName +
                                           " not found on popup template: " + templatePath);
            TarvelonLog::LogError(Tag, kNotBlocked);
            engine::Destroy(instance.Get());
            return nullptr;
        }
        // Recorded before ConstrainHeight starts, since that routine gives up on a popup that is
        // not the current one.
        _currentPopup = instance;
        currentType_ = TypeOfPath(templatePath);
        canvas->gameObject->SetActive(true);
        StartCoroutine(ConstrainHeight(instance));
        ++shownCount_;
        TarvelonLog::Log(Tag, "✓ Popup shown: " + templatePath);
        return component;
    } catch (const std::exception& e) {
        TarvelonLog::LogError(Tag, std::string("Exception creating popup: ") + e.what());
        TarvelonLog::LogError(Tag, "Stack trace: not available");
        TarvelonLog::LogError(Tag, kNotBlocked);
        // The reference is still null if Instantiate itself threw. The fields and the canvas are
        // reset as well, because the failure may come after they were set.
        if (engine::GameObject* go = instance.Get()) engine::Destroy(go);
        _currentPopup.Reset();
        currentType_.reset();
        HideCanvas();
        return nullptr;
    }
}

// Can be called with nothing on screen: the state is cleared and the canvas hidden even when the
// popup was already destroyed elsewhere.
void TarvelonPopupManager::CloseCurrentPopup() {
    if (engine::GameObject* popup = CurrentPopup()) {
        TarvelonLog::Log(Tag, "Closing popup");
        // Off at once, so it neither shows nor catches taps until it is freed.
        popup->SetActive(false);
        engine::Destroy(popup);
    }
    _currentPopup.Reset();
    currentType_.reset();
    HideCanvas();
}

void TarvelonPopupManager::HideCanvas() {
    if (engine::Canvas* canvas = _popupCanvas.Get()) canvas->gameObject->SetActive(false);
}

engine::Canvas* TarvelonPopupManager::GetOrCreateCanvas() {
    // The canvas is hidden between popups, not destroyed, so later calls normally end here.
    if (engine::Canvas* existing = _popupCanvas.Get()) return existing;
    // The engine's event system is static and always present: nothing to create.
    engine::GameObject* go = engine::GameObject::Create("TarvelonPopupCanvas", transform);
    engine::DontDestroyOnLoad(go);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::Mode::ScreenSpaceOverlay);
    canvas->sortingOrder = SortingOrder;
    canvas->pixelPerfect = true;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {ReferenceWidth, ReferenceHeight};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0.5f;
    scaler->Refresh();

    // Created before a popup is parented to the canvas, so the panel is an earlier child than the
    // popups shown over it.
    engine::GameObject* blocker = engine::GameObject::Create("BlockingBackground", go->transform);
    engine::RectTransform* rt = engine::EnsureRectTransform(blocker);
    // Anchors at opposite corners with a zero size delta stretch the panel over the whole canvas
    // at any resolution.
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    auto* image = blocker->AddComponent<engine::Image>();
    image->color = {0.0f, 0.0f, 0.0f, 0.7f};
    image->raycastTarget = true;
    TarvelonLog::Log(Tag, "Created blocking background");

    // Starts inactive because the panel would block the game; Show turns the canvas on once a
    // popup is ready.
    go->SetActive(false);
    _popupCanvas = canvas;
    TarvelonLog::Log(Tag, "Created popup canvas");
    return canvas;
}

// Takes the reference by value: the routine outlives the call in Show, and a reference parameter
// could dangle after the wait.
engine::Routine TarvelonPopupManager::ConstrainHeight(engine::Ref<engine::GameObject> popup) {
    // Gives the caller the rest of the frame to fill the popup that Show returned, so the height
    // measured includes that content.
    co_await engine::WaitForEndOfFrame();
    // Only the host closes popups, so one that is no longer current is on its
    // way out even while the engine still holds it.
    if (Gone(popup) || _currentPopup.Get() != popup.Get()) {
        TarvelonLog::Log(Tag, "Popup was destroyed before constraints could be applied");
        co_return;
    }
    auto* rt = popup->GetComponent<engine::RectTransform>();
    if (!rt) {
        TarvelonLog::Log(Tag, "Popup has no RectTransform");
        co_return;
    }
    engine::Canvas* canvas = _popupCanvas.Get();
    if (!canvas) co_return;
    // Brings the layout up to date before the sizes below are read.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->GetRectTransform());
    const float canvasHeight = canvas->Size().y;
    const float allowed = canvasHeight * maxScreenHeightRatio;
    const float height = rt->Size().y;
    TarvelonLog::Log(Tag, "Popup height: " + FormatFloat(height) +
                              ", Max allowed: " + FormatFloat(allowed) +
                              ", Canvas height: " + FormatFloat(canvasHeight));
    // With a canvas 2532 high and a ratio of 0.9 the limit is 2278.8: a popup of 2400 is cut to
    // 2278.8, one of 2000 is left alone. A height equal to the limit also stays.
    if (!(height > allowed)) co_return;
    TarvelonLog::Log(Tag, "Popup exceeds max height - constraining");
    // A fitter still driving the height would set it back to the content's height on a later
    // layout pass, so it is released before the size is set.
    if (auto* fitter = popup->GetComponent<engine::ContentSizeFitter>();
        fitter && fitter->verticalFit != engine::ContentSizeFitter::FitMode::Unconstrained) {
        TarvelonLog::Log(Tag, "Disabling ContentSizeFitter vertical fit");
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
    }
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, allowed);
}
