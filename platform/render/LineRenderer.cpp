/*
 * Keeps the points of a line behind bounds checks, so a bad index neither grows the list nor
 * touches memory outside it.
 */
#include "platform/render/LineRenderer.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(std::size_t(count < 0 ? 0 : count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer '" + gameObject->name + "': index " + std::to_string(index) +
                   " out of " + std::to_string(PositionCount()) + " points");
        return;
    }
    positions_[std::size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // An index outside the list reads as a default vector, with no log line, unlike the setter.
    return index >= 0 && index < PositionCount() ? positions_[std::size_t(index)] : Vector3{};
}

}  // namespace engine
