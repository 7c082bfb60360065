#include "httpframing/HttpHead.h"

#include <algorithm>

namespace nuvaro {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

bool IsAlpha(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsTokenChar(char C) {
    return IsDigit(C) || IsAlpha(C) ||
           std::string_view("!#$%&'*+-.^_`|~").find(C) != std::string_view::npos;
}

bool IsToken(std::string_view Text) {
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), IsTokenChar);
}

// Visible ASCII or a byte above 0x7F; no space, no control byte.
bool IsVisible(char C) {
    const auto Byte = static_cast<unsigned char>(C);
    return (Byte > 0x20 && Byte < 0x7F) || Byte >= 0x80;
}

bool IsFieldValueChar(char C) {
    return C == '\t' || C == ' ' || IsVisible(C);
}

char Lower(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [](char X, char Y) { return Lower(X) == Lower(Y); });
}

std::string_view TrimSpaces(std::string_view Text) {
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
    return Text;
}

// The comma-separated elements of a list field, trimmed; empty elements are kept so that callers
// can refuse them.
std::vector<std::string_view> ListElements(std::string_view Value) {
    std::vector<std::string_view> Elements;
    for (;;) {
        const size_t Comma = Value.find(',');
        Elements.push_back(TrimSpaces(Value.substr(0, Comma)));
        if (Comma == std::string_view::npos) return Elements;
        Value.remove_prefix(Comma + 1);
    }
}

// Decimal digits only, at most 18 of them so that the value cannot overflow.
std::optional<uint64_t> ParseLength(std::string_view Text) {
    if (Text.empty() || Text.size() > 18 || !std::all_of(Text.begin(), Text.end(), IsDigit)) {
        return std::nullopt;
    }
    uint64_t Value = 0;
    for (const char C : Text) Value = Value * 10 + static_cast<uint64_t>(C - '0');
    return Value;
}

std::optional<int> ParseVersion(std::string_view Text) {
    if (Text == "HTTP/1.1") return 1;
    if (Text == "HTTP/1.0") return 0;
    return std::nullopt;
}

struct TAuthority {
    std::string Host;
    uint16_t Port = 0;
};

bool IsHostNameChar(char C) {
    return IsDigit(C) || IsAlpha(C) || C == '-' || C == '.' || C == '_';
}

bool IsAddress6Char(char C) {
    return IsDigit(C) || (Lower(C) >= 'a' && Lower(C) <= 'f') || C == ':' || C == '.';
}

// host[:port] with a name, a dotted address or a bracketed IPv6 address; no user information.
std::optional<TAuthority> ParseAuthority(std::string_view Text,
                                         std::optional<uint16_t> DefaultPort) {
    TAuthority Result;
    std::string_view Rest;
    if (!Text.empty() && Text.front() == '[') {
        const size_t Close = Text.find(']');
        if (Close == std::string_view::npos) return std::nullopt;
        const std::string_view Address = Text.substr(1, Close - 1);
        if (Address.size() < 2 || !std::all_of(Address.begin(), Address.end(), IsAddress6Char)) {
            return std::nullopt;
        }
        Result.Host = Address;
        Rest = Text.substr(Close + 1);
    } else {
        const size_t Colon = Text.find(':');
        const std::string_view Name = Text.substr(0, Colon);
        if (Name.empty() || Name.size() > 255 ||
            !std::all_of(Name.begin(), Name.end(), IsHostNameChar)) {
            return std::nullopt;
        }
        Result.Host = Name;
        Rest = Colon == std::string_view::npos ? std::string_view() : Text.substr(Colon);
    }
    if (Rest.empty()) {
        if (!DefaultPort) return std::nullopt;
        Result.Port = *DefaultPort;
        return Result;
    }
    if (Rest.front() != ':') return std::nullopt;
    const std::string_view PortText = Rest.substr(1);
    const auto Port = PortText.size() <= 5 ? ParseLength(PortText) : std::nullopt;
    if (!Port || *Port == 0 || *Port > 65535) return std::nullopt;
    Result.Port = static_cast<uint16_t>(*Port);
    return Result;
}

bool SameOrigin(const TAuthority& A, const TAuthority& B) {
    return A.Port == B.Port && EqualsNoCase(A.Host, B.Host);
}

