#pragma once

#include <stdexcept>
#include <string>

namespace nuvaro {

// Failures of the configuration library. Each carries the user-facing message verbatim.
struct EConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct EFOpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct EFCreateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct EWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace nuvaro
