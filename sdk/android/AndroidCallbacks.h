#pragma once

#include <string>
#include <string_view>
#include <vector>

// The native controller's answers, delivered by method name with one text
// argument. Only the names of a fixed table reach the SDK core; an unknown
// name, or a call while no core exists, is logged and dropped, so the native
// side can never reach anything else. Main thread.
class AndroidCallbacks {
public:
    // False when nothing ran.
    static bool Dispatch(std::string_view method, const std::string& argument);
    // The table's names, in table order.
    static std::vector<std::string> Names();
};
