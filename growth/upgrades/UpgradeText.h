#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Transform.h"

// What the upgrade rows share: their value texts and the money button's press.
namespace upgrade_text {

// Two decimals with a point, whatever the locale ("0.50").
std::string F2(float value);
// "0.50 to 1.00".
std::string FromTo(float from, float to);
// The money button's press: x and y grow to 1.2 over 0.05 s and return over
// 0.1 s; the depth scale goes to 0.
void PunchButton(engine::Transform* button);

// SetProperties of every other row of the same kind beside `row`.
template <class Row>
void RefreshSiblings(Row* row) {
    engine::Transform* parent = row->transform->Parent();
    if (!parent) return;
    for (engine::Transform* sibling : parent->Children())
        for (Row* other : sibling->gameObject->template GetComponents<Row>())
            if (other != row) other->SetProperties();
}

}  // namespace upgrade_text
