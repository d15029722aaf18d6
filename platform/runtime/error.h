#pragma once
// Failures travel as values: a domain, a code and a description. Exceptions
// are kept for programming errors (see exceptions.h).

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace mugzap {

struct Error {
    std::string domain;
    int code = 0;
    std::string description;

    friend bool operator==(const Error&, const Error&) = default;
};

// Either a value or the error that stopped it from being made.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<T>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<T>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<T>(std::move(state_));
    }
    const Error& error() const {
        assert(!ok());
        return std::get<Error>(state_);
    }

private:
    std::variant<T, Error> state_;
};

}  // namespace mugzap
