// A call made in a child process that first enters conditions the test itself must not be in:
// another user, fewer descriptors, a mount namespace of its own.
#pragma once

#include <functional>
#include <optional>

namespace test_support {

// What ResultInChild gives when the child could not enter the conditions of the case.
inline constexpr int kNotEntered = -1;

// The result of `call` in a child process that first runs `enter`; kNotEntered when that failed,
// nothing when the child gave no answer within 10 seconds.
std::optional<int> ResultInChild(const std::function<bool()>& enter,
                                 const std::function<int()>& call);

// The superuser may read and write any file whatever its permissions: when the tests run as the
// superuser, this makes the process the unprivileged user "nobody" (65534), whose permissions then
// count. True when done, or when there was nothing to do.
bool AsUnprivilegedUser();

}  // namespace test_support
