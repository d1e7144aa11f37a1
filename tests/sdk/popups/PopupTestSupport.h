#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/popups/PopupTemplates.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace sdktest {

// The SDK fixture with the popup templates registered and the SDK's log
// lines reaching the engine log, so tests can read them.
class PopupFixture : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        RegisterPopupTemplates();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    }

    static TarvelonPopupManager& Host() { return TarvelonPopupManager::Instance(); }

    // The centre of a UI element on the screen, in pixels.
    static engine::Vector2 CentreOf(engine::Component* widget) {
        const auto corners = engine::EnsureRectTransform(widget->gameObject)->GetScreenCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }

    // A tap at the widget's centre, as a player's finger would give it.
    static engine::GameObject* Tap(engine::Component* widget) {
        return engine::EventSystem::ClickAt(CentreOf(widget));
    }

    void Frame() { Engine().Step(1.0f / 60.0f); }
};

}  // namespace sdktest
