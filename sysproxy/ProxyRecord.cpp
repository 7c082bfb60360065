#include "sysproxy/ProxyRecord.h"

#include <algorithm>
#include <sstream>

namespace nuvaro {

const std::vector<std::string> kLocalBypass = {"localhost", "127.0.0.0/8", "::1"};

namespace {

constexpr const char* kHeader = "nuvaro-proxy-restore 1";

std::string Escape(const std::string& Text) {
    std::string Out;
    for (const char C : Text) {
        if (C == '\\')
            Out += "\\\\";
        else if (C == '\n')
            Out += "\\n";
        else if (C == '\r')
            Out += "\\r";
        else if (C == '\t')
            Out += "\\t";
        else
            Out += C;
    }
    return Out;
}

std::optional<std::string> Unescape(const std::string& Text) {
    std::string Out;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\\') {
            Out += Text[I];
            continue;
        }
        if (++I == Text.size()) return std::nullopt;
        if (Text[I] == '\\')
            Out += '\\';
        else if (Text[I] == 'n')
            Out += '\n';
        else if (Text[I] == 'r')
            Out += '\r';
        else if (Text[I] == 't')
            Out += '\t';
        else
            return std::nullopt;
    }
    return Out;
}

void WriteKeys(std::string& Out, const char* Side, const TProxyKeys& Keys) {
    for (const auto& [Key, Value] : Keys) {
        Out += std::string(Side) + '\t' + Escape(Key);
        if (Value) Out += '\t' + Escape(*Value);
        Out += '\n';
    }
}

}  // namespace

std::string FormatProxyRecord(const TProxyRecord& Record) {
    std::string Out = std::string(kHeader) + '\n' + "desktop\t" + Escape(Record.Desktop) + '\n';
    WriteKeys(Out, "previous", Record.Previous);
    WriteKeys(Out, "ours", Record.Ours);
    return Out;
}

std::optional<TProxyRecord> ParseProxyRecord(const std::string& Text) {
    std::istringstream In(Text);
    std::string Line;
    if (!std::getline(In, Line) || Line != kHeader) return std::nullopt;
    TProxyRecord Record;
    bool HasDesktop = false;
    while (std::getline(In, Line)) {
        // A line is "side<TAB>key" (a key not set) or "side<TAB>key<TAB>value".
        const size_t First = Line.find('\t');
        if (First == std::string::npos) return std::nullopt;
        const std::string Side = Line.substr(0, First);
        const size_t Second = Line.find('\t', First + 1);
        const std::optional<std::string> Key = Unescape(Line.substr(First + 1, Second - First - 1));
        if (!Key) return std::nullopt;
        std::optional<std::string> Value;
        if (Second != std::string::npos) {
            Value = Unescape(Line.substr(Second + 1));
            if (!Value) return std::nullopt;
        }
        if (Side == "desktop" && Second == std::string::npos) {
            Record.Desktop = *Key;
            HasDesktop = true;
        } else if (Side == "previous") {
            Record.Previous[*Key] = Value;
        } else if (Side == "ours") {
            Record.Ours[*Key] = Value;
        } else {
            return std::nullopt;
        }
    }
    if (!HasDesktop || Record.Ours.empty()) return std::nullopt;
    return Record;
}

std::vector<std::string> MergeBypass(const std::vector<std::string>& Users,
                                     const std::vector<std::string>& Local) {
    std::vector<std::string> Merged = Local;
    for (const std::string& Entry : Users)
        if (!Entry.empty() && std::find(Merged.begin(), Merged.end(), Entry) == Merged.end())
            Merged.push_back(Entry);
    return Merged;
}

}  // namespace nuvaro
