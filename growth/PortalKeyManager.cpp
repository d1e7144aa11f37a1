/*
 * Counts the portal keys, saves the count as it changes and plays the key's flight. A drop is
 * counted and saved first; the 3D key then hops from the pad, rises over the player and is swapped
 * for a UI image that flies to the counter. KeyArrived ends the flight by refreshing the text and
 * raising onGetPortalKey, on which the portal reads the save again. A missing template, canvas,
 * target or camera skips ahead to KeyArrived. SpendKey runs the other way, from the player to the
 * portal.
 */
#include "growth/PortalKeyManager.h"

#include <string>

#include "core/SaveManager.h"
#include "growth/Portal.h"
#include "platform/Random.h"
#include "platform/render/Camera.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void PortalKeyManager::Start() {
    // Without a saved count the scene's own keyCount stands.
    keyCount = SaveManager::LoadIfExists<int>(SaveManager::PORTAL_KEY, keyCount);
    ShowKeyCount();
    dropHandle =
        onKeyDrop.Subscribe(this, [this](engine::Transform* pad) { KeyDropAnimation(pad); });
    spendHandle = onKeySpend.Subscribe(
        this,
        [this](engine::Transform* target, engine::Transform* player) { SpendKey(target, player); });
    if (levelNumberText)
        levelNumberText->text = "LEVEL " + std::to_string(SaveManager::LoadIfExists<int>(
                                               SaveManager::LEVEL_BASED_LEVEL_NUMBER, 1));
}

void PortalKeyManager::OnDestroy() {
    // Both events are static and outlive this component, whose handlers hold `this`.
    onKeyDrop.Unsubscribe(dropHandle);
    onKeySpend.Unsubscribe(spendHandle);
}

void PortalKeyManager::ShowKeyCount() {
    if (portalKeyText) portalKeyText->text = std::to_string(keyCount);
}

void PortalKeyManager::SaveKeyCount() {
    SaveManager::I()->SavePortalKeyCount(keyCount);
}

// Leaves the text and onGetPortalKey alone, so the counter on screen catches up at the next
// ShowKeyCount.
void PortalKeyManager::GainKey() {
    ++keyCount;
    SaveKeyCount();
}

void PortalKeyManager::KeyDropAnimation(engine::Transform* pad) {
    // Counted and saved before the animation, so a key whose flight is cut short by a scene change
    // is still owned.
    ++keyCount;
    SaveKeyCount();
    if (!pad || !keyPrefab) {
        KeyArrived(true);
        return;
    }
    const engine::Vector3 at = pad->Position();
    engine::GameObject* key = engine::Instantiate(
        keyPrefab.Get(), at, engine::Quaternion::Euler({-50.0f, 270.0f, 270.0f}), nullptr);
    if (!key) {
        KeyArrived(true);
        return;
    }
    key->SetActive(true);
    // The sizes used in the tweens are multiples of the template's own scale, so it is read before
    // the first tween changes it.
    const engine::Vector3 scale = key->transform->LocalScale();
    const engine::Vector3 angles = key->transform->LocalEulerAngles();
    const engine::Vector3 r = engine::Random::InsideUnitSphere();
    engine::Ref<engine::GameObject> keyRef(key);

    // Starts 2.2 seconds after the drop (0.7 hop, 1.5 rest), when the key or this component may be
    // gone, hence the references. Attached to the player's node, the key moves in local space and
    // follows the player. The spin takes 1.5 seconds with the rise and rescale alongside, then the
    // two scale pulses bring the total to 1.9.
    auto toPlayer = [self = engine::Ref<PortalKeyManager>(this), keyRef, scale, angles] {
        engine::GameObject* k = keyRef.Get();
        if (!k || !self) return;
        if (self->playerTransform) k->transform->SetParent(self->playerTransform.Get(), true);
        engine::Sequence::Create()
            .Append(engine::Tween::RotateLocal(k->transform, angles + engine::Vector3{0, 0, 720},
                                               1.5f, engine::RotateMode::Beyond360))
            .Join(engine::Tween::MoveLocal(k->transform, {0.0f, 5.0f, 0.0f}, 1.0f))
            .Join(engine::Tween::Scale(k->transform, scale, 1.0f))
            .Append(engine::Tween::Scale(k->transform, scale * 1.3f, 0.25f))
            .Append(engine::Tween::Scale(k->transform, scale * 0.8f, 0.15f)
                        .SetEase(engine::Ease::InQuint))
            .OnComplete([self, keyRef] {
                if (self) self->FlyToCounter(keyRef.Get(), true);
            })
            .SetTarget(k);
    };
    // Just x and z of the random point are used, so the key lands within 3.2 units of the pad, at
    // height 1: r.x = 0.5 shifts it by 1.6.
    engine::Sequence::Create()
        .Append(engine::Tween::Jump(key->transform, {at.x + 3.2f * r.x, 1.0f, at.z + 3.2f * r.z},
                                    2.5f, 1, 0.7f)
                    .SetEase(keyFirstDropEase))
        .Join(engine::Tween::Scale(key->transform, scale * 1.3f, 0.25f))
        .AppendInterval(1.5f)
        .OnComplete(toPlayer)
        .SetTarget(key);
}

