/*
 * Holds one process-wide text and a copy counter behind a mutex, so the two change together.
 */
#include "platform/Clipboard.h"

#include <mutex>

namespace engine {
namespace {

struct Board {
    std::mutex mutex;
    std::string text;
    int copies = 0;
};

Board& TheBoard() {
    static Board board;
    return board;
}

}  // namespace

void Clipboard::SetText(std::string text) {
    Board& b = TheBoard();
    std::lock_guard lock(b.mutex);
    b.text = std::move(text);
    // Counts calls, not changes: setting the same text again, or an empty one, still adds one.
    ++b.copies;
}

std::string Clipboard::GetText() {
    Board& b = TheBoard();
    std::lock_guard lock(b.mutex);
    return b.text;
}

int Clipboard::CopyCount() {
    Board& b = TheBoard();
    std::lock_guard lock(b.mutex);
    return b.copies;
}

void Clipboard::Clear() {
    Board& b = TheBoard();
    std::lock_guard lock(b.mutex);
    b.text.clear();
    b.copies = 0;
}

}  // namespace engine