bool HasToken(const std::vector<THeaderField>& Fields, std::string_view Name,
              std::string_view Token) {
    for (const auto& Field : Fields) {
        if (!EqualsNoCase(Field.Name, Name)) continue;
        for (const auto Element : ListElements(Field.Value)) {
            if (EqualsNoCase(Element, Token)) return true;
        }
    }
    return false;
}

// The body length from every Content-Length field; all of them must agree. nullopt: none given.
// Sets Bad when a value is malformed or two values differ.
std::optional<uint64_t> ContentLength(const std::vector<THeaderField>& Fields, bool& Bad) {
    std::optional<uint64_t> Length;
    for (const auto& Field : Fields) {
        if (!EqualsNoCase(Field.Name, "Content-Length")) continue;
        for (const auto Element : ListElements(Field.Value)) {
            const auto Value = ParseLength(Element);
            if (!Value || (Length && *Length != *Value)) {
                Bad = true;
                return std::nullopt;
            }
            Length = Value;
        }
    }
    return Length;
}

// The transfer codings of every Transfer-Encoding field, in order.
std::vector<std::string_view> TransferCodings(const std::vector<THeaderField>& Fields) {
    std::vector<std::string_view> Codings;
    for (const auto& Field : Fields) {
        if (!EqualsNoCase(Field.Name, "Transfer-Encoding")) continue;
        for (const auto Element : ListElements(Field.Value)) Codings.push_back(Element);
    }
    return Codings;
}

std::optional<TBodyFraming> RequestBody(const std::vector<THeaderField>& Fields, int Minor) {
    bool Bad = false;
    const auto Length = ContentLength(Fields, Bad);
    if (Bad) return std::nullopt;
    const auto Codings = TransferCodings(Fields);
    const bool HasCodingField = std::any_of(
        Fields.begin(), Fields.end(),
        [](const THeaderField& F) { return EqualsNoCase(F.Name, "Transfer-Encoding"); });
    if (HasCodingField) {
        // Chunked must be the last coding and appear once; a length beside it, or codings in a
        // version that has none, would let the two ends disagree on where the body ends.
        if (Minor == 0 || Length || Codings.empty() || !EqualsNoCase(Codings.back(), "chunked")) {
            return std::nullopt;
        }
        for (size_t I = 0; I + 1 < Codings.size(); ++I) {
            if (!IsToken(Codings[I]) || EqualsNoCase(Codings[I], "chunked")) return std::nullopt;
        }
        return TBodyFraming{EBodyKind::Chunked, 0};
    }
    if (Length && *Length > 0) return TBodyFraming{EBodyKind::Length, *Length};
    return TBodyFraming{};
}

}  // namespace

size_t FindHeadEnd(std::string_view Data) {
    const size_t End = Data.find("\r\n\r\n");
    return End == std::string_view::npos ? 0 : End + 4;
}

std::optional<std::vector<THeaderField>> ParseHeaderFields(std::string_view Block) {
    std::vector<THeaderField> Fields;
    for (;;) {
        const size_t End = Block.find("\r\n");
        if (End == std::string_view::npos) return std::nullopt;
        const std::string_view Line = Block.substr(0, End);
        Block.remove_prefix(End + 2);
        if (Line.empty()) return Block.empty() ? std::optional(std::move(Fields)) : std::nullopt;
        const size_t Colon = Line.find(':');
        if (Colon == std::string_view::npos) return std::nullopt;
        const std::string_view Name = Line.substr(0, Colon);
        const std::string_view Value = TrimSpaces(Line.substr(Colon + 1));
        if (!IsToken(Name) || !std::all_of(Value.begin(), Value.end(), IsFieldValueChar)) {
            return std::nullopt;
        }
        Fields.push_back({Name, Value});
    }
}

