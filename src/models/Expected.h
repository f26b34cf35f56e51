#pragma once

#include <tl/expected.hpp>

namespace tivora {

// Result of an operation that can fail: a value or the error that says why. Errors travel in values,
// never as exceptions across an event loop or thread.
template <typename T, typename E>
using Expected = tl::expected<T, E>;

template <typename E>
auto makeUnexpected(E&& error) {
    return tl::make_unexpected(std::forward<E>(error));
}

} // namespace tivora
