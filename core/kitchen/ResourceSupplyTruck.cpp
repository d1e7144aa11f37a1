/*
 * Runs the delivery tour as a state machine spread over Update, tween callbacks and a coroutine.
 * Update starts a leg in the DRIVE state and then blocks itself with another state; whichever
 * callback or routine ends the stop puts DRIVE back. By then platformIndex already names the next
 * area, so each step carries its own index along. After the last area BackToStart resets position
 * and index for a new tour. Capacities are worked out from the saved level and the remote document
 * whenever they are needed.
 */
#include "core/kitchen/ResourceSupplyTruck.h"

#include <algorithm>
#include <optional>

#include "core/RemoteConfigUtils.h"
#include "core/SaveManager.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/service/PlatformBase.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

using engine::GameObject;
using engine::Ref;

std::optional<ResourceSupplySettings> RemoteElement(PlatformType type) {
    auto elements = RemoteConfigUtils::GetRemoteJSONValue<std::vector<ResourceSupplySettings>>(
        ResourceSupplyTruck::RemoteKey);
    if (!elements) return std::nullopt;
    const std::string name = EnumName(type);
    for (auto& element : *elements)
        if (element.platformType == name) return element;
    return std::nullopt;
}

// Seconds to drive from x to the target at the speed; never negative, so a
// target behind the truck is reached at once.
float TravelSeconds(float from, float to, float speed) {
    return std::max(0.0f, (to - from) / speed);
}

// Boxes beyond the last point share that point; without points they go to the world origin.
engine::Vector3 PointAt(const std::vector<engine::Vector3>& points, std::size_t index) {
    if (points.empty()) return engine::Vector3::zero();
    return points[std::min(index, points.size() - 1)];
}

const engine::Quaternion kInsideRotation = engine::Quaternion::Euler(270.0f, 0.0f, 0.0f);
const engine::Quaternion kAreaRotation = engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f);

}  // namespace

// ---- DistributePlatform ----

PlatformType DistributePlatform::Type() const {
    return platform ? platform->platformType : PlatformType::Burger;
}

int DistributePlatform::GetSupplyUpgradeLevel() const {
    return platform ? SaveManager::I()->LoadResourceSupplyLevel(platform->platformType) : 0;
}

// A Ref to a destroyed object tests false. Call this before counting the list, or dead boxes take
// up capacity and shift the drop points.
void DistributePlatform::Prune() {
    std::erase_if(avaliableResources, [](const Ref<GameObject>& box) { return !box; });
}

// ---- Remote lookups ----

float ResourceSupplyTruck::GetSupplyDistributeRate() {
    auto elements =
        RemoteConfigUtils::GetRemoteJSONValue<std::vector<ResourceSupplyDeliverySettings>>(
            RemoteKey);
    // The first element alone sets the speed, whatever its platform type, as one truck serves all
    // areas.
    if (!elements || elements->empty()) return DefaultSpeed;
    const float rate = elements->front().truckDistributeRate;
    // Every travel time divides by the speed: a missing or unusable one keeps the default.
    return rate > 0.0f ? rate : DefaultSpeed;
}

// Levels outside the list are held at its ends: with capacities 4, 6 and 8, level 5 gives 8 and
// level -1 gives 4.
int ResourceSupplyTruck::GetSupplyCapacity(PlatformType type, int level) {
    auto element = RemoteElement(type);
    if (!element || element->capacities.empty()) return DefaultCapacity;
    const auto& list = element->capacities;
    return list[std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 0)),
                                      list.size() - 1)];
}

int ResourceSupplyTruck::GetSupplyUpgradePrice(PlatformType type, int level) {
    auto element = RemoteElement(type);
    if (!element) return DefaultPrice;
    const auto& list = element->upgradePrices;
    // Also keeps the index below in range, including for an empty list. The 0 means nothing is for
    // sale, not a free level, so callers check the last level first.
    if (level >= static_cast<int>(list.size())) {
        engine::Log::Info("Upgrade is Max, so upgrade price is zero");
        return 0;
    }
    return list[static_cast<std::size_t>(std::max(level, 0))];
}

int ResourceSupplyTruck::GetMaxLevelForUpgrades(PlatformType type) {
    auto element = RemoteElement(type);
    return element ? static_cast<int>(element->upgradePrices.size()) : DefaultMaxLevel;
}

// ---- Truck ----

void ResourceSupplyTruck::Start() {
    // Read once, so a later change in the remote document does not alter the speed of a running
    // truck.
    truckDistributeRate = GetSupplyDistributeRate();
    CreateInsideResources();
}

