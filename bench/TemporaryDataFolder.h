/*
 * Creates a uniquely named folder, points the application's data path at it, and undoes both on
 * destruction. Declare it before whatever saves there, so that it is destroyed last.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Application.h"

namespace bench {

// A fresh data folder for one benchmark, removed at its end.
class TemporaryDataFolder {
public:
    TemporaryDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "restaurant-bench-XXXXXX").string();
        // mkdtemp fills in the X's in place; if it fails, path_ stays empty and the destructor
        // removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        engine::Application::SetPersistentDataPath(path_);
    }
    ~TemporaryDataFolder() {
        engine::Application::SetPersistentDataPath({});
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would delete the folder while the other still used it.
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

private:
    std::string path_;
};

}  // namespace bench
