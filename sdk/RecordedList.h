#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The stand-ins for the device's SDKs keep what they were told, so a test or
// the headless run can look at it. A real SDK sends its records away (or keeps
// a short ring of breadcrumbs); a stand-in that kept every one would grow for
// as long as the game runs, so once a list holds twice `kKeptRecords`, its
// older half goes.
inline constexpr std::size_t kKeptRecords = 1024;

template <class T, class U>
void Record(std::vector<T>& list, U&& item) {
    if (list.size() >= 2 * kKeptRecords)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kKeptRecords));
    list.push_back(std::forward<U>(item));
}
