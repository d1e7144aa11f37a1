/*
 * Collects kitchen and portal objects that already stand in the scene into the fields of a
 * Tutorial, adds arrows and particles to them, and hides them until their step.
 * BuildKitchenTutorial works from one platform and relies on its resourceTaker and
 * resourceProcessors, so the kitchens must be built before it runs. Its supply, machine and worker
 * parts fill separate fields and do not depend on one another. BuildPortalTutorial stands apart:
 * it sets the unlock limits and hides the portal if there is one.
 */
#include "scenes/KitchenPortalTutorial.h"

#include <string>
#include <vector>

#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceSupplyUpgradePopup.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/service/Platform.h"
#include "growth/Portal.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/TutorialMarkers.h"

namespace scenes {
namespace {

// The land levels' portal: shown after this long, or once this many tables
// stand, or once the lifetime money passes this; the remote level options
// replace the three when they carry a time budget.
constexpr int kPortalUnlockTimeout = 60;
constexpr int kPortalUnlockTableCount = 6;
constexpr int kPortalUnlockMoney = 1000;

// Over the portal's price sign.
constexpr float kPortalMarkerHeight = 5.0f;

using Objects = std::vector<engine::Ref<engine::GameObject>>;
using tutorial_scene::Marker;
using tutorial_scene::Node;

engine::GameObject* Particles(const std::string& name, engine::Transform* parent) {
    return Node(name, parent, {0.0f, 0.5f, 0.0f}, false);
}

// Empty references are skipped, so a list may hold objects that are gone.
void HideAll(const Objects& objects) {
    for (const auto& object : objects)
        if (object) object->SetActive(false);
}

// A machine holds no link to its pad, so the droppers are searched for the one pointing back at
// it. Inactive pads are included, and null means the machine has none.
ResourceDropper* DropPadOf(const ResourceProcessorBase& machine) {
    for (ResourceDropper* pad : engine::FindObjectsOfType<ResourceDropper>(true))
        if (pad->resProcessor.Get() == &machine) return pad;
    return nullptr;
}

void BuildSupply(Tutorial& t, Platform& burger, ResourceTaker& taker) {
    engine::GameObject* area = taker.gameObject;
    t.resourceSupplyPlatformObjects.emplace_back(area);
    if (burger.resourceWorkerSupplyBasePoint)
        t.resourceSupplyPlatformObjects.emplace_back(burger.resourceWorkerSupplyBasePoint);
    // Other platforms have supply pads too, so a pad counts only if it upgrades this very taker.
    for (ResourceSupplyUpgradePopup* pad :
         engine::FindObjectsOfType<ResourceSupplyUpgradePopup>(true))
        if (pad->resourceTaker.Get() == &taker)
            t.resourceSupplyPlatformObjects.emplace_back(pad->gameObject);
    // Kept out of the object list because it has a field of its own, which is why it is hidden
    // separately below. One truck serves all the kitchens, so hiding it affects the other
    // platforms as well.
    if (taker.supplyManager) t.resourceTruck = taker.supplyManager->gameObject;

    // Attached to the area, so the arrow disappears and returns together with it.
    t.resourceSupplyPlatformArrow = Marker("ResourceSupplyArrow", area->transform);
    t.resourceSupplyPlatformTarget = Node("ResourceSupplyTarget", area->transform);
    t.resourceSupplyParticles = Particles("ResourceSupplyParticles", area->transform);
    HideAll(t.resourceSupplyPlatformObjects);
    if (t.resourceTruck) t.resourceTruck->SetActive(false);
}

// Each machine's drop pad and box counter; the pad is where the step points.
void BuildMachines(Tutorial& t, Platform& burger) {
    for (const auto& ref : burger.resourceProcessors) {
        ResourceProcessorBase* machine = ref.Get();
        if (!machine) continue;
        const std::string food = machine->FoodTag();
        const bool isBurger = food == "Burger";
        // Machines for other foods are left visible, as the tutorial has no fields for them.
        if (!isBurger && food != "Sandwich") continue;
        Objects& parts =
            isBurger ? t.burgerResourceProcessorObjects : t.sandwichResourceProcessorObjects;
        // The first machine of a food wins; a second one with the same food is left untouched.
        if (!parts.empty()) continue;
        ResourceDropper* pad = DropPadOf(*machine);
        if (pad) parts.emplace_back(pad->gameObject);
        if (machine->resourceCapacityText)
            parts.emplace_back(machine->resourceCapacityText->gameObject);
        // Without a drop pad the arrow goes to the machine itself, so the step still has something
        // to point at.
        engine::Transform* marked = pad ? pad->transform : machine->transform;
        (isBurger ? t.burgerResourceParticles : t.sandwichResourceParticles) =
            Particles(food + "ResourceParticles", machine->transform);
        (isBurger ? t.burgerResourceArrow : t.sandwichResourceArrow) =
            Marker(food + "ResourceArrow", marked);
        if (isBurger) t.burgerResourceTarget = marked->gameObject;
        // Hides the pad and the counter but not the machine, which stays in view.
        HideAll(parts);
    }
}

// The figure and its pad go into one group, so the step shows both at once.
void BuildWorker(Tutorial& t, Platform& burger) {
    // The search covers the whole scene, so pads outside this platform are passed over. If several
    // match, the last one found is kept.
    ResourceWorkerActivator* pad = nullptr;
    for (ResourceWorkerActivator* candidate :
         engine::FindObjectsOfType<ResourceWorkerActivator>(true))
        if (candidate->transform->IsChildOf(burger.transform)) pad = candidate;
    if (!pad) return;
    engine::GameObject* group = Node("ResourceWorkerGroup", burger.transform);
    pad->transform->SetParent(group->transform);
    if (pad->worker) pad->worker->transform->SetParent(group->transform);
    // The tutorial receives the group, not the worker, so switching this one object also switches
    // the pad and the arrow on it.
    t.resourceWorker = group;
    t.resourceWorkerArrow = Marker("ResourceWorkerArrow", pad->transform);
    t.resourceWorkerParticles = Particles("ResourceWorkerParticles", pad->transform);
    group->SetActive(false);
}

}  // namespace

void BuildKitchenTutorial(Tutorial& t, Platform& burger) {
    ResourceTaker* taker = burger.resourceTaker.Get();
    // A platform without a supply area has no kitchen to teach, so the tutorial's kitchen fields
    // stay as they were.
    if (!taker) return;
    BuildSupply(t, burger, *taker);
    BuildMachines(t, burger);
    BuildWorker(t, burger);
}

void BuildPortalTutorial(Tutorial& t) {
    // The limits are set before the portal is looked up, so they hold even in a scene that has
    // none.
    t.useRemotePortalValues = true;
    t.portalUnlockTimeout = kPortalUnlockTimeout;
    t.portalUnlockTableCount = kPortalUnlockTableCount;
    t.portalUnlockMoney = kPortalUnlockMoney;
    // Inactive objects are searched too, so a portal that is already hidden is still found.
    Portal* portal = engine::FindObjectOfType<Portal>(true);
    if (!portal) return;
    t.portal = portal->gameObject;
    t.portalArrow = Marker("PortalArrow", portal->transform, kPortalMarkerHeight);
    portal->gameObject->SetActive(false);
}

}  // namespace scenes
