#pragma once

#include <limits>

// The few compiler built-ins the hot paths use, behind portable names. GCC and Clang have them; other
// compilers get plain C++ that gives the same answers (and no prefetch).
namespace tivora::CompilerBuiltins {

// Stores a + b in `out` and returns whether it overflowed (then `out` holds the wrapped value).
template <typename T>
inline bool addOverflows(T a, T b, T* out) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_add_overflow(a, b, out);
#else
    if ((b > 0 && a > std::numeric_limits<T>::max() - b) ||
        (b < 0 && a < std::numeric_limits<T>::min() - b)) {
        return true;
    }
    *out = a + b;
    return false;
#endif
}

template <typename T>
inline bool subtractOverflows(T a, T b, T* out) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_sub_overflow(a, b, out);
#else
    if ((b < 0 && a > std::numeric_limits<T>::max() + b) ||
        (b > 0 && a < std::numeric_limits<T>::min() + b)) {
        return true;
    }
    *out = a - b;
    return false;
#endif
}

template <typename T>
inline bool multiplyOverflows(T a, T b, T* out) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_mul_overflow(a, b, out);
#else
    static_assert(sizeof(T) == 0, "no portable multiplication check for this compiler yet");
    return true;
#endif
}

// A hint that `address` will be read soon; no effect where the compiler has no prefetch.
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace tivora::CompilerBuiltins
