#include "growth/DestructableArrowBoard.h"

#include "core/service/Platform.h"
#include "growth/PlatformParts.h"

void DestructableArrowBoard::Awake() {
    extendHandle = onExtend.Subscribe(
        this, [this](PlatformType type, int index) { CheckWhenExtend(type, index); });
}

void DestructableArrowBoard::Start() {
    if (!objectToShow || !platform) return;
    // The parts component sits beside the platform; read it there, whichever starts first.
    const PlatformParts* parts = platform->GetComponent<PlatformParts>();
    const int count = parts ? parts->extendPartCount : 0;
    // A board that starts after the saved parts were rebuilt missed their
    // events: one whose hiding part already stands stays hidden.
    const bool hidden = hideWithExtend && count - 1 >= hideExtendIndex;
    objectToShow->SetActive(count - 1 >= showExtendIndex && !hidden);
}

void DestructableArrowBoard::OnDestroy() {
    onExtend.Unsubscribe(extendHandle);
}

void DestructableArrowBoard::CheckWhenExtend(PlatformType pType, int index) {
    if (!platform || pType != platform->platformType || !objectToShow) return;
    if (showWithExtend && index == showExtendIndex) objectToShow->SetActive(true);
    if (hideWithExtend && index == hideExtendIndex) objectToShow->SetActive(false);
}
