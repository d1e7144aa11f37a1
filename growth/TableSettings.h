#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class TableDecorationObject;

// A decoration variant of a table (a child of it): its seat points and the
// decoration it shows.
class TableSettings : public engine::Component {
public:
    engine::Ref<engine::GameObject> sitPosition;
    engine::Ref<engine::GameObject> lookPosition;
    engine::Ref<engine::GameObject> servePosition;
    // May be absent: a variant for no decoration.
    const TableDecorationObject* tableDecorationObject = nullptr;
    engine::Ref<engine::GameObject> vipTableSign;
    bool isFourTable = false;
};
