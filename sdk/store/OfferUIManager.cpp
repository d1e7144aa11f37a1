/*
 * Turns the current offer's layout records into a live canvas and takes it down again. ShowOffer
 * runs on the fetched event, lets Build create the canvas, the container and the components, and
 * announces the offer only once that has succeeded. An exception anywhere in Build is logged,
 * reported as an event and followed by destroying the partial canvas. canvas_ doubles as the
 * "shown" flag, so it is cleared both on failure and in Dismiss. Build also fills purchaseButtons_
 * and pricedNames_, which the click handler and the offer events read later.
 */
#include "sdk/store/OfferUIManager.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/ColorUtility.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sdk/Params.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/store/OfferAssetManager.h"

namespace {

constexpr const char* kTag = "OFFERUI";

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length: 0xC3 is 11000011, so >> 5
        // leaves 6 and the length is 2. Zero marks a byte that cannot start a sequence, such as a
        // stray continuation byte.
        const int length = byte < 0x80           ? 1
                           : (byte >> 5) == 0x6  ? 2
                           : (byte >> 4) == 0xE  ? 3
                           : (byte >> 3) == 0x1E ? 4
                                                 : 0;
        // This also catches a sequence cut off by the end of the text, before its missing bytes
        // are read. Only one byte is skipped, so decoding resumes at the very next one.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            points.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for length 2, 0x0F for 3, 0x07 for 4. For
        // the bytes C3 A9 this gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// Splits at each single blank and keeps empty parts, so two blanks in a row yield an empty part
// between them and an empty text yields one empty part. PriceText depends on this exact count.
std::vector<std::string> SplitBlanks(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(' ', start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, because it would match at every position and the
// loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// JUSTIFY counts as LEFT. An unknown horizontal value gives TopLeft whatever the vertical one
// says, while an unknown vertical value only falls back to the upper row. "RIGHT" with "CENTER"
// picks table[1][2], which is Right.
engine::Text::Alignment AlignmentOf(const std::string& horizontal, const std::string& vertical) {
    using A = engine::Text::Alignment;
    // Rows: upper, middle, lower; columns: left, centre, right.
    static constexpr A table[3][3] = {{A::TopLeft, A::Top, A::TopRight},
                                      {A::Left, A::Center, A::Right},
                                      {A::BottomLeft, A::Bottom, A::BottomRight}};
    int column = 0;
    int row = 0;
    if (horizontal == "CENTER")
        column = 1;
    else if (horizontal == "RIGHT")
        column = 2;
    else if (horizontal != "LEFT" && horizontal != "JUSTIFY")
        return A::TopLeft;
    if (vertical == "CENTER")
        row = 1;
    else if (vertical == "BOTTOM")
        row = 2;
    return table[row][column];
}

}  // namespace

void OfferUIManager::OnEnable() {
    fetchedHandle_ = TarvelonCore::onOfferUIFetched.Subscribe(this, [this] { ShowOffer(); });
    dismissHandle_ = Tarvelon::OnDismissOfferUI.Subscribe(this, [this] { Dismiss(); });
}

void OfferUIManager::OnDisable() {
    TarvelonCore::onOfferUIFetched.Unsubscribe(fetchedHandle_);
    Tarvelon::OnDismissOfferUI.Unsubscribe(dismissHandle_);
}

void OfferUIManager::ShowOffer() {
    // An offer fetched while one is on screen is dropped with a log line; it neither replaces the
    // shown one nor waits for it.
    if (canvas_) {
        TarvelonLog::Log(kTag, "There is already a shown offer!");
        return;
    }
    const std::optional<OfferData>& offer = OfferAssetManager::GetInstance().currentOffer;
    if (!offer) return;
    const std::string& triggerPoint = OfferAssetManager::GetInstance().offerMetaData.triggerPoint;
    try {
        Build(*offer);
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag, "UI Couldn't be shown in trigger point: " + triggerPoint +
                                        " Reason: " + e.what());
        Tarvelon::Event("offerui_not_shown", -1,
                        Params::New().Set("error", e.what()).Set("trigger_point", triggerPoint));
        // Build can throw before it has created a canvas, hence the null check. Otherwise
        // destroying the root object takes the half-built children with it, and clearing the
        // references lets the next offer pass the guard at the top.
        if (engine::Canvas* canvas = canvas_.Get()) engine::Destroy(canvas->gameObject);
        canvas_ = nullptr;
        container_ = nullptr;
        return;
    }
    // Both announcements come after Build, because PricedNames reads the list that AddText fills.
    Tarvelon::TriggerOfferShown(*offer);
    Tarvelon::OfferShownEvent(offer->Segment, PricedNames(), offer->OfferName, triggerPoint);
}

void OfferUIManager::Build(const OfferData& offer) {
    // Dismiss leaves these lists as they are, so entries of an earlier offer or of a failed build
    // are dropped here.
    purchaseButtons_.clear();
    pricedNames_.clear();
    containerSize_ = offer.OfferUIData.container;
    // Checked before any object exists. The width is a divisor in the background's scale below, so
    // zero must not get past this point.
    if (containerSize_.width <= 0.0f || containerSize_.height <= 0.0f)
        throw std::runtime_error("Container has no size.");

    engine::GameObject* root = engine::GameObject::Create(CanvasName);
    auto* canvas = root->AddComponent<engine::Canvas>();
    // Stored before the rest is built, so that ShowOffer's handler can find and destroy the canvas
    // if a later step throws.
    canvas_ = canvas;
    canvas->SetRenderMode(engine::Canvas::Mode::ScreenSpaceOverlay);
    canvas->sortingOrder = SortingOrder;
    canvas->pixelPerfect = true;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    scaler->referenceResolution = {containerSize_.width, containerSize_.height};
    scaler->Refresh();

    engine::GameObject* blocking = engine::GameObject::Create("BlockingPanel", root->transform);
    engine::RectTransform* blockingRect = engine::EnsureRectTransform(blocking);
    // Anchors in opposite corners with a zero size delta stretch the dark panel over the whole
    // canvas at any resolution.
    blockingRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    blockingRect->SetSizeDelta({0.0f, 0.0f});
    blocking->AddComponent<engine::Image>()->color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};

