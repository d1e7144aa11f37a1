/*
 * Cycles a label through its texts in an endless coroutine, the index wrapping 0, 1, 2, 3, 0.
 */
#include "growth/rival/RivalAreaIndicator.h"

void RivalAreaIndicator::Start() {
    StartCoroutine(Animate());
}

engine::Routine RivalAreaIndicator::Animate() {
    for (std::size_t i = 0;; i = (i + 1) % expandingTexts.size()) {
        if (expandingText) expandingText->text = expandingTexts[i];
        co_await engine::WaitForSeconds(StepSeconds);
    }
}
