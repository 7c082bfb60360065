#include "httpframing/BodyTracker.h"

#include <algorithm>

namespace nuvaro {

namespace {

int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Chunk sizes beyond 15 hex digits could overflow the count; no real body is that large.
constexpr int MaxSizeDigits = 15;

}  // namespace

void TBodyTracker::Start(const TBodyFraming& Framing) {
    UntilClose = false;
    Remaining = 0;
    SizeDigits = 0;
    switch (Framing.Kind) {
        case EBodyKind::None:
            State = EState::Done;
            break;
        case EBodyKind::Length:
            Remaining = Framing.Length;
            State = Remaining > 0 ? EState::Raw : EState::Done;
            break;
        case EBodyKind::UntilClose:
            UntilClose = true;
            State = EState::Raw;
            break;
        case EBodyKind::Chunked:
            State = EState::SizeFirst;
            break;
    }
}

size_t TBodyTracker::Consume(const char* Data, size_t Size) {
    size_t Used = 0;
    while (Used < Size && State != EState::Done && State != EState::Failed) {
        if (State == EState::Raw || State == EState::Data) {
            const size_t Available = Size - Used;
            if (UntilClose) return Size;
            const size_t Take = static_cast<size_t>(std::min<uint64_t>(Remaining, Available));
            Used += Take;
            Remaining -= Take;
            if (Remaining == 0) State = State == EState::Raw ? EState::Done : EState::DataCr;
            continue;
        }
        const char C = Data[Used];
        switch (State) {
            case EState::SizeFirst:
            case EState::Size: {
                const int Digit = HexValue(C);
                if (Digit >= 0) {
                    if (++SizeDigits > MaxSizeDigits) {
                        State = EState::Failed;
                        return Used;
                    }
                    Remaining = Remaining * 16 + static_cast<uint64_t>(Digit);
                    State = EState::Size;
                } else if (State == EState::Size && C == '\r') {
                    State = EState::SizeLf;
                } else if (State == EState::Size && (C == ';' || C == ' ' || C == '\t')) {
                    State = EState::Extension;
                } else {
                    State = EState::Failed;
                    return Used;
                }
                break;
            }
            case EState::Extension:
                if (C == '\r') {
                    State = EState::SizeLf;
                } else if (C == '\n') {
                    State = EState::Failed;
                    return Used;
                }
                break;
            case EState::SizeLf:
                if (C != '\n') {
                    State = EState::Failed;
                    return Used;
                }
                SizeDigits = 0;
                State = Remaining > 0 ? EState::Data : EState::TrailerStart;
                break;
            case EState::DataCr:
                if (C != '\r') {
                    State = EState::Failed;
                    return Used;
                }
                State = EState::DataLf;
                break;
            case EState::DataLf:
                if (C != '\n') {
                    State = EState::Failed;
                    return Used;
                }
                State = EState::SizeFirst;
                break;
            case EState::TrailerStart:
                if (C == '\r') {
                    State = EState::EndLf;
                } else if (C == '\n' || C == ' ' || C == '\t') {
                    State = EState::Failed;
                    return Used;
                } else {
                    State = EState::Trailer;
                }
                break;
            case EState::Trailer:
                if (C == '\r') {
                    State = EState::TrailerLf;
                } else if (C == '\n') {
                    State = EState::Failed;
                    return Used;
                }
                break;
            case EState::TrailerLf:
            case EState::EndLf:
                if (C != '\n') {
                    State = EState::Failed;
                    return Used;
                }
                State = State == EState::EndLf ? EState::Done : EState::TrailerStart;
                break;
            default:
                break;
        }
        ++Used;
    }
    return Used;
}

}  // namespace nuvaro
