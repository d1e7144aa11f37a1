/*
 * Counts serves that follow each other closely and pops up a praise text at certain counts.
 * Served, called through Server::onServe, advances the count and resets the wait, while
 * FixedUpdate ends the streak once the wait runs out. Each label animates and destroys itself.
 */
#include "core/carrying/ServeTextPopup.h"

#include "core/carrying/Server.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void ServeTextPopup::OnEnable() {
    // A second subscription would count each serve twice.
    if (serveHandle) return;
    serveHandle = Server::onServe.Subscribe(this, [this] { Served(); });
}

void ServeTextPopup::OnDisable() {
    Server::onServe.Unsubscribe(serveHandle);
}

void ServeTextPopup::Served() {
    // Ignored serves do not reset the wait either, so the streak runs out measured from the last
    // counted one.
    if (serveCount > MaxCountedServes) return;
    // Serves made while the map camera is active neither count nor prolong the streak.
    if (mapCamera && mapCamera->ActiveInHierarchy()) return;
    isServed = true;
    serveWaitedTime = 0.0f;
    // Holds the number of serves before this one, so case 3 is the fourth serve.
    const int c = serveCount++;
    switch (c) {
        case 3:
            // Nothing to replace: the list is empty at the start of a streak.
            ShowText(0, false);
            break;
        case 6:
            ShowText(1, true);
            break;
        case 8:
            ShowText(2, true);
            break;
        case 14:
            ShowText(3, true);
            break;
        case 19:
            ShowText(4, true);
            break;
        default:
            break;
    }
}

void ServeTextPopup::ShowText(int index, bool replaceShown) {
    if (!textPrefab || !popupParent) return;
    // A list with fewer texts skips the ones it lacks.
    if (index < 0 || static_cast<std::size_t>(index) >= textList.size()) return;
    if (replaceShown) {
        for (auto& shown : activeTexts)
            if (shown) engine::Destroy(shown.Get());
        activeTexts.clear();
    }
    engine::GameObject* label = engine::Instantiate(textPrefab.Get(), popupParent->transform);
    if (!label) return;
    // Starts at zero so the first tween grows the label from nothing.
    label->transform->SetLocalScale({0.0f, 0.0f, 0.0f});
    engine::EnsureRectTransform(label)->SetAnchoredPosition(TextPosition);
    if (auto* text = label->GetComponent<engine::Text>())
        text->text = textList[static_cast<std::size_t>(index)];
    activeTexts.emplace_back(label);

    engine::Transform* t = label->transform;
    engine::Ref<engine::GameObject> shown(label);
    // The whole show lasts 1.1 s: 0.4 to pop in, 0.5 at rest, 0.2 to pop out.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, 1.4f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.2f))
        .AppendInterval(0.5f)
        .Append(engine::Tween::Scale(t, 1.4f, 0.1f))
        .Append(engine::Tween::Scale(t, 0.0f, 0.1f))
        .SetTarget(label)
        // Shrunk to nothing, the label is gone for good: free it rather than
        // leave one object behind per streak.
        .OnComplete([shown] {
            if (shown) engine::Destroy(shown.Get());
        });
}

void ServeTextPopup::FixedUpdate() {
    if (!isServed) return;
    serveWaitedTime += engine::Time::fixedDeltaTime;
    if (serveWaitedTime < nextServeWaitTime) return;
    serveWaitedTime = 0.0f;
    serveCount = 0;
    isServed = false;
    // Drops references only. With the default wait of 10 s the labels have long since destroyed
    // themselves.
    activeTexts.clear();
}
