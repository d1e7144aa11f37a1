#pragma once

#include <stdexcept>
#include <string>

// A missing or empty argument; names the parameter.
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& paramName)
        : std::invalid_argument("Value cannot be null or empty. (Parameter '" + paramName + "')"),
          ParamName(paramName) {}

    std::string ParamName;
};

// A wait that ran out of time.
class TimeoutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
