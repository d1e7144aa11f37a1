/*
 * Collects the direct children and sets the active ones in a downward stack.
 */
#include "presentation/ui/CravelinListView.h"

#include "platform/ui/RectTransform.h"

void CravelinListView::Start() {
    GetItems();
}

void CravelinListView::GetItems() {
    items.clear();
    activeItems.clear();
    for (engine::Transform* child : transform->Children()) {
        items.emplace_back(child->gameObject);
        // ActiveSelf is the child's own flag, so a hidden parent does not empty the list.
        if (child->gameObject->ActiveSelf()) activeItems.emplace_back(child->gameObject);
    }
}

void CravelinListView::PopulateList() {
    GetItems();
    int i = 0;
    for (const engine::Ref<engine::GameObject>& item : activeItems) {
        // With rowHeight 100, rowOffset 10 and firstItemOffset 5, item 0 lands at -15 and item 1
        // at -125.
        const int y = -(i * rowHeight) - rowOffset * (i + 1) - firstItemOffset;
        if (auto* rect = item->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0.0f, static_cast<float>(y)});
        ++i;
    }
}
