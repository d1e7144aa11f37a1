#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens a web page in the system browser. There is none on this machine, so
// each URL is recorded (in full, for tests and a front end) and logged as
// "Open URL: " + the URL without its query. Thread-safe.
class OpenUrl {
public:
    static void Open(std::string_view url);
    static std::vector<std::string> History();
    static void ClearHistory();
};

}  // namespace engine