std::optional<TRequestHead> ParseRequestHead(std::string_view Head) {
    const size_t LineEnd = Head.find("\r\n");
    if (LineEnd == std::string_view::npos) return std::nullopt;
    const std::string_view Line = Head.substr(0, LineEnd);
    const size_t Space1 = Line.find(' ');
    if (Space1 == std::string_view::npos) return std::nullopt;
    const size_t Space2 = Line.find(' ', Space1 + 1);
    if (Space2 == std::string_view::npos) return std::nullopt;
    const std::string_view Method = Line.substr(0, Space1);
    const std::string_view Target = Line.substr(Space1 + 1, Space2 - Space1 - 1);
    const auto Minor = ParseVersion(Line.substr(Space2 + 1));
    if (!IsToken(Method) || Target.empty() || !Minor ||
        !std::all_of(Target.begin(), Target.end(), IsVisible)) {
        return std::nullopt;
    }

    TRequestHead Request;
    Request.Method = Method;
    Request.Minor = *Minor;
    Request.FieldsBegin = LineEnd + 2;
    const auto Fields = ParseHeaderFields(Head.substr(Request.FieldsBegin));
    if (!Fields) return std::nullopt;

    if (Method == "CONNECT") {
        const auto Authority = ParseAuthority(Target, std::nullopt);
        if (!Authority) return std::nullopt;
        Request.IsConnect = true;
        Request.Host = Authority->Host;
        Request.Port = Authority->Port;
        return Request;
    }

    static constexpr std::string_view Scheme = "http://";
    if (Target.size() < Scheme.size() || !EqualsNoCase(Target.substr(0, Scheme.size()), Scheme) ||
        Target.find('#') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view AfterScheme = Target.substr(Scheme.size());
    const size_t PathBegin = std::min(AfterScheme.find('/'), AfterScheme.find('?'));
    const auto Authority = ParseAuthority(AfterScheme.substr(0, PathBegin), uint16_t{80});
    if (!Authority) return std::nullopt;
    Request.Host = Authority->Host;
    Request.Port = Authority->Port;
    const std::string_view Path =
        PathBegin == std::string_view::npos ? std::string_view() : AfterScheme.substr(PathBegin);
    Request.OriginForm =
        (Path.empty() || Path.front() == '?') ? "/" + std::string(Path) : std::string(Path);

    // The origin routes by the Host field, so it must name the origin the target names.
    size_t HostFields = 0;
    for (const auto& Field : *Fields) {
        if (!EqualsNoCase(Field.Name, "Host")) continue;
        ++HostFields;
        const auto Named = ParseAuthority(Field.Value, uint16_t{80});
        if (!Named || !SameOrigin(*Named, *Authority)) return std::nullopt;
    }
    if (HostFields > 1 || (HostFields == 0 && Request.Minor == 1)) return std::nullopt;

    const auto Body = RequestBody(*Fields, Request.Minor);
    if (!Body) return std::nullopt;
    Request.Body = *Body;
    Request.WantsClose = Request.Minor == 0 || HasToken(*Fields, "Connection", "close");
    return Request;
}

std::optional<TResponseHead> ParseResponseHead(std::string_view Head, bool RequestWasHead) {
    const size_t LineEnd = Head.find("\r\n");
    if (LineEnd == std::string_view::npos) return std::nullopt;
    const std::string_view Line = Head.substr(0, LineEnd);
    const auto Minor = ParseVersion(Line.substr(0, 8));
    if (!Minor || Line.size() < 12 || Line[8] != ' ' || !IsDigit(Line[9]) || !IsDigit(Line[10]) ||
        !IsDigit(Line[11]) || (Line.size() > 12 && Line[12] != ' ') ||
        !std::all_of(Line.begin() + 12, Line.end(), IsFieldValueChar)) {
        return std::nullopt;
    }
    const auto Fields = ParseHeaderFields(Head.substr(LineEnd + 2));
    if (!Fields) return std::nullopt;

    TResponseHead Response;
    Response.Minor = *Minor;
    Response.Status = (Line[9] - '0') * 100 + (Line[10] - '0') * 10 + (Line[11] - '0');
    Response.WantsClose = Response.Minor == 0 || HasToken(*Fields, "Connection", "close");

    bool Bad = false;
    const auto Length = ContentLength(*Fields, Bad);
    const auto Codings = TransferCodings(*Fields);
    if (RequestWasHead || Response.Status / 100 == 1 || Response.Status == 204 ||
        Response.Status == 304) {
        Response.Body = {};
    } else if (!Codings.empty()) {
        Response.Body.Kind =
            EqualsNoCase(Codings.back(), "chunked") ? EBodyKind::Chunked : EBodyKind::UntilClose;
    } else if (Bad) {
        return std::nullopt;
    } else if (Length) {
        Response.Body = *Length > 0 ? TBodyFraming{EBodyKind::Length, *Length} : TBodyFraming{};
    } else {
        Response.Body.Kind = EBodyKind::UntilClose;
    }
    return Response;
}

}  // namespace nuvaro