void PortalKeyManager::KeyDropActions(engine::Transform* pad) {
    // Nothing has been counted yet on this path, so returning early leaves the count as it was;
    // KeyArrived adds the key at the end.
    if (!pad || !keyPrefab) return;
    const engine::Vector3 at = pad->Position();
    engine::GameObject* key = engine::Instantiate(
        keyPrefab.Get(), at, engine::Quaternion::Euler({-50.0f, 270.0f, 270.0f}), nullptr);
    if (!key) return;
    key->SetActive(true);
    const engine::Vector3 scale = key->transform->LocalScale();
    const engine::Vector3 r = engine::Random::InsideUnitSphere();
    const engine::Vector3 first{at.x + 2.5f * r.x, 1.0f, at.z + 2.5f * r.z};
    engine::Vector3 away = first - at;
    // Height is dropped so that the direction is purely horizontal. A first landing offset of
    // (1.5, 2.0) in x and z gives the direction (0.6, 0.8), and the second hop ends at (1.2, 1.6),
    // 2 units from the pad.
    away.y = 0.0f;
    // A zero vector has no direction to normalize; the second hop then ends over the pad itself.
    away = away.SqrMagnitude() > 0.0f ? away.Normalized() : engine::Vector3{};
    const engine::Vector3 second{at.x + 2.0f * away.x, 1.0f, at.z + 2.0f * away.z};
    engine::Ref<engine::GameObject> keyRef(key);
    engine::Sequence::Create()
        .Append(engine::Tween::Jump(key->transform, first, 3.0f, 1, 0.8f).SetEase(keyFirstDropEase))
        .Join(engine::Tween::Scale(key->transform, scale * 1.3f, 0.25f))
        .Append(
            engine::Tween::Jump(key->transform, second, 1.0f, 1, 0.5f).SetEase(keySecondDropEase))
        .Join(engine::Tween::Scale(key->transform, scale, 0.25f))
        .OnComplete([self = engine::Ref<PortalKeyManager>(this), keyRef] {
            if (self) self->FlyToCounter(keyRef.Get(), false);
        })
        .SetTarget(key);
}

void PortalKeyManager::FlyToCounter(engine::GameObject* key, bool announce) {
    engine::Camera* camera = engine::Camera::main();
    if (!key || !keyUIPrefab || !keyUICanvas || !keyUITarget || !camera) {
        // The flight is dropped but the arrival is still reported, so the counter and the portal
        // don't miss the key.
        if (key) engine::Destroy(key);
        KeyArrived(announce);
        return;
    }
    // Taken before the 3D key is destroyed, as the image starts from this point.
    const engine::Vector3 screen = camera->WorldToScreenPoint(key->transform->Position());
    engine::GameObject* image = engine::Instantiate(keyUIPrefab.Get(), keyUICanvas->transform);
    engine::Destroy(key);
    if (!image) {
        KeyArrived(announce);
        return;
    }
    image->SetActive(true);
    image->transform->SetPosition({screen.x, screen.y, 0.0f});
    engine::Ref<engine::GameObject> imageRef(image);
    engine::Tween::Move(image->transform, keyUITarget->transform->Position(), 0.9f)
        .OnComplete([self = engine::Ref<PortalKeyManager>(this), imageRef, announce] {
            if (imageRef) engine::Destroy(imageRef.Get());
            if (self) self->KeyArrived(announce);
        });
}

// `announce`: the usual drop updates the counter and tells the portal; the
// alternative drop counts only on arrival and tells nobody but the UI event.
void PortalKeyManager::KeyArrived(bool announce) {
    if (!announce) {
        ++keyCount;
        SaveKeyCount();
        onKeyMovedToUI.Invoke();
        return;
    }
    // Keys are counted at the drop, so with 3 keys and two more in flight the first arrival
    // already shows 5.
    ShowKeyCount();
    onGetPortalKey.Invoke();
    onKeyMovedToUI.Invoke();
}

void PortalKeyManager::SpendKey(engine::Transform* target, engine::Transform* player) {
    // Keeps the count from going below zero.
    if (keyCount <= 0 || !target || !player) return;
    // The key leaves the count and the save at once, while the portal and the text follow when it
    // lands.
    --keyCount;
    SaveKeyCount();
    engine::Ref<Portal> portal = portalScript;
    // Shared by the animated and the immediate case. The portal is held separately, so its key is
    // still booked if this component goes during the flight.
    auto spent = [self = engine::Ref<PortalKeyManager>(this), portal] {
        if (portal) portal->SpendOneKey();
        if (self) self->ShowKeyCount();
    };
    engine::GameObject* key = keyPrefab
                                  ? engine::Instantiate(keyPrefab.Get(), player->Position(),
                                                        engine::Quaternion::identity(), nullptr)
                                  : nullptr;
    if (!key) {
        spent();
        return;
    }
    key->SetActive(true);
    engine::Ref<engine::GameObject> keyRef(key);
    engine::Tween::Move(key->transform, target->Position() + engine::Vector3{0, 1, 0}, 0.5f)
        .OnComplete([spent, keyRef] {
            spent();
            if (keyRef) engine::Destroy(keyRef.Get());
        })
        .SetTarget(key);
}
