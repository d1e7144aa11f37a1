#pragma once

#include <optional>
#include <string>

// The result of a request of the SDK's HTTP client.
template <class T>
struct GenericResponse {
    long responseCode = 0;
    std::string errorMessage;     // the transport's error text; empty on success
    bool isNetworkError = false;  // ended with a connection error
    bool isHttpError = false;     // ended with a status of 400 or more
    std::optional<T> data;        // the body parsed as JSON; none for an empty body
};
