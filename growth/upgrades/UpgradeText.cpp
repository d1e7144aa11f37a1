/*
 * Formats upgrade values as text and plays the short scale animation of a pressed button, for the
 * upgrade rows to share.
 */
#include "growth/upgrades/UpgradeText.h"

#include <cmath>
#include <cstdio>

#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace upgrade_text {

std::string F2(float value) {
    // NaN and infinity are shown as 0.00. The longest finite float needs 39 digits, a sign, a
    // point, two decimals and the terminator, 44 characters, so it fits the buffer.
    if (!std::isfinite(value)) value = 0.0f;
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

std::string FromTo(float from, float to) {
    return F2(from) + " to " + F2(to);
}

void PunchButton(engine::Transform* button) {
    if (!button) return;
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(button, engine::Vector3{1.2f, 1.2f, 0.0f}, 0.05f)
                    .SetEase(engine::Ease::Linear))
        .Append(engine::Tween::Scale(button, engine::Vector3{1.0f, 1.0f, 0.0f}, 0.1f)
                    .SetEase(engine::Ease::Linear))
        .SetTarget(button);
}

}  // namespace upgrade_text
