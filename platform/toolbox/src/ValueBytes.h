// Copying a fixed-size value in and out of a caller's untyped buffer, as the tag and attribute
// calls (control data, ATSUI attributes) do: the size must match going in, and must suffice
// going out.
#pragma once

#include <cstring>

namespace toolbox::detail {

// False (nothing copied) unless size is exactly the value's.
template <class T, class N>
bool CopyIn(N size, const void* data, T& value)
{
    if (size < 0 || size_t(size) != sizeof(T) || !data) return false;
    std::memcpy(&value, data, sizeof(T));
    return true;
}

// Reports the value's size; without a buffer only that. False (nothing copied) when the buffer is
// too small.
template <class T, class N>
bool CopyOut(const T& value, N bufferSize, void* buffer, N* actualSize)
{
    if (actualSize) *actualSize = N(sizeof(T));
    if (!buffer) return true;
    if (bufferSize < 0 || size_t(bufferSize) < sizeof(T)) return false;
    std::memcpy(buffer, &value, sizeof(T));
    return true;
}

}  // namespace toolbox::detail