    engine::GameObject* container = engine::GameObject::Create("UIContainer", root->transform);
    container_ = container;
    engine::RectTransform* containerRect = engine::EnsureRectTransform(container);
    containerRect->SetSizeDelta({containerSize_.width, containerSize_.height});

    // Components are created in list order and unknown types are passed over. One that throws ends
    // the whole build, so an offer is never announced with parts missing because of an error.
    for (const ComponentData& component : offer.OfferUIData.components) {
        if (component.type == "image") {
            AddImage(component, false);
            if (component.name.find("background") != std::string::npos) {
                // The background spans the screen's width; the rest follows it.
                const float scale = canvas->Size().x / containerSize_.width;
                // The scale sits on the shared container, so it covers components created before
                // and after the background alike. With a canvas 1200 wide and a container 1000
                // wide it is 1.2, applied to both axes to keep the proportions.
                container->transform->SetLocalScale({scale, scale, 1.0f});
            }
        } else if (component.type == "button") {
            AddImage(component, true);
        } else if (component.type == "text") {
            AddText(component, offer);
        }
    }
}

engine::RectTransform* OfferUIManager::Place(engine::GameObject* object,
                                             const ComponentData& component) const {
    engine::RectTransform* rect = engine::EnsureRectTransform(object);
    // Layout positions count from the container's top left corner with y growing downwards, hence
    // the top left anchor and the negated y. The pivot is the centre, so half the size is added
    // and rotation turns about the middle. A component at (100, 40) sized 200 by 60 lands at (200,
    // -70).
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({component.width, component.height});
    rect->SetAnchoredPosition(
        {component.x + component.width * 0.5f, -(component.y + component.height * 0.5f)});
    if (component.rotation != 0.0f)
        object->transform->SetLocalEulerAngles({0.0f, 0.0f, component.rotation});
    return rect;
}