void ResourceSupplyTruck::Update() {
    if (!truck) return;
    // A latch: once the truck has been seen active, hiding it later does not stop the tour.
    if (!isTruckActiveInHierarchy) {
        if (!truck->ActiveInHierarchy()) return;
        isTruckActiveInHierarchy = true;
    }
    if (state != ResourceTruckState::DRIVE) return;
    // An empty list ends up here at once, so the truck then just drives to the end and starts
    // over.
    if (platformIndex >= static_cast<int>(platformsToDistribute.size())) {
        state = ResourceTruckState::BACKTOSTART;
        BackToStart();
        return;
    }
    Drive(platformIndex);
    // Set while the truck is still on its way: here the state means busy and keeps Update from
    // starting a second leg on the next frame.
    state = ResourceTruckState::DISTRIBUTE;
    platformIndex += 1;
}

std::vector<Ref<GameObject>>* ResourceSupplyTruck::GetResourceList(PlatformType type) {
    for (auto& area : platformsToDistribute) {
        // The platform test matters because Type() answers Burger for an area without one. The
        // pointer returned leads into platformsToDistribute, so it must not be kept across a
        // change to that vector.
        if (area.platform && area.Type() == type) {
            area.Prune();
            return &area.avaliableResources;
        }
    }
    return nullptr;
}

int ResourceSupplyTruck::GetSupplyPlatformCapacity(PlatformType type) {
    // An area the truck does not serve reads as level 3, as the game always has.
    int level = 3;
    for (const auto& area : platformsToDistribute)
        if (area.platform && area.Type() == type) level = area.GetSupplyUpgradeLevel();
    return GetSupplyCapacity(type, level);
}

void ResourceSupplyTruck::FillMaxCapacityAfterPlatformUnlock(PlatformBase* platform) {
    if (!platform) return;
    DistributePlatform* area = nullptr;
    for (auto& candidate : platformsToDistribute)
        if (candidate.platform && candidate.Type() == platform->platformType) area = &candidate;
    if (!area || !resourcePrefab) return;
    area->Prune();
    const int capacity = GetSupplyPlatformCapacity(platform->platformType);
    // Only what is missing: an area that already holds boxes is not overfilled.
    const int missing = capacity - static_cast<int>(area->avaliableResources.size());
    // With capacity 6 and 4 boxes waiting, two are added at points 4 and 5, as the list grows with
    // each turn. A negative difference adds none.
    for (int i = 0; i < missing; ++i) {
        const engine::Vector3 at = PointAt(area->resourcePoints, area->avaliableResources.size());
        area->avaliableResources.emplace_back(
            engine::Instantiate(resourcePrefab.Get(), at, kAreaRotation, nullptr));
    }
}

// Null when the prefab, the truck or the point is absent. The box becomes a child of the truck, so
// it rides along.
GameObject* ResourceSupplyTruck::CreateInsideBox(std::size_t point) {
    if (!resourcePrefab || !truck || point >= insideResourcePoints.size() ||
        !insideResourcePoints[point])
        return nullptr;
    return engine::Instantiate(resourcePrefab.Get(),
                               insideResourcePoints[point]->transform->Position(), kInsideRotation,
                               truck->transform);
}

void ResourceSupplyTruck::CreateInsideResources() {
    // A failed box still gets its entry, which keeps entry i matched to point i for the refill.
    for (std::size_t i = 0; i < insideResourcePoints.size(); ++i)
        insideSpawnedResources.emplace_back(CreateInsideBox(i));
}

GameObject* ResourceSupplyTruck::GetInsideResource(int i) {
    // An index past the end falls back to entry 0. With four entries, the fifth box of a stop (i =
    // 4) asks for entry 0 again, finds it emptied and gets null, which ends the unloading.
    if (i < 0 || i >= static_cast<int>(insideSpawnedResources.size())) i = 0;
    if (insideSpawnedResources.empty()) return nullptr;
    GameObject* box = insideSpawnedResources[static_cast<std::size_t>(i)].Get();
    // Clearing the entry marks the point for refilling and prevents a second handout. The box is
    // then detached so that it stays behind when the truck leaves.
    insideSpawnedResources[static_cast<std::size_t>(i)].Reset();
    if (box) box->transform->SetParent(nullptr);
    return box;
}

void ResourceSupplyTruck::FillEmptyInsideResources() {
    for (std::size_t i = 0; i < insideSpawnedResources.size(); ++i)
        if (!insideSpawnedResources[i]) insideSpawnedResources[i] = CreateInsideBox(i);
}

