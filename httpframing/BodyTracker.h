#pragma once

#include <cstddef>
#include <cstdint>

#include "httpframing/HttpHead.h"

namespace nuvaro {

// Follows a message body as its bytes pass through, to find where it ends. Chunked framing is
// checked as it goes; the bytes themselves are never changed.
class TBodyTracker {
public:
    void Start(const TBodyFraming& Framing);

    // How many of the Size bytes belong to the body; fewer than Size only when the body ends
    // inside them or the framing is broken.
    size_t Consume(const char* Data, size_t Size);

    bool Done() const { return State == EState::Done; }
    bool Failed() const { return State == EState::Failed; }

private:
    enum class EState {
        Done,
        Failed,
        Raw,           // a length-delimited body, or one that runs until the connection closes
        SizeFirst,     // the first hex digit of a chunk size
        Size,          // further hex digits
        Extension,     // chunk extensions, up to CR
        SizeLf,        // LF after the size line
        Data,          // chunk data
        DataCr,        // CR after chunk data
        DataLf,        // LF after chunk data
        TrailerStart,  // a trailer field, or the CR of the final empty line
        Trailer,       // inside a trailer field, up to CR
        TrailerLf,     // LF after a trailer field
        EndLf,         // LF of the final empty line
    };

    EState State = EState::Done;
    bool UntilClose = false;
    uint64_t Remaining = 0;
    int SizeDigits = 0;
};

}  // namespace nuvaro
