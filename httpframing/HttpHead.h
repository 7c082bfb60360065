#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvaro {

// Heads larger than this are refused.
inline constexpr size_t MaxHeadSize = 64 * 1024;

enum class EBodyKind { None, Length, Chunked, UntilClose };

// How the end of a message body is found.
struct TBodyFraming {
    EBodyKind Kind = EBodyKind::None;
    uint64_t Length = 0;  // for EBodyKind::Length
};

struct THeaderField {
    std::string_view Name;
    std::string_view Value;  // without surrounding spaces and tabs
};

// The length of the head at the start of Data, its closing empty line included; 0 while the
// empty line has not arrived.
size_t FindHeadEnd(std::string_view Data);

// The fields of a head's field block (every line ended by CR LF, the block by an empty line).
// Refuses folded lines, names that are not tokens, whitespace before the colon and control bytes.
std::optional<std::vector<THeaderField>> ParseHeaderFields(std::string_view Block);

// A request as the proxy relays it.
struct TRequestHead {
    std::string Method;
    bool IsConnect = false;
    std::string Host;  // the origin: a name or an address, IPv6 without brackets
    uint16_t Port = 0;
    std::string OriginForm;  // path and query sent to the origin; empty for CONNECT
    int Minor = 1;           // HTTP/1.Minor
    size_t FieldsBegin = 0;  // offset of the field block within the head
    TBodyFraming Body;
    bool WantsClose = false;  // the client ends the connection after this exchange
};

// Parses a complete request head (as measured by FindHeadEnd). Only absolute-form "http://"
// targets and CONNECT to host:port are accepted; anything ambiguous, such as a Host field that
// names another origin or a body length given twice, is refused with nullopt.
std::optional<TRequestHead> ParseRequestHead(std::string_view Head);

struct TResponseHead {
    int Status = 0;
    int Minor = 1;
    TBodyFraming Body;
    bool WantsClose = false;
};

// Parses a complete response head; RequestWasHead tells that the body is absent whatever the
// fields say.
std::optional<TResponseHead> ParseResponseHead(std::string_view Head, bool RequestWasHead);

}  // namespace nuvaro