void ResourceSupplyTruck::Drive(int index) {
    auto* body = truck->transform;
    const float x = platformsToDistribute[static_cast<std::size_t>(index)].xAllign;
    engine::Tween::MoveX(body, x, TravelSeconds(body->Position().x, x, truckDistributeRate))
        .SetEase(engine::Ease::Linear)
        .SetTarget(gameObject)
        .OnComplete([this, index] {
            // Looked up and pruned on arrival, since boxes may have been taken and the platform
            // opened during the drive. A closed or full area passes control straight back to
            // Update.
            DistributePlatform& area = platformsToDistribute[static_cast<std::size_t>(index)];
            area.Prune();
            const bool open = area.platform && area.platform->gameObject->ActiveInHierarchy();
            if (open && static_cast<int>(area.avaliableResources.size()) <
                            GetSupplyCapacity(area.Type(), area.GetSupplyUpgradeLevel())) {
                // Distribute returns at once in any other state.
                state = ResourceTruckState::DISTRIBUTE;
                Distribute(index);
            } else {
                state = ResourceTruckState::DRIVE;
            }
        });
}

void ResourceSupplyTruck::Distribute(int index) {
    if (state != ResourceTruckState::DISTRIBUTE) return;
    DistributePlatform& area = platformsToDistribute[static_cast<std::size_t>(index)];
    const int capacity = GetSupplyCapacity(area.Type(), area.GetSupplyUpgradeLevel());
    const int free = capacity - static_cast<int>(area.avaliableResources.size());
    // At most half the capacity per stop, and never more than fits. For capacity 7 the half is 3:
    // with 5 boxes waiting, 2 fit and 2 are dropped; with 3 waiting, 4 fit and 3 are dropped.
    const int count = std::min(capacity / 2, free);
    if (!truckDoor) {
        if (free > 0)
            StartCoroutine(DropResources(index, count));
        else
            state = ResourceTruckState::DRIVE;
        return;
    }
    auto* door = truckDoor->transform;
    engine::Sequence open = engine::Sequence::Create();
    open.SetTarget(gameObject);
    open.Append(engine::Tween::MoveLocalX(door, 2.0f, 0.2f).SetEase(engine::Ease::Linear));
    open.Append(engine::Tween::MoveLocalY(door, 3.0f, 0.5f).SetEase(engine::Ease::Linear));
    // The counts were taken before the door began to move, 0.7 seconds earlier.
    open.OnComplete([this, index, count, free] {
        if (free > 0)
            StartCoroutine(DropResources(index, count));
        else
            state = ResourceTruckState::DRIVE;  // never left standing with the door open
    });
}

engine::Routine ResourceSupplyTruck::DropResources(int index, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* box = GetInsideResource(i);
        // An empty interior ends the unloading; a box is never taken twice.
        if (!box) break;
        // Fetched and pruned on each turn because takers can remove boxes during the wait below.
        // The target point follows from the boxes left now, not from i.
        DistributePlatform& area = platformsToDistribute[static_cast<std::size_t>(index)];
        area.Prune();
        const engine::Vector3 at = PointAt(area.resourcePoints, area.avaliableResources.size());
        engine::Tween::Jump(box->transform, at, 2.0f, 1, 0.15f);
        const bool listed =
            std::any_of(area.avaliableResources.begin(), area.avaliableResources.end(),
                        [box](const Ref<GameObject>& r) { return r.Get() == box; });
        // The drop is announced just for a box newly added to the list. It counts as waiting from
        // the start of its jump, which takes 0.15 seconds and so ends before the next drop.
        if (!listed) {
            area.avaliableResources.emplace_back(box);
            ResourceTaker::onResourceDropToSupplyArea.Invoke(area.Type());
        }
        co_await engine::WaitForSeconds(0.25);
    }
    if (truckDoor) {
        auto* door = truckDoor->transform;
        // Reverses the opening: down, then across. New boxes appear when the door is shut. That
        // takes 0.7 seconds against the 0.5 waited below, so the truck may already be rolling
        // again by then.
        engine::Sequence close = engine::Sequence::Create();
        close.SetTarget(gameObject);
        close.Append(engine::Tween::MoveLocalY(door, 0.37f, 0.5f).SetEase(engine::Ease::Linear));
        close.Append(engine::Tween::MoveLocalX(door, 1.6f, 0.2f).SetEase(engine::Ease::Linear));
        close.OnComplete([this] { FillEmptyInsideResources(); });
    } else {
        FillEmptyInsideResources();
    }
    co_await engine::WaitForSeconds(0.5);
    // Reached after an early break too, so an empty interior cannot hold up the tour.
    state = ResourceTruckState::DRIVE;
}

void ResourceSupplyTruck::BackToStart() {
    auto* body = truck->transform;
    engine::Tween::MoveX(body, truckEndPoint.x,
                         TravelSeconds(body->Position().x, truckEndPoint.x, truckDistributeRate))
        .SetEase(engine::Ease::Linear)
        .SetTarget(gameObject)
        .OnComplete([this] {
            // The jump back, the state and the index change in one callback, so Update does not
            // see a new tour begin from the road's end. The truck is tested again because it may
            // be gone after the drive.
            if (truck) truck->transform->SetPosition(truckStartPoint);
            state = ResourceTruckState::DRIVE;
            platformIndex = 0;
        });
}
