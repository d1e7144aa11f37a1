#pragma once

#include <vector>

#include "core/service/TableBase.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class DecorationManager;
class TableDecorationObject;

// A table of the player's restaurant: it shows the decoration variant (a child
// with TableSettings) that its platform's decoration manager has in use, and
// takes that variant's seat points.
class Table : public TableBase {
public:
    engine::Ref<DecorationManager> decorationManager;
    // Scene value; not read.
    std::vector<engine::Ref<DecorationManager>> decorationManagers;
    bool isFourTable = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ChangeTableDecoration(PlatformType type, const TableDecorationObject* object,
                               bool isPreview);

private:
    engine::EventHandle decorationHandle_;
};
