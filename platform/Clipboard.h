#pragma once

#include <string>

namespace engine {

// The system clipboard's text. This machine has none to share, so the text
// is kept for the run (for tests and a front end). Thread-safe.
class Clipboard {
public:
    static void SetText(std::string text);
    static std::string GetText();
    // How many times text was copied this run.
    static int CopyCount();
    static void Clear();
};

}  // namespace engine
