#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The serve-streak texts: the 4th, 7th, 9th, 15th and 20th serve of a streak
// (serves less than `nextServeWaitTime` apart) pop up the five texts in turn.
class ServeTextPopup : public engine::Component {
public:
    // Serves beyond this many are ignored until the streak expires.
    static constexpr int MaxCountedServes = 20;
    static constexpr engine::Vector2 TextPosition{0.0f, -480.0f};

    // A text label template, and where its copies are created. May be absent:
    // then nothing is shown.
    engine::Ref<engine::GameObject> textPrefab;
    engine::Ref<engine::GameObject> popupParent;
    // The five streak texts, in order.
    std::vector<std::string> textList;
    std::vector<engine::Ref<engine::GameObject>> activeTexts;
    // While the world map's camera is active no texts are shown. May be absent.
    engine::Ref<engine::GameObject> mapCamera;
    bool isServed = false;
    float nextServeWaitTime = 10.0f;  // seconds
    float serveWaitedTime = 0.0f;     // seconds since the last serve
    int serveCount = 0;

    // Listener of Server::onServe.
    void Served();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void ShowText(int index, bool replaceShown);

    engine::EventHandle serveHandle;
};
