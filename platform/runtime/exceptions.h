#pragma once
// Programming errors: thrown where a caller broke an operation's contract.
// Runtime failures are Error values instead.

#include <stdexcept>

namespace mugzap {

// A value that cannot happen unless the program is wrong ("Invalid image orientation").
class InternalInconsistencyException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument outside what the operation accepts ("Unsupported content mode: 0").
class InvalidArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace mugzap