void OfferUIManager::AddImage(const ComponentData& component, bool asButton) {
    const std::string file = Utils::GetFileNameFromUrl(component.url);
    // Images are taken from local storage only. A missing file gives up the whole offer instead of
    // showing it with a gap.
    if (!Utils::IsFileExistsInSubdirectory(file))
        throw std::runtime_error("Image is not cached: " + component.url);
    engine::GameObject* object = engine::GameObject::Create(
        asButton ? "DynamicButton" : "DynamicImage", container_->transform);
    Place(object, component);
    auto* image = object->AddComponent<engine::Image>();
    image->sprite = std::string(Utils::SubdirectoryName) + "/" + file;
    if (!asButton) {
        image->raycastTarget = false;
        return;
    }
    auto* button = object->AddComponent<engine::Button>();
    // The click listener captures this copy, since it runs long after the reference to the
    // component was passed in.
    const std::string name = component.name;
    if (component.action == "close") {
        button->onClick.AddListener(this, [this] { Close(); });
    } else if (component.action == "purchase") {
        button->onClick.AddListener(this, [this, name] { Purchase(name); });
        // Only purchase buttons are listed, so Purchase leaves the close button usable. A button
        // with any other action gets no listener.
        purchaseButtons_.push_back(button);
    }
}

void OfferUIManager::AddText(const ComponentData& component, const OfferData& offer) {
    const std::string key = offer.OfferName + "_" + component.name;
    const OfferAssetManager& assets = OfferAssetManager::GetInstance();
    std::optional<std::string> text = assets.TemplateField(offer.OfferName, component.name);
    if (!text) throw std::runtime_error("Dynamic field is missing: " + key);
    // DefaultFont steps in when the component names no font or when no character list exists for
    // the one it names. PriceText needs that list to decide how a price can be written.
    const std::string font =
        component.font_post_script_name.empty() ||
                !engine::Resources::LoadText(FontFolder + component.font_post_script_name)
            ? DefaultFont
            : component.font_post_script_name;
    if (text->find("@price") != std::string::npos) {
        // The option is looked up by the component's own name, so a text with "@price" and its
        // purchase option must share that name.
        const PurchaseOption* option = assets.FindPurchaseOption(component.name);
        if (!option) throw std::runtime_error(component.name + " has no purchase option.");
        ReplaceAll(*text, "@price", PriceText(*option, font));
        pricedNames_.push_back(component.name);
    }
    // Templates carry a line break as a backslash followed by n. It has to become a real break
    // before the size is fitted below, because breaks change the height.
    ReplaceAll(*text, "\\n", "\n");

    engine::GameObject* object = engine::GameObject::Create("DynamicText", container_->transform);
    engine::RectTransform* rect = Place(object, component);
    auto* label = object->AddComponent<engine::Text>();
    label->text = *text;
    label->raycastTarget = false;
    label->alignment = AlignmentOf(component.text_align_horizontal, component.text_align_vertical);
    // A colour that cannot be parsed leaves the label's own colour in place, and likewise no
    // outline is set without a valid stroke.
    if (auto fill = engine::ColorUtility::ParseHtmlString(component.fill)) label->color = *fill;
    if (auto stroke = engine::ColorUtility::ParseHtmlString(component.stroke)) {
        label->outlineColor = engine::Color32::FromColor(*stroke);
        label->outlineWidth = component.stroke_weight;
    }
    // The largest size up to the given one at which the text fits its rectangle.
    const engine::Vector2 size = rect->Size();
    float fontSize = static_cast<float>(std::max(component.font_size, 1));
    label->fontSize = fontSize;
    // Each size is written to the label first, because the height is measured from the label. From
    // 40 the loop tries 39, 38 and so on, and it stops at 1 even if the text is still too tall.
    while (fontSize > 1.0f && label->PreferredHeight(size.x) > size.y) {
        fontSize -= 1.0f;
        label->fontSize = fontSize;
    }
}

