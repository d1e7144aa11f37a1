/*
 * Turns gameplay events into analytics calls. Start fetches the statistics object, then Subscribe
 * registers the handlers through Listen, which also stores the matching unsubscribe step for
 * OnDestroy. Many handlers raise a saved counter, build the parameters and end in a Track
 * overload, which hands the event to Tarvelon; several also add to PlayerStats when it is there.
 * Some effects go beyond analytics: opening certain panels asks AdManager for an interstitial, and
 * a land switch changes the player.
 */
#include "ads/Tracker.h"

#include <limits>
#include <utility>

#include "ads/AdManager.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/BuyNewLand.h"
#include "growth/ExtendRestaurant.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationObject.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "growth/Reception.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/render/Material.h"
#include "rewards/quests/DailyQuestManager.h"
#include "sdk/Tarvelon.h"

namespace {

constexpr int kLevel = 1;
constexpr const char* kQuitSource = "on_quit";

}  // namespace

template <class... Args, class Handler>
void Tracker::Listen(engine::Event<Args...>& event, Handler handler) {
    // The tracker is passed as the owner of the subscription, and the handle is kept so that
    // OnDestroy can also end it explicitly.
    engine::EventHandle handle = event.Subscribe(this, std::move(handler));
    // The event is captured by reference, so it must outlive the tracker; the handle is captured
    // by value because the local one ends with this call.
    unsubscribers.push_back([&event, handle]() mutable { event.Unsubscribe(handle); });
}

void Tracker::Start() {
    playerStats = PlayerStats::I();
    Subscribe();
}

void Tracker::OnDestroy() {
    for (auto& unsubscribe : unsubscribers) unsubscribe();
    // Clearing the list makes a second OnDestroy harmless, and drops the references to the events.
    unsubscribers.clear();
}

