#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

// Base of the social client's operation errors. Keeps the error that caused
// it, when there was one.
class TarvelonSocialException : public std::runtime_error {
public:
    explicit TarvelonSocialException(const std::string& message) : std::runtime_error(message) {}
    TarvelonSocialException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), innerException_(std::move(inner)) {}

    // May be null.
    const std::exception_ptr& InnerException() const { return innerException_; }

private:
    std::exception_ptr innerException_;
};

// A team request the backend refused or that never got an answer.
class TeamOperationException : public TarvelonSocialException {
public:
    using TarvelonSocialException::TarvelonSocialException;
    TeamOperationException(const std::string& message, std::int64_t errorCode,
                           std::int64_t httpStatus, std::string body)
        : TarvelonSocialException(message),
          ErrorCode(errorCode),
          HttpStatus(httpStatus),
          Body(std::move(body)) {}

    std::int64_t ErrorCode = 0;
    std::int64_t HttpStatus = 0;
    std::string Body;
};

// A chat connection attempt failed.
class ConnectionException : public TarvelonSocialException {
public:
    using TarvelonSocialException::TarvelonSocialException;
};

class ChatOperationException : public TarvelonSocialException {
public:
    using TarvelonSocialException::TarvelonSocialException;
};

// Inbox failures stand apart from the other social errors.
class InboxOperationException : public std::runtime_error {
public:
    explicit InboxOperationException(const std::string& message) : std::runtime_error(message) {}
    InboxOperationException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), innerException_(std::move(inner)) {}

    const std::exception_ptr& InnerException() const { return innerException_; }

private:
    std::exception_ptr innerException_;
};
