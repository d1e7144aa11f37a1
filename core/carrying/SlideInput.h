#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

enum class ListeningMode { Swipe = 0, Tap = 1 };

// Reads swipes and taps from the first touch, or from the mouse where there
// is one. Offers its events; nothing in the game listens to them.
class SlideInput : public engine::Component {
public:
    enum class Controller { None, Touch, Mouse };

    engine::Vector2 firstPos{};
    ListeningMode listeningMode = ListeningMode::Swipe;
    Controller controller = Controller::None;  // chosen at start
    // The movement since the last report: last position − current position.
    engine::Event<engine::Vector2> onSlide;
    engine::Vector3 lastPos{};
    engine::Event<> onTap;
    // While it answers true no slide is reported. May be empty.
    std::function<bool()> ignoreRule;

    void SetlisteninMode(ListeningMode mode) { listeningMode = mode; }

    void Start() override;
    void Update() override;

private:
    void ReportMove(engine::Vector3 position);
};
