/*
 * Runs the live ops adapter against a scripted local server, from the fetch of offer assets to a
 * built offer screen and its button clicks. LiveOpsFixture routes the images, records the
 * listener's calls and opens the SDK with the feature on or off; OfferScreenTest adds an asset
 * list, a price and an offer answer. Server answers and cache files have to be in place before
 * Open, because the assets are requested while it runs. Offers are asked for afterwards, and the
 * screen is checked through the canvas, the listener and the reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/Utils.h"
#include "sdk/adapters/TarvelonAdapterLoads.h"
#include "sdk/events/MetaDataUtils.h"
#include "sdk/store/OfferAssetManager.h"
#include "sdk/store/OfferUIManager.h"
#include "sdk/store/TarvelonLiveOpsManager.h"

namespace sdktest {
namespace {

using nlohmann::json;

// The offer screen test takes the first request to kOffers as the offer request, although kAssets,
// asked earlier, begins with the same text; the lookup therefore has to match whole paths.
constexpr const char* kAssets = "/api/v2/offers/assets";
constexpr const char* kOffers = "/api/v2/offers";

// The smallest body a texture download accepts: a PNG header of 2 × 2.
std::string TinyPng() {
    // The length is given because the bytes contain zeros; built from the bare literal, the string
    // would stop after 8 bytes.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 29);
}

struct RecordingListener : ITarvelonOfferListener {
    void OnLiveOpsReady(bool assets, bool products) override {
        ready.push_back({assets, products});
    }
    void OnOfferShown(const OfferData& offer) override { shown.push_back(offer.OfferName); }
    void OnOfferPurchaseRequested(const PurchaseOption& option) override {
        purchases.push_back(option.name);
    }
    void OnOfferDismissed() override { ++dismissed; }
    std::vector<std::pair<bool, bool>> ready;
    std::vector<std::string> shown, purchases;
    int dismissed = 0;
};

class LiveOpsFixture : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        TarvelonSettings settings = SettingsFor(backend.server.BaseUrl());
        settings.liveOpsRoot = backend.server.BaseUrl();
        TarvelonSettings::Set(settings);
        backend.server.Route("GET", "/img/bg.png",
                             test::ScriptedResponse::Ok(TinyPng(), "image/png"));
        backend.server.Route("GET", "/img/buy.png",
                             test::ScriptedResponse::Ok(TinyPng(), "image/png"));
        listener = std::make_shared<RecordingListener>();
        Tarvelon::SetOfferListener(listener);
        bridge = std::make_shared<FakeAndroidBridge>();
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
    }

    // Takes the SDK to its ready state with the feature on or off. A failed ASSERT in here returns
    // from this helper, not from its caller.
    void Open(bool liveOpsOn) {
        // Keys and values of the config are paired by position: the first switches live ops, the
        // second turns logging on.
        backend.Route(
            TarvelonConstants::OPEN,
            test::ScriptedResponse::Ok(json{
                {"user_id", "u"},
                {"remote_config_json",
                 ConfigText("t", {"live_ops_tool_enabled", SdkRemoteKeys::LogsEnabled.key},
                            {liveOpsOn ? "true" : "false",
                             "true"})}}.dump()));
        LoadFirstScene();
        TarvelonLiveOpsLoad::OnAfterSceneLoad();  // the loader's hook, as the game's scene runs it
        ASSERT_TRUE(StepUntil(SdkReady));
        // Being ready is not enough: waiting until nothing is in flight lets the requests made at
        // start time finish, so tests can count them or show that there were none.
        ASSERT_TRUE(StepUntil([] { return engine::WebRequest::InFlight() == 0; }));
    }

    std::string Image(const char* path) const { return backend.server.Url(path); }
    std::filesystem::path Cache() const { return std::filesystem::path(dir) / "OfferAssets"; }
    // With the error code overload, a folder that does not exist yields an empty set instead of an
    // exception.
    std::set<std::string> CachedFiles() const {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Cache(), ec))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Null if the core holds no live ops adapter or one of another type. The core itself must
    // exist, so call it after Open.
    static TarvelonLiveOpsManager* Adapter() {
        return dynamic_cast<TarvelonLiveOpsManager*>(
            TarvelonCore::Instance()->liveOpsAdapter.get());
    }

    std::shared_ptr<RecordingListener> listener;
    std::shared_ptr<FakeAndroidBridge> bridge;
};

class TarvelonLiveOpsManagerTest : public LiveOpsFixture {};

TEST_F(TarvelonLiveOpsManagerTest, SwitchedOffAsksNothing) {
    Open(false);
    ASSERT_NE(Adapter(), nullptr) << "registered by its loader";
    EXPECT_TRUE(backend.RequestsTo(kAssets).empty());
    EXPECT_FALSE(Adapter()->isOfferAssetsReady);
    EXPECT_TRUE(listener->ready.empty());
    // No step is taken between the call and the check, so the null answer has to come before
    // IsOfferEligibleToShow returns.
    bool answered = false;
    Tarvelon::IsOfferEligibleToShow(OfferMetaData::Builder().SetTriggerPoint("shop").Build(),
                                    [&](const OfferData* offer) {
                                        answered = true;
                                        EXPECT_EQ(offer, nullptr);
                                    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(backend.RequestsTo(kOffers).empty());
}

TEST_F(TarvelonLiveOpsManagerTest, CachedImagesAreSkippedAndStaleFilesPruned) {
    // The cache is filled before Open: one file under the name derived from its URL, which must
    // not be fetched again, and one that no URL in the answer maps to, which must go.
    std::filesystem::create_directories(Cache());
    std::ofstream(Cache() / Utils::GetFileNameFromUrl(Image("/img/bg.png"))) << TinyPng();
    std::ofstream(Cache() / "stale") << "old";
    backend.Route(kAssets, test::ScriptedResponse::Ok(
                               json{{"image_urls", {Image("/img/bg.png"), Image("/img/buy.png")}},
                                    {"anim_urls", json::array()},
                                    {"purchase_options",
                                     {{{"name", "buy"}, {"type", "IAP"}, {"value", "gems"}},
                                      {{"name", "odd"}, {"type", "barter"}, {"value", "1"}}}}}
                                   .dump()));
    engine::LogCapture log;
    Open(true);
    ASSERT_TRUE(StepUntil([] { return Adapter()->isOfferAssetsReady; }));
    EXPECT_TRUE(backend.RequestsTo("/img/bg.png").empty()) << "already cached";
    EXPECT_EQ(backend.RequestsTo("/img/buy.png").size(), 1u);
    EXPECT_EQ(CachedFiles(),
              (std::set<std::string>{Utils::GetFileNameFromUrl(Image("/img/bg.png")),
                                     Utils::GetFileNameFromUrl(Image("/img/buy.png"))}));
    EXPECT_EQ(OfferAssetManager::GetInstance().offerUrls.size(), 2u);
    EXPECT_TRUE(log.Contains("Purchase option type not defined."));
    EXPECT_TRUE(log.Contains("Offer assets ready."));
    ASSERT_FALSE(listener->ready.empty());
    EXPECT_EQ(listener->ready.back(), std::make_pair(true, true));
    EXPECT_EQ(RecordOf(backend.RequestsTo(kAssets).at(0)).at("user_id"), "u");
}

TEST_F(TarvelonLiveOpsManagerTest, FourPartPricesAreStoredAndOthersSkipped) {
    Open(false);
    // Entries are split at semicolons and their parts at colons. Of the four entries, gems has 4
    // parts and is kept, bad has 3, the next is empty and coins has 5. The three parts after the
    // key are stored joined by blanks.
    ASSERT_TRUE(FakeAndroidBridge::Deliver("ReceiveLocalizedPrice",
                                           "gems:€4.99:EUR:4.99;bad:1:2;;coins:$0.99:USD:0.99:x"));
    const auto& cache = OfferAssetManager::GetInstance().localPricingCache;
    EXPECT_EQ(cache, (std::map<std::string, std::string>{{"gems", "€4.99 EUR 4.99"}}));
    EXPECT_TRUE(Adapter()->isOfferProductsReady);
    // Prices are taken in with the feature off too: products become ready while the assets stay
    // unready.
    EXPECT_EQ(listener->ready.back(), std::make_pair(false, true));
}

TEST_F(TarvelonLiveOpsManagerTest, PriceTextFollowsTheOptionAndTheFont) {
    // The text lists the characters the font has; the euro sign in it decides which half of the
    // stored price is shown.
    engine::Resources::AddText("Fonts/Euro Sans", "€0123456789.");
    OfferAssetManager::GetInstance().localPricingCache = {{"gems", "€4.99 EUR 4.99"},
                                                          {"odd", "4.99EUR"}};
    // A stored price has three parts: the display form, the currency code and the amount. A font
    // with the sign gives the first, €4.99, and the other fonts give the last two, EUR 4.99. For
    // hard currency and rewarded options the value itself is the text.
    const struct {
        const char* name;
        PurchaseOption option;
        const char* font;
        const char* text;  // or the error
    } cases[] = {
        {"iap, font has the sign", {"buy", {}, "iap", "gems"}, "Euro Sans", "€4.99"},
        {"iap, default font", {"buy", {}, "iap", "gems"}, OfferUIManager::DefaultFont, "EUR 4.99"},
        {"iap, unknown font", {"buy", {}, "iap", "gems"}, "Missing", "EUR 4.99"},
        {"hard currency", {"gold", {}, "hard_currency", "250"}, "x", "250"},
        {"rewarded", {"ads", {}, "rewarded", "3"}, "x", "3"},
        {"no price", {"buy", {}, "iap", "none"}, "x", "buy has no local pricing."},
        {"odd price", {"buy", {}, "iap", "odd"}, "x", "Unexpected priceDetails format: 4.99EUR"},
        {"no cost", {"gold", {}, "hard_currency", "lots"}, "x", "gold has no cost."},
        {"no count", {"ads", {}, "rewarded", ""}, "x", "ads has no RewardedAdCount."},
        {"unknown", {"x", {}, "barter", "1"}, "x", "Purchase option type is undefined: barter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        // PriceText throws for an option it cannot price; the message lands in the same variable,
        // so a row can name either outcome.
        try {
            text = OfferUIManager::PriceText(c.option, c.font);
        } catch (const std::exception& e) {
            text = e.what();
        }
        EXPECT_EQ(text, c.text);
    }
}

// An offer of one background, a purchase and a close button and a priced text.
class OfferScreenTest : public LiveOpsFixture {
protected:
    void SetUp() override {
        LiveOpsFixture::SetUp();
        backend.Route(
            kAssets,
            test::ScriptedResponse::Ok(
                json{{"image_urls", {Image("/img/bg.png"), Image("/img/buy.png")}},
                     {"purchase_options", {{{"name", "buy"}, {"type", "iap"}, {"value", "gems"}}}}}
                    .dump()));
        Open(true);
        ASSERT_TRUE(StepUntil([] { return Adapter()->isOfferAssetsReady; }));
        // The offer text needs a price for gems, so it is handed in before a test asks for an
        // offer.
        Adapter()->ReceiveLocalizedPrice("gems:€4.99:EUR:4.99");
    }

    // Builds the server's answer to an offer request. The text component is named buy, so passing
    // buy gives it a matching template field, while another name leaves it without one and makes
    // the building fail.
    json OfferAnswer(const std::string& field) const {
        const auto image = [](const std::string& name, const std::string& url,
                              json extra = json::object()) {
            json c = {{"type", "image"}, {"name", name}, {"url", url},   {"x", 0},
                      {"y", 0},          {"width", 100}, {"height", 100}};
            c.update(extra);
            return c;
        };
        // The field value holds a backslash and an n as two characters; the screen is expected to
        // show a real line break there and the price in place of @price.
        return {
            {"show", true},
            {"offer_name", "sale"},
            {"segment", "whales"},
            {"template",
             {{"container", {{"width", 1000}, {"height", 1600}}},
              {"components",
               {image("background", Image("/img/bg.png")),
                image("buy", Image("/img/buy.png"), {{"type", "button"}, {"action", "purchase"}}),
                image("close", Image("/img/bg.png"), {{"type", "button"}, {"action", "close"}}),
                {{"type", "animation"}, {"name", "sparkle"}},
                {{"type", "text"},
                 {"name", "buy"},
                 {"width", 600},
                 {"height", 200},
                 {"font_size", 60},
                 {"text_align_horizontal", "CENTER"},
                 {"text_align_vertical", "BOTTOM"},
                 {"stroke", "#FF0000"},
                 {"stroke_weight", 0.2}}}}}},
            {"template_fields", {{{"name", field}, {"value", "Only @price\\nnow"}}}}};
    }

    // Asks for an offer and steps until the callback has run. It returns a pointer to the copy in
    // last, which the next call overwrites, or null if no answer comes in time. A null offer
    // leaves last unchanged, so a test for that case needs its own callback.
    const OfferData* Ask() {
        answered = false;
        Tarvelon::IsOfferEligibleToShow(OfferMetaData::Builder().SetTriggerPoint("shop").Build(),
                                        [this](const OfferData* offer) {
                                            answered = true;
                                            if (offer) last = *offer;
                                        });
        if (!StepUntil([this] { return answered; })) return nullptr;
        return &last;
    }

    static std::vector<engine::GameObject*> Canvases() {
        std::vector<engine::GameObject*> found;
        for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(true))
            if (canvas->gameObject->name == OfferUIManager::CanvasName)
                found.push_back(canvas->gameObject);
        return found;
    }

    template <class T>
    static T* Named(engine::GameObject* root, const std::string& name) {
        for (T* component : root->GetComponentsInChildren<T>(true))
            if (component->gameObject->name == name) return component;
        return nullptr;
    }

    bool answered = false;
    OfferData last;
};

TEST_F(OfferScreenTest, AShownOfferBuildsItsScreenAndRaisesItsActions) {
    backend.Route(kOffers, test::ScriptedResponse::Ok(OfferAnswer("buy").dump()));
    const OfferData* offer = Ask();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->Show);
    EXPECT_EQ(RecordOf(backend.RequestsTo(kOffers).at(0)).at("trigger_point"), "shop");
    const auto canvases = Canvases();
    ASSERT_EQ(canvases.size(), 1u);
    engine::GameObject* root = canvases[0];
    EXPECT_EQ(root->GetComponent<engine::Canvas>()->sortingOrder, 1000);
    engine::Text* text = Named<engine::Text>(root, "DynamicText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Only EUR 4.99\nnow") << "the built-in font has no euro sign";
    EXPECT_EQ(text->alignment, engine::Text::Alignment::Bottom);
    EXPECT_GT(text->outlineWidth, 0.0f);
    // The font_size of 60 is an upper bound here, not the exact size.
    EXPECT_LE(text->fontSize, 60.0f);
    EXPECT_EQ(listener->shown, std::vector<std::string>{"sale"});
    const auto shown = ReportsOf("tarvelon_offer_shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parameters->stringVals.at(1).second, "buy");
    EXPECT_EQ(MetaDataUtils::GetInstance().GetOfferList().size(), 1u);

    // The order of the buttons follows the components of the answer: buy comes first, close
    // second.
    std::vector<engine::Button*> buttons = root->GetComponentsInChildren<engine::Button>(true);
    ASSERT_EQ(buttons.size(), 2u);
    buttons[0]->Click();
    EXPECT_EQ(listener->purchases, std::vector<std::string>{"buy"});
    EXPECT_FALSE(buttons[0]->interactable) << "one purchase at a time";
    buttons[1]->Click();
    EXPECT_EQ(listener->dismissed, 1);
    EXPECT_EQ(ReportsOf("tarvelon_offer_closed").size(), 1u);
    // The canvas is looked for after a short step, since the removal need not be complete when
    // Click returns.
    StepSeconds(0.1);
    EXPECT_TRUE(Canvases().empty());
    engine::LogCapture log;
    Tarvelon::OnDismissOfferUI.Invoke();
    EXPECT_TRUE(log.Contains("No canvas to destroy."));
}

TEST_F(OfferScreenTest, ASecondOfferIsNotShown) {
    backend.Route(kOffers, test::ScriptedResponse::Ok(OfferAnswer("buy").dump()));
    ASSERT_NE(Ask(), nullptr);
    engine::LogCapture log;
    // The caller still gets its offer; what is held back is the second canvas and the second call
    // of OnOfferShown.
    ASSERT_NE(Ask(), nullptr);
    EXPECT_TRUE(log.Contains("There is already a shown offer!"));
    EXPECT_EQ(Canvases().size(), 1u);
    EXPECT_EQ(listener->shown.size(), 1u);
}

TEST_F(OfferScreenTest, AnErrorWhileBuildingSendsOfferuiNotShown) {
    // No field is named buy here. The error names the offer and the component, sale and buy,
    // joined as sale_buy, and the report carries it first and the trigger point second.
    backend.Route(kOffers, test::ScriptedResponse::Ok(OfferAnswer("other").dump()));
    ASSERT_NE(Ask(), nullptr);
    const auto failed = ReportsOf("offerui_not_shown");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].parameters->stringVals.at(0).second, "Dynamic field is missing: sale_buy");
    EXPECT_EQ(failed[0].parameters->stringVals.at(1).second, "shop");
    StepSeconds(0.1);
    EXPECT_TRUE(Canvases().empty());
    EXPECT_TRUE(listener->shown.empty());
}

TEST_F(OfferScreenTest, AnOfferNotToShowBuildsNothing) {
    json answer = OfferAnswer("buy");
    answer["show"] = false;
    backend.Route(kOffers, test::ScriptedResponse::Ok(answer.dump()));
    const OfferData* offer = Ask();
    // Not to be shown is still an answer: the callback receives the offer with Show false, whereas
    // the failed request below gives null.
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->Show);
    EXPECT_TRUE(Canvases().empty());
    backend.Route(kOffers, test::ScriptedResponse::Status(500));
    answered = false;
    bool gotNull = false;
    Tarvelon::IsOfferEligibleToShow(OfferMetaData{}, [&](const OfferData* o) {
        answered = true;
        gotNull = o == nullptr;
    });
    ASSERT_TRUE(StepUntil([this] { return answered; }));
    EXPECT_TRUE(gotNull);
}

}  // namespace
}  // namespace sdktest
