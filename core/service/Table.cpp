/*
 * Announces the table to its platform and keeps its look in step with the decoration in use. Start
 * applies the current decoration, and the onChangeTable event, heard while the table is enabled,
 * applies later changes and previews. Both go through ChangeTableDecoration, which shows the
 * matching child and hides the other variants.
 */
#include "core/service/Table.h"

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/TableSettings.h"
#include "platform/Transform.h"

namespace {

bool Showing(const engine::Ref<engine::GameObject>& sign) {
    return sign && sign->ActiveSelf();
}

}  // namespace

void Table::OnEnable() {
    decorationHandle_ = DecorationManager::onChangeTable.Subscribe(
        this, [this](PlatformType type, const TableDecorationObject* object, bool preview) {
            ChangeTableDecoration(type, object, preview);
        });
}

void Table::OnDisable() {
    DecorationManager::onChangeTable.Unsubscribe(decorationHandle_);
}

void Table::Start() {
    OnTableActivated.Invoke(this);
    decorationManager = DecorationManagerFinder::GetDecorationManager(platformType);
    if (decorationManager)
        ChangeTableDecoration(platformType, decorationManager->GetTableInUse(), false);
}

void Table::ChangeTableDecoration(PlatformType type, const TableDecorationObject* object,
                                  bool isPreview) {
    if (type != platformType) return;
    // Only a preview uses the object passed in; any other change asks the manager again, which
    // also ends a preview.
    if (!isPreview)
        object = decorationManager ? decorationManager->GetTableInUse() : nullptr;
    // No manager, or a platform without table decorations: the scene's look stays.
    if (!object) return;

    auto apply = [this](TableSettings* variant) {
        // Must run before vipTableSign is replaced: a sign showing on the old variant is carried
        // over to the new one.
        if (Showing(vipTableSign) && variant->vipTableSign) variant->vipTableSign->SetActive(true);
        variant->gameObject->SetActive(true);
        sitPosition = variant->sitPosition;
        lookPosition = variant->lookPosition;
        servePosition = variant->servePosition;
        vipTableSign = variant->vipTableSign;
    };
    // Children without TableSettings are left as they are. A variant must match both the
    // decoration and the table size.
    for (engine::Transform* child : transform->Children()) {
        auto* variant = child->gameObject->GetComponent<TableSettings>();
        if (!variant) continue;
        const bool match =
            isFourTable ? variant->tableDecorationObject == object && variant->isFourTable
                        : variant->tableDecorationObject &&
                              variant->tableDecorationObject == object && !variant->isFourTable;
        if (match)
            apply(variant);
        else
            child->gameObject->SetActive(false);
    }
}
