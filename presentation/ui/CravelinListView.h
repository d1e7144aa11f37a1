#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Stacks the shown children of its element one below the other; inactive
// children take no place.
class CravelinListView : public engine::Component {
public:
    // Every direct child in order, and those of them that are shown.
    std::vector<engine::Ref<engine::GameObject>> items;
    std::vector<engine::Ref<engine::GameObject>> activeItems;
    // UI units.
    int rowHeight = 0;
    int firstItemOffset = 0;
    int rowOffset = 0;

    void GetItems();
    // Re-reads the items and places shown item i (from 0) at
    // (0, -(i * rowHeight) - rowOffset * (i + 1) - firstItemOffset).
    void PopulateList();

    void Start() override;
};
