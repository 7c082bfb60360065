// Arbitrary bytes through the proxy's request and response head parsers and its body framing, in
// the order the proxy uses them: heads found in a growing buffer, bodies tracked behind them,
// pipelined requests and interim responses one after another. Every head and every piece is
// handed over in a buffer of exactly its size, so that a read beyond it is an AddressSanitizer
// finding.
// Framing must not depend on how the bytes are cut into pieces.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "httpframing/BodyTracker.h"
#include "httpframing/HttpHead.h"

// Names the broken check before aborting, so that a finding says which property failed.
#define REQUIRE(Condition)                                                       \
    do {                                                                         \
        if (!(Condition)) {                                                      \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #Condition); \
            std::abort();                                                        \
        }                                                                        \
    } while (false)

namespace {

using nuvaro::EBodyKind;
using nuvaro::TBodyFraming;
using nuvaro::TBodyTracker;

// An exact-size heap copy of some bytes.
class TCopy {
public:
    explicit TCopy(std::string_view Bytes)
        : Data(std::make_unique<char[]>(Bytes.size())), Size(Bytes.size()) {
        std::copy(Bytes.begin(), Bytes.end(), Data.get());
    }
    std::string_view View() const { return {Data.get(), Size}; }

private:
    std::unique_ptr<char[]> Data;
    size_t Size;
};

// Exact-size buffers for pieces, one per size, so that a piece costs no allocation of its own.
class TPieceBuffers {
public:
    const char* Hold(std::string_view Bytes) {
        auto& Buffer = Buffers[Bytes.size()];
        if (!Buffer) Buffer = std::make_unique<char[]>(Bytes.size());
        std::copy(Bytes.begin(), Bytes.end(), Buffer.get());
        return Buffer.get();
    }

private:
    std::map<size_t, std::unique_ptr<char[]>> Buffers;
};

// Piece sizes from 0 to 16 bytes, a pseudo-random sequence from the input's seed byte.
class TPieces {
public:
    explicit TPieces(uint32_t Seed) : State(Seed * 2654435761u + 1) {}
    size_t Next() {
        State = State * 1103515245u + 12345u;
        return (State >> 16) % 17;
    }

private:
    uint32_t State;
};

bool IsRequestLineByte(char C) {
    const auto Byte = static_cast<unsigned char>(C);
    return Byte > 0x20 && Byte != 0x7F;
}

bool IsHostByte(char C) {
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '-' ||
           C == '.' || C == '_' || C == ':';
}

// The head found by looking again after each piece arrives, as the proxy's reads do, must be
// the one found in the whole buffer.
void CheckHeadEnd(std::string_view Stream, uint8_t Seed) {
    const size_t Whole = nuvaro::FindHeadEnd(Stream);
    REQUIRE(Whole <= Stream.size());
    if (Whole > 0) {
        REQUIRE(Whole >= 4 && Stream.substr(Whole - 4, 4) == "\r\n\r\n");
        REQUIRE(nuvaro::FindHeadEnd(Stream.substr(0, Whole - 1)) == 0);
    }
    TPieces Pieces(Seed);
    size_t Have = 0;
    size_t Found = 0;
    while (Found == 0 && Have < Stream.size()) {
        Have = std::min(Stream.size(), Have + Pieces.Next());
        Found = nuvaro::FindHeadEnd(Stream.substr(0, Have));
    }
    REQUIRE(Found == Whole);
}

// A parsed field block keeps every line as one field: names are tokens, values are trimmed and
// hold no line break, and each is a view into the block.
void CheckFields(std::string_view Block) {
    const TCopy Copy(Block);
    const auto Fields = nuvaro::ParseHeaderFields(Copy.View());
    if (!Fields) return;
    const std::string_view Within = Copy.View();
    REQUIRE(Within.size() >= 2 && Within.substr(Within.size() - 2) == "\r\n");
    size_t Lines = 0;
    for (size_t At = Within.find("\r\n"); At != std::string_view::npos;
         At = Within.find("\r\n", At + 2)) {
        ++Lines;
    }
    REQUIRE(Fields->size() + 1 == Lines);
    for (const auto& Field : *Fields) {
        REQUIRE(!Field.Name.empty());
        REQUIRE(Field.Name.data() >= Within.data() &&
                Field.Value.data() + Field.Value.size() <= Within.data() + Within.size());
        REQUIRE(Field.Name.find_first_of(" \t\r\n:") == std::string_view::npos);
        REQUIRE(Field.Value.find_first_of("\r\n") == std::string_view::npos);
        if (!Field.Value.empty()) {
            REQUIRE(Field.Value.front() != ' ' && Field.Value.front() != '\t');
            REQUIRE(Field.Value.back() != ' ' && Field.Value.back() != '\t');
        }
    }
}

void CheckFraming(const TBodyFraming& Body) {
    REQUIRE((Body.Kind == EBodyKind::Length) == (Body.Length > 0));
}

struct TTracked {
    size_t Taken = 0;
    bool Done = false;
    bool Failed = false;
};

// Feeds Bytes in pieces of Step bytes, or of seeded sizes when Step is 0, as the proxy does:
// a piece is handed over until the body ends or its framing breaks. Tracker comes in whatever
// state an earlier body left it, as the proxy's trackers do between exchanges.
TTracked Track(TBodyTracker& Tracker, const TBodyFraming& Framing, std::string_view Bytes,
               size_t Step, uint8_t Seed) {
    Tracker.Start(Framing);
    TPieces Pieces(Seed);
    TPieceBuffers Buffers;
    TTracked Result;
    size_t At = 0;
    for (;;) {
        const size_t Piece = std::min(Step > 0 ? Step : Pieces.Next(), Bytes.size() - At);
        const size_t Used = Tracker.Consume(Buffers.Hold(Bytes.substr(At, Piece)), Piece);
        REQUIRE(Used <= Piece);
        REQUIRE(!(Tracker.Done() && Tracker.Failed()));
        Result.Taken += Used;
        At += Piece;
        // Bytes left over means the body ended or broke inside the piece.
        if (Used < Piece) REQUIRE(Tracker.Done() || Tracker.Failed());
        if (Tracker.Done() || Tracker.Failed() || At == Bytes.size()) break;
    }
    Result.Done = Tracker.Done();
    Result.Failed = Tracker.Failed();
    // A body that has ended takes nothing more.
    if (Result.Done || Result.Failed) {
        REQUIRE(Tracker.Consume(Bytes.data(), Bytes.size()) == 0);
        REQUIRE(Tracker.Done() == Result.Done && Tracker.Failed() == Result.Failed);
    }
    return Result;
}

// Tracks a body over Bytes in one piece, byte by byte and in seeded pieces; all three must agree.
// Returns how many bytes belong to the body and whether it ended cleanly.
TTracked CheckBody(TBodyTracker& Tracker, const TBodyFraming& Framing, std::string_view Bytes,
                   uint8_t Seed) {
    const TTracked Whole = Track(Tracker, Framing, Bytes, std::max<size_t>(Bytes.size(), 1), Seed);
    for (const size_t Step : {size_t{1}, size_t{0}}) {
        const TTracked Cut = Track(Tracker, Framing, Bytes, Step, Seed);
        REQUIRE(Cut.Taken == Whole.Taken && Cut.Done == Whole.Done && Cut.Failed == Whole.Failed);
    }
    switch (Framing.Kind) {
        case EBodyKind::None:
            REQUIRE(Whole.Taken == 0 && Whole.Done);
            break;
        case EBodyKind::Length:
            REQUIRE(!Whole.Failed);
            REQUIRE(Whole.Taken == std::min<uint64_t>(Framing.Length, Bytes.size()));
            REQUIRE(Whole.Done == (Bytes.size() >= Framing.Length));
            break;
        case EBodyKind::UntilClose:
            REQUIRE(Whole.Taken == Bytes.size() && !Whole.Done && !Whole.Failed);
            break;
        case EBodyKind::Chunked:
            if (Whole.Done) {
                // The body ends with the empty line after the last chunk; what it took, tracked
                // on its own, is the same body.
                REQUIRE(Whole.Taken >= 5 && Bytes.substr(Whole.Taken - 2, 2) == "\r\n");
                const TTracked Alone =
                    Track(Tracker, Framing, Bytes.substr(0, Whole.Taken), Whole.Taken, Seed);
                REQUIRE(Alone.Done && Alone.Taken == Whole.Taken);
            } else if (!Whole.Failed) {
                REQUIRE(Whole.Taken == Bytes.size());
            }
            break;
    }
    return Whole;
}

// The proxy rebuilds the request line from the parsed head and sends the field block behind it
// unchanged; the origin must see exactly one head again.
void CheckRequest(const nuvaro::TRequestHead& Request, std::string_view Head) {
    REQUIRE(!Request.Method.empty() &&
            std::all_of(Request.Method.begin(), Request.Method.end(), IsRequestLineByte));
    REQUIRE(Request.IsConnect == (Request.Method == "CONNECT"));
    REQUIRE(!Request.Host.empty() &&
            std::all_of(Request.Host.begin(), Request.Host.end(), IsHostByte));
    REQUIRE(Request.Port != 0);
    REQUIRE(Request.Minor == 0 || Request.Minor == 1);
    REQUIRE(Request.FieldsBegin >= 2 && Request.FieldsBegin + 2 <= Head.size());
    REQUIRE(Head.substr(Request.FieldsBegin - 2, 2) == "\r\n");
    REQUIRE(Head.substr(0, Request.FieldsBegin - 2).find('\n') == std::string_view::npos);
    REQUIRE(nuvaro::ParseHeaderFields(Head.substr(Request.FieldsBegin)).has_value());
    CheckFraming(Request.Body);
    // A request without a length or chunks has no body; it never runs until the close.
    REQUIRE(Request.Body.Kind != EBodyKind::UntilClose);
    if (Request.Body.Kind == EBodyKind::Chunked) REQUIRE(Request.Minor == 1);
    if (Request.IsConnect) {
        REQUIRE(Request.OriginForm.empty() && Request.Body.Kind == EBodyKind::None);
        return;
    }
    if (Request.Minor == 0) REQUIRE(Request.WantsClose);
    REQUIRE(!Request.OriginForm.empty() && Request.OriginForm.front() == '/');
    REQUIRE(std::all_of(Request.OriginForm.begin(), Request.OriginForm.end(), IsRequestLineByte));
    REQUIRE(Request.OriginForm.find('#') == std::string::npos);
    std::string Sent = Request.Method + ' ' + Request.OriginForm;
    Sent += Request.Minor == 1 ? " HTTP/1.1\r\n" : " HTTP/1.0\r\n";
    Sent += Head.substr(Request.FieldsBegin);
    REQUIRE(nuvaro::FindHeadEnd(Sent) == Sent.size());
}

// Requests one after another on one connection, as a client pipelines them: leading empty lines
// skipped, a head, its body, and the next request behind a finished body.
void CheckRequests(std::string_view Stream, uint8_t Seed) {
    TBodyTracker Tracker;
    for (;;) {
        while (Stream.size() >= 2 && Stream.substr(0, 2) == "\r\n") Stream.remove_prefix(2);
        const size_t Size = nuvaro::FindHeadEnd(Stream);
        if (Size == 0) return;
        const TCopy Head(Stream.substr(0, Size));
        const auto Request = nuvaro::ParseRequestHead(Head.View());
        if (!Request) return;
        CheckRequest(*Request, Head.View());
        if (Request->IsConnect) return;
        Stream.remove_prefix(Size);
        const TTracked Body = CheckBody(Tracker, Request->Body, Stream, Seed);
        if (!Body.Done) return;
        Stream.remove_prefix(Body.Taken);
    }
}

// Interim responses, then the final one and its body.
void CheckResponses(std::string_view Stream, bool RequestWasHead, uint8_t Seed) {
    TBodyTracker Tracker;
    for (;;) {
        const size_t Size = nuvaro::FindHeadEnd(Stream);
        if (Size == 0) return;
        const TCopy Head(Stream.substr(0, Size));
        const auto Response = nuvaro::ParseResponseHead(Head.View(), RequestWasHead);
        // The answer to HEAD has no body whatever its fields say, so it cannot be refused for
        // them when the same head is accepted for another method.
        const auto ForHead = nuvaro::ParseResponseHead(Head.View(), true);
        if (Response) REQUIRE(ForHead.has_value());
        if (!Response) return;
        REQUIRE(Response->Minor == 0 || Response->Minor == 1);
        if (Response->Minor == 0) REQUIRE(Response->WantsClose);
        REQUIRE(ForHead->Status == Response->Status && ForHead->Minor == Response->Minor &&
                ForHead->WantsClose == Response->WantsClose);
        REQUIRE(ForHead->Body.Kind == EBodyKind::None);
        CheckFraming(Response->Body);
        const int Status = Response->Status;
        if (RequestWasHead || Status / 100 == 1 || Status == 204 || Status == 304) {
            REQUIRE(Response->Body.Kind == EBodyKind::None);
        }
        // The proxy refuses protocol switches and passes other interim responses on.
        if (Status == 101) return;
        Stream.remove_prefix(Size);
        if (Status / 100 != 1) {
            CheckBody(Tracker, Response->Body, Stream, Seed);
            return;
        }
    }
}

}  // namespace

// The first byte picks a content length and whether the request was HEAD; the second seeds the
// piece sizes; the rest is what a peer sends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 2) return 0;
    const uint8_t Choice = Data[0];
    const uint8_t Seed = Data[1];
    const std::string_view Stream(reinterpret_cast<const char*>(Data + 2), Size - 2);

    CheckHeadEnd(Stream, Seed);
    CheckFields(Stream);
    if (const auto Request = nuvaro::ParseRequestHead(TCopy(Stream).View())) {
        CheckRequest(*Request, Stream);
    }
    CheckRequests(Stream, Seed);
    CheckResponses(Stream, (Choice & 1) != 0, Seed);

    // The framings straight over the bytes, chunked above all.
    TBodyTracker Tracker;
    CheckBody(Tracker, {EBodyKind::Chunked, 0}, Stream, Seed);
    CheckBody(Tracker, {EBodyKind::Length, uint64_t{Choice} + 1}, Stream, Seed);
    CheckBody(Tracker, {EBodyKind::UntilClose, 0}, Stream, Seed);
    CheckBody(Tracker, {EBodyKind::None, 0}, Stream, Seed);
    return 0;
}
