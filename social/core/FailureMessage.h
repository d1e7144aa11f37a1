#pragma once

#include <exception>
#include <string>

// The message of a caught failure; "unknown error" for one that is no
// std::exception.
inline std::string FailureMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}