std::string OfferUIManager::PriceText(const PurchaseOption& option, const std::string& font) {
    switch (option.typeEnum()) {
        case PurchaseType::iap: {
            const auto& cache = OfferAssetManager::GetInstance().localPricingCache;
            const auto cached = cache.find(option.value);
            if (cached == cache.end())
                throw std::runtime_error(option.name + " has no local pricing.");
            // The cached text must be exactly three parts separated by single blanks. For "€4.99
            // 4.99 EUR" the first part is shown if the font has the euro sign, otherwise the other
            // two as "4.99 EUR". A price with a blank inside it gives more parts and throws.
            const std::vector<std::string> parts = SplitBlanks(cached->second);
            if (parts.size() != 3)
                throw std::runtime_error("Unexpected priceDetails format: " + cached->second);
            return FontHasCharacters(font, parts[0]) ? parts[0] : parts[1] + " " + parts[2];
        }
        case PurchaseType::hard_currency: {
            const auto cost = option.CurrencyCost();
            if (!cost) throw std::runtime_error(option.name + " has no cost.");
            return std::to_string(*cost);
        }
        case PurchaseType::rewarded: {
            const auto count = option.RewardedAdCount();
            if (!count) throw std::runtime_error(option.name + " has no RewardedAdCount.");
            return std::to_string(*count);
        }
        default:
            throw std::runtime_error("Purchase option type is undefined: " + option.type);
    }
}

bool OfferUIManager::FontHasCharacters(const std::string& font, const std::string& text) {
    std::optional<std::string> characters = engine::Resources::LoadText(FontFolder + font);
    // The default font works without a character list of its own; any other font without one
    // counts as having no characters.
    if (!characters && font == DefaultFont) {
        // The built-in font covers printable ASCII.
        characters.emplace();
        for (char c = ' '; c <= '~'; ++c) characters->push_back(c);
    }
    if (!characters) return false;
    // Both sides are compared as code points, not bytes, so a multi-byte sign such as "€" has to
    // match as a whole. An empty text passes with any list that loads.
    const std::vector<char32_t> known = CodePoints(*characters);
    const std::set<char32_t> set(known.begin(), known.end());
    for (char32_t point : CodePoints(text))
        if (!set.count(point)) return false;
    return true;
}

std::string OfferUIManager::PricedNames() const {
    std::string names;
    for (const std::string& name : pricedNames_) names += (names.empty() ? "" : ", ") + name;
    return names;
}

void OfferUIManager::Purchase(const std::string& componentName) {
    // Disabled before the request goes out, so a second click cannot ask for another purchase. The
    // screen itself stays up until Dismiss runs.
    for (const auto& button : purchaseButtons_)
        if (button) button->interactable = false;
    const PurchaseOption* option =
        OfferAssetManager::GetInstance().FindPurchaseOption(componentName);
    if (!option) {
        TarvelonLog::LogError(kTag, "No purchase option named " + componentName);
        return;
    }
    Tarvelon::TriggerOfferPurchaseRequested(*option);
}

// The player's own way out: the dismissal is triggered first, while the canvas still exists, and
// Dismiss then does the teardown. The OnDismissOfferUI event calls Dismiss directly and skips this
// trigger.
void OfferUIManager::Close() {
    Tarvelon::TriggerOfferDismissed();
    Dismiss();
}

void OfferUIManager::Dismiss() {
    engine::Canvas* canvas = canvas_.Get();
    if (!canvas) {
        TarvelonLog::LogError(kTag, "No canvas to destroy.");
        return;
    }
    const OfferAssetManager& assets = OfferAssetManager::GetInstance();
    // Sent before the canvas goes. The current offer may already have been cleared by then, in
    // which case segment and name are sent as empty texts.
    Tarvelon::OfferClosedEvent("dismissed", PricedNames(),
                               assets.currentOffer ? assets.currentOffer->Segment : "",
                               assets.currentOffer ? assets.currentOffer->OfferName : "",
                               assets.offerMetaData.triggerPoint);
    engine::Destroy(canvas->gameObject);
    canvas_ = nullptr;
    container_ = nullptr;
}