void Tracker::Subscribe() {
    // Each handler reads the statistics when it runs: they may be gone by then.
    auto stats = [this](auto count) {
        if (PlayerStats* s = playerStats.Get()) count(*s);
    };
    // Sent without a count, unlike the events that go through TrackCounted.
    Listen(NewPlatformUnlock::onPlatformUnlocked, [this, stats](PlatformType type) {
        Track("platform_unlock", type);
        stats([type](PlayerStats& s) { s.TrackPlatformUnlock(type); });
    });
    Listen(ExtendRestaurant::onPlatformExtended,
           [this](PlatformType type) { TrackCounted("platform_extend", type); });
    Listen(Reception::onWaiterBought, [this, stats](PlatformType type) {
        TrackCounted("waiter_buy", type);
        stats([type](PlayerStats& s) { s.TrackWaiterPurchase(type); });
    });
    Listen(Reception::onReceptionUnlocked,
           [this](PlatformType type) { Track("reception_unlock", type); });
    Listen(TableUnlock::onTableUnlocked, [this, stats](PlatformType type) {
        TrackCounted("table_unlock", type);
        stats([type](PlayerStats& s) { s.TrackTableUnlock(type); });
    });
    // Feeds the statistics alone; no analytics event goes out for this unlock.
    Listen(IdleMachine::onIdleMachineUnlocked, [stats](PlatformType type) {
        stats([type](PlayerStats& s) { s.TrackIdleMachineUnlock(type); });
    });
    Listen(IdleMachine::onIdleMachineMoneyCollected,
           [this](PlatformType type) { TrackCounted("idle_machine_interaction", type); });
    // The level comes from the machine, so no saved counter is involved.
    Listen(IdleMachine::onIdleMachineUpgraded, [this](PlatformType type, int level) {
        Track("idle_machine_upgrade",
              Params::New().Set("platform_type", EnumName(type)).Set("upgrade_level", level));
    });
    // The event is tracked before the interstitial is requested, so it goes out whether or not an
    // ad can be shown.
    Listen(ShopPanelOpener::onDecorationOpened, [this](PlatformType type) {
        TrackCounted("decoration_open", type);
        AdManager::I()->ShowInterstitialIfCan();
    });
    Listen(ShopUpgrade::onUpgradeOpen, [this] {
        // Counted, but the count is not sent.
        GetEventCount("upgrade_open");
        Track("upgrade_open");
        AdManager::I()->ShowInterstitialIfCan();
    });
    Listen(v2::Player::onPlayerPickedUpFood, [this](const std::string& foodName) {
        // The key does not contain the food's name, so the count runs over all foods together: one
        // burger and then one pizza give 1 and 2.
        const int count = GetEventCount("player_food_pickup");
        Track("player_food_pickup", Params::New().Set("food_name", foodName).Set("count", count));
    });
    Listen(v2::Player::onPlayerServedFood, [this, stats](PlatformType type) {
        TrackCounted("player_food_serve", type);
        stats([type](PlayerStats& s) { s.TrackFoodServe(type); });
    });
    Listen(DecorationManager::onUIChangeWall,
           [this](PlatformType type, const WallDecorationObject* wall) {
               // Both the object and its material may be missing; the change is then still sent
               // and counted, with an empty material name.
               TrackDecorationChange("decoration_wall_change", type,
                                     wall && wall->wallMaterial ? wall->wallMaterial->name : "");
           });
    Listen(DecorationManager::onUIChangeFloor,
           [this](PlatformType type, const FloorDecorationObject* floor) {
               TrackDecorationChange("decoration_floor_change", type,
                                     floor && floor->floorMaterial ? floor->floorMaterial->name : "");
           });
    Listen(DecorationManager::onUIChangeTable,
           [this](PlatformType type, const TableDecorationObject* table) {
               // Tables and flowers have no material here, so the name of their style goes out as
               // the material name.
               TrackDecorationChange("decoration_table_change", type,
                                     table ? EnumName(table->style) : "");
           });
    Listen(DecorationManager::onUIChangeFlower,
           [this](PlatformType type, const FlowerDecorationObject* flower) {
               TrackDecorationChange("decoration_flower_change", type,
                                     flower ? EnumName(flower->style) : "");
           });
    // The key is the name of the event that is sent; "platform_upgrade" appears in the log alone.
    Listen(ShopUpgrade::onPlatformUpgradeHappen,
           [this](const std::string& key, PlatformType type, int level) {
               TrackUpgrade("platform_upgrade", key,
                            Params::New()
                                .Set("platform_type", EnumName(type))
                                .Set("upgrade_level", level));
           });
    Listen(ShopUpgrade::onLandUpgradeHappen,
           [this](const std::string& key, LandType land, int level) {
               // The misspelt log name is what the log readers know.
               TrackUpgrade(
                   "land_upgarde", key,
                   Params::New().Set("land_type", EnumName(land)).Set("upgrade_level", level));
           });
    // The wallet never raises it (it counts its spending itself); kept for a wallet that does.
    Listen(Score::onScoreDecreases, [stats](int amount) {
        stats([amount](PlayerStats& s) { s.TrackMoneySpend(amount); });
    });
    Listen(MapTransition::onLandSwitched, [this](LandType land) { TrackLandSwitch(land); });
    Listen(DailyQuestManager::onDailyQuestClaimed, [this] { Track("daily_quest_claimed"); });
    Listen(BuyNewLand::onLandUnlocked, [this](LandType land) {
        Track("new_land_unlock", Params::New().Set("land_type", EnumName(land)));
    });
    Listen(KioskBuyer::onKioskBought, [this](KioskStyle style) {
        Track("kiosk_buy", Params::New().Set("kiosk_type", EnumName(style)));
    });
    Listen(KioskUpgradeCanvasManager::onKioskUpgraded, [this](KioskStyle style) {
        Track("kiosk_update", Params::New().Set("kiosk_type", EnumName(style)));
    });
    Listen(MapStation::onPlayerCollisionStatic, [this] { Track("map_station_interaction"); });
    // The event is counted per platform type, while the statistics receive the pickup without its
    // type.
    Listen(ResourceTaker::onResourceReceived, [this, stats](PlatformType type) {
        TrackCounted("resource_received", type);
        stats([](PlayerStats& s) { s.TrackResourcePickup(); });
    });
}

void Tracker::Log(const std::string& eventName) const {
    // The switch affects printing alone; the events are sent either way.
    if (logsEnabled) engine::Log::Info("tracking event " + eventName);
}

void Tracker::Track(const std::string& eventName) {
    Log(eventName);
    // The plain form sends no parameter set at all, rather than an empty one.
    Tarvelon::Event(eventName, kLevel, std::nullopt, "");
}

void Tracker::Track(const std::string& eventName, PlatformType platformType) {
    Track(eventName, Params::New().Set("platform_type", EnumName(platformType)));
}

void Tracker::Track(const std::string& eventName, PlatformType platformType, int count) {
    Track(eventName,
          Params::New().Set("platform_type", EnumName(platformType)).Set("count", count));
}

void Tracker::Track(const std::string& eventName, Params parameters) {
    Log(eventName);
    // The parameters are moved on, so the caller's set must not be used after this call.
    Tarvelon::Event(eventName, kLevel, std::move(parameters), "");
}

// The count belongs to the pair of event and platform type, so the same event on another platform
// starts its own series.
void Tracker::TrackCounted(const std::string& eventName, PlatformType platformType) {
    // Counted before sending, so the first event of a kind carries 1.
    const int count = GetEventCount(eventName, platformType);
    Track(eventName, platformType, count);
}

