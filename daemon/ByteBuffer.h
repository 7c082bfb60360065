#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace nuvaro {

// A byte buffer whose new bytes are left as they are: they are always written before being read,
// and zeroing tens of kilobytes for every connection would cost more than the connection's work.
class TByteBuffer {
public:
    explicit TByteBuffer(size_t Size = 0)
        : Bytes(Size > 0 ? new char[Size] : nullptr), Length(Size) {}

    char* Data() { return Bytes.get(); }
    const char* Data() const { return Bytes.get(); }
    size_t Size() const { return Length; }

    // Keeps the first bytes, as many as fit.
    void Resize(size_t Size) {
        std::unique_ptr<char[]> Fresh(Size > 0 ? new char[Size] : nullptr);
        if (Length > 0 && Size > 0) std::memcpy(Fresh.get(), Bytes.get(), std::min(Length, Size));
        Bytes = std::move(Fresh);
        Length = Size;
    }

private:
    std::unique_ptr<char[]> Bytes;
    size_t Length;
};

}  // namespace nuvaro
