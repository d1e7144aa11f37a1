#pragma once

#include <string>

// One table decoration of the catalogue; tables show the variant made for it.
class TableDecorationObject {
public:
    std::string name;
};
