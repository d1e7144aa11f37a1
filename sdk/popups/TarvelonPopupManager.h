#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Canvas.h"
#include "sdk/popups/PopupType.h"

// The host of the SDK's popups: an overlay canvas of its own (created on
// first use, kept across scene loads, above every scene's UI) showing at most
// one popup at a time over a dark panel that blocks the game. The canvas is
// active exactly while a popup is shown. Popups are copies of templates from
// the application's resources (PopupPaths); a popup closes itself through
// CloseCurrentPopup. Failures are logged and answered with null; the game is
// then left unblocked. Main thread only.
class TarvelonPopupManager : public engine::Component {
public:
    static constexpr const char* Tag = "TarvelonPopupManager";
    static constexpr int SortingOrder = 2001;
    static constexpr float ReferenceWidth = 1170.0f;
    static constexpr float ReferenceHeight = 2532.0f;

    // A popup taller than this share of the canvas is cut to it after its first frame.
    float maxScreenHeightRatio = 0.9f;

    // The host, created (and kept across scene loads) when there is none.
    static TarvelonPopupManager& Instance();
    // The host when one exists; never creates it.
    static TarvelonPopupManager* Existing();

    // Replaces the popup on screen by a copy of the template at
    // `templatePath` and answers its component T (a BasePopup kind or
    // LoadingPopup, naming itself in T::ComponentName); null, logged, when the
    // template or the component is missing.
    template <class T>
    T* ShowPopup(const std::string& templatePath) {
        return static_cast<T*>(Show(templatePath, T::ComponentName,
                                    [](engine::GameObject& popup) -> engine::Component* {
                                        return popup.GetComponent<T>();
                                    }));
    }
    void CloseCurrentPopup();

    // The popup on screen, or null.
    engine::GameObject* CurrentPopup() const;
    // Null until the first popup was asked for.
    engine::Canvas* PopupCanvas() const { return _popupCanvas.Get(); }

    // Popups shown this run.
    static int PopupsShown() { return shownCount_; }
    // The type of the popup on screen, when it is one of the known templates.
    static std::optional<PopupType> PopupOnScreen();

    // Forgets the host and the count. For tests.
    static void ResetForTests();

    TarvelonPopupManager() = default;
    TarvelonPopupManager(const TarvelonPopupManager&) = default;

    void Awake() override;
    void OnDestroy() override;

private:
    using ComponentFinder = engine::Component* (*)(engine::GameObject&);

    engine::Component* Show(const std::string& templatePath, const char* componentName,
                            ComponentFinder find);
    engine::Canvas* GetOrCreateCanvas();
    void HideCanvas();
    engine::Routine ConstrainHeight(engine::Ref<engine::GameObject> popup);

    static inline engine::Ref<TarvelonPopupManager> _instance;
    static inline int shownCount_ = 0;

    engine::Ref<engine::Canvas> _popupCanvas;
    engine::Ref<engine::GameObject> _currentPopup;
    std::optional<PopupType> currentType_;
};
