#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "sdk/store/OfferRecords.h"

// Builds the offer screen from the server's layout when an offer is fetched
// and takes it down on dismissal. One offer at a time. A component of the
// SDK core's object; main thread.
class OfferUIManager : public engine::Component {
public:
    static constexpr const char* CanvasName = "DynamicCanvas";
    static constexpr int SortingOrder = 1000;
    static constexpr const char* DefaultFont = "BALOO2 TARVELON";
    // Fonts are text resources under this folder listing their characters.
    static constexpr const char* FontFolder = "Fonts/";

    void OnEnable() override;
    void OnDisable() override;

    // The offer's screen, from the asset manager's current offer.
    void ShowOffer();
    void Dismiss();
    bool IsShown() const { return static_cast<bool>(canvas_); }
    engine::Canvas* OfferCanvas() const { return canvas_.Get(); }

    // The text shown for "@price" of `option`; throws with the reason.
    static std::string PriceText(const PurchaseOption& option, const std::string& font);
    // Whether the font resource has every character of `text` (UTF-8).
    static bool FontHasCharacters(const std::string& font, const std::string& text);

private:
    void Build(const OfferData& offer);
    void AddImage(const ComponentData& component, bool asButton);
    void AddText(const ComponentData& component, const OfferData& offer);
    // The priced texts' names joined with ", ", as the offer events carry them.
    std::string PricedNames() const;
    void Purchase(const std::string& componentName);
    void Close();
    engine::RectTransform* Place(engine::GameObject* object, const ComponentData& component) const;

    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::GameObject> container_;
    std::vector<engine::Ref<engine::Button>> purchaseButtons_;
    std::vector<std::string> pricedNames_;
    ContainerData containerSize_;
    engine::EventHandle fetchedHandle_;
    engine::EventHandle dismissHandle_;
};