void Tracker::TrackDecorationChange(const std::string& eventName, PlatformType platformType,
                                    const std::string& materialName) {
    // Raised before sending, so the first change on a platform carries 1.
    const int count = GetEventCount(eventName, platformType);
    Track(eventName, Params::New()
                         .Set("platform_type", EnumName(platformType))
                         .Set("count", count)
                         .Set("material_name", materialName));
    // The Ref is read again at the moment of use, since the statistics object may be destroyed
    // before the tracker.
    if (PlayerStats* s = playerStats.Get()) s->TrackDecoration(platformType);
}

void Tracker::TrackUpgrade(const std::string& logName, const std::string& upgradeKey,
                           Params parameters) {
    // With logs enabled an upgrade prints two lines: the general name here and the key inside
    // Track. The SDK receives the key.
    Log(logName);
    Track(upgradeKey, std::move(parameters));
    if (PlayerStats* s = playerStats.Get()) s->TrackUpgrade();
}

void Tracker::TrackLandSwitch(LandType land) {
    // Sent before the player is touched, so the switch is reported even when no player is found.
    Track("land_switch", Params::New().Set("land_type", EnumName(land)));
    // The only writer of the player's land; what was carried stays behind.
    v2::Player* target = player ? player.Get() : engine::FindObjectOfType<v2::Player>();
    if (target) {
        target->currentLand = land;
        // Food picked up on the old land must not be served on the new one, so the tray is emptied
        // together with the change of land.
        target->ClearAllFoodOnTray();
    }
}

// Returns the cached save, opening it again when the data folder has changed. The reference holds
// until the next reopening, so callers should fetch it anew instead of storing it.
engine::SaveFile& Tracker::Counters() {
    std::string folder = engine::Application::PersistentDataPath();
    // Without a folder each opening is a private document of its own, so none is kept.
    if (!counters || folder.empty() || folder != countersFolder) {
        // Replaces any save opened earlier, which ends references to it; the folder is noted next
        // so that the following call can reuse this one.
        counters.emplace();
        countersFolder = std::move(folder);
    }
    return *counters;
}

// Reads, raises and saves the counter in one step, so calling it is itself an occurrence: do not
// use it to look at a value. A stored 4 becomes 5; a missing or negative value, or one already at
// the largest int, becomes 1.
int Tracker::GetEventCount(const std::string& key) {
    engine::SaveFile& save = Counters();
    const std::optional<int> stored = save.TryLoad<int>(key);
    // A damaged counter starts again rather than overflowing.
    const int next = stored && *stored >= 0 && *stored < std::numeric_limits<int>::max() ? *stored + 1 : 1;
    // Saved at every occurrence, so the count continues in the next session.
    save.Save(key, next);
    return save.Load(key, 1);
}

int Tracker::GetEventCount(const std::string& eventName, PlatformType platformType) {
    // The two names are joined without a separator, for example "table_unlock" directly followed
    // by the type's name. Changing either one starts a new counter from 1.
    return GetEventCount(eventName + EnumName(platformType));
}

void Tracker::TrackLifetimeCollectedMoney(int value) {
    Log("lifetime_money");
    // Sent as a transaction instead of an event, so it does not pass through Track and has to log
    // its own name.
    Tarvelon::Transaction("lifetime_money", kLevel, 0, value, kQuitSource);
}

void Tracker::TrackLifetimeOfflineBonus(int value) {
    Log("lifetime_offline_bonus");
    Tarvelon::Transaction("lifetime_offline_bonus", kLevel, 0, value, kQuitSource);
}

void Tracker::TrackMapButtonClick() {
    Track("map_button_clicked");
}

void Tracker::TrackSettingsButtonClick() {
    Track("settings_button_clicked");
}

void Tracker::TrackDailyQuestButtonClick() {
    Track("daily_quest_button_clicked");
    // The click is tracked first, then an interstitial may follow, as with the decoration and
    // upgrade panels.
    AdManager::I()->ShowInterstitialIfCan();
}

void Tracker::OnDecorationApply(PlatformType platformType) {
    // Adds to the statistics without sending an event or raising a saved counter.
    if (PlayerStats* s = playerStats.Get()) s->TrackDecoration(platformType);
}

void Tracker::OnApplicationPause(bool paused) {
    // Resuming calls this too, with false, and must not send the totals a second time.
    if (paused) SendLifetimeTotals();
}

void Tracker::OnApplicationQuit() {
    SendLifetimeTotals();
}

// Can run several times in a session, once per pause and again on quitting. Each run sends the
// wallet's current figures, not the growth since the last one, so receivers must not add them up.
void Tracker::SendLifetimeTotals() {
    const Score* wallet = engine::FindObjectOfType<Score>(true);
    // Without a wallet nothing is sent, rather than totals of zero.
    if (!wallet) return;
    TrackLifetimeCollectedMoney(wallet->lifetimeScore);
    TrackLifetimeOfflineBonus(wallet->lifetimeOfflineBonus);
}
