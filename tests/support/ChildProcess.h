#pragma once

#include <functional>
#include <map>
#include <string>

namespace test {

// Roles a test program plays when a test starts it again as a child process
// (the environment variable RESTAURANT_TEST_CHILD names the role). They are
// not test cases, so a plain run of the suite never sees them.
inline std::map<std::string, std::function<int()>>& ChildRoles() {
    static std::map<std::string, std::function<int()>> roles;
    return roles;
}

struct ChildRole {
    ChildRole(const std::string& name, std::function<int()> run) {
        ChildRoles()[name] = std::move(run);
    }
};

}  // namespace test
