#pragma once

#include "core/service/TableBase.h"

// A plain table of a rival restaurant.
class RivalTable : public TableBase {
public:
    void Start() override;
};
