#include "sysproxy/GSettingsSchemas.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace nuvaro {

namespace {

// The GVDB file as GLib's reader sees it: little-endian words, a 24-byte header, a root hash table
// of bloom words, buckets and 24-byte items, each item's key relative to its parent's.
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kItemSize = 24;
constexpr std::uint32_t kSignature0 = 0x72615647;  // "GVar"
constexpr std::uint32_t kSignature1 = 0x746e6169;  // "iant"
constexpr std::uint32_t kNoParent = 0xffffffffu;

std::uint32_t Swapped(std::uint32_t Value) {
    return (Value >> 24) | ((Value >> 8) & 0xff00u) | ((Value << 8) & 0xff0000u) | (Value << 24);
}

class TGvdbRoot {
public:
    explicit TGvdbRoot(std::string_view Bytes) : Data(Bytes) {
        if (Data.size() < kHeaderSize) return;
        // A file written on a big-endian machine has its signature swapped; its tables are
        // little-endian all the same, and GLib reads them.
        const std::uint32_t Sig0 = Word(0), Sig1 = Word(4);
        const bool Plain = Sig0 == kSignature0 && Sig1 == kSignature1;
        const bool Swap = Sig0 == Swapped(kSignature0) && Sig1 == Swapped(kSignature1);
        if ((!Plain && !Swap) || Word(8) != 0) return;
        SetUpRoot(Word(16), Word(20));
    }

    bool HasTable(std::string_view Key) const {
        if (NBuckets == 0 || NItems == 0) return false;
        Key = Key.substr(0, Key.find('\0'));  // GLib reads the key as a C string
        std::uint32_t Hash = 5381;
        for (const char C : Key) {
            Hash = Hash * 33 + static_cast<std::uint32_t>(static_cast<signed char>(C));
        }
        if (!MayHold(Hash)) return false;
        const std::uint32_t Bucket = Hash % NBuckets;
        std::uint32_t Last = NItems;
        if (Bucket != NBuckets - 1) {
            const std::uint32_t Next = Word(Buckets + 4 * std::size_t{Bucket + 1});
            if (Next <= NItems) Last = Next;
        }
        for (std::uint32_t Item = Word(Buckets + 4 * std::size_t{Bucket}); Item < Last; ++Item) {
            const std::size_t At = ItemAt(Item);
            if (Word(At) == Hash && NameIs(At, Key) && Data[At + 14] == 'H') return true;
        }
        return false;
    }

private:
    std::string_view Data;
    std::size_t Bloom = 0;
    std::uint32_t NBloom = 0;
    std::size_t Buckets = 0;
    std::uint32_t NBuckets = 0;
    std::size_t Items = 0;
    std::uint32_t NItems = 0;

    // Callers keep At + 4 within the data.
    std::uint32_t Word(std::size_t At) const {
        const auto Byte = [&](std::size_t I) { return std::uint32_t{std::uint8_t(Data[At + I])}; };
        return Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24;
    }
    std::size_t ItemAt(std::uint32_t Index) const { return Items + kItemSize * Index; }

    // Any part that does not fit leaves the table empty, as GLib's reader does.
    void SetUpRoot(std::uint32_t Start, std::uint32_t End) {
        if (Start > End || End > Data.size() || Start % 4 != 0) return;
        std::size_t Size = End - Start;
        if (Size < 8) return;
        Size -= 8;
        const std::uint32_t BloomWords = Word(Start) & ((1u << 27) - 1);
        const std::uint32_t BucketCount = Word(Start + 4);
        if (std::size_t{BloomWords} * 4 > Size) return;
        Size -= std::size_t{BloomWords} * 4;
        if (std::size_t{BucketCount} * 4 > Size) return;
        Size -= std::size_t{BucketCount} * 4;
        if (Size % kItemSize != 0) return;
        Bloom = Start + 8;
        NBloom = BloomWords;
        Buckets = Bloom + std::size_t{BloomWords} * 4;
        NBuckets = BucketCount;
        Items = Buckets + std::size_t{BucketCount} * 4;
        NItems = static_cast<std::uint32_t>(Size / kItemSize);
    }

    // GLib's reader never reads the shift kept in the top bits of the bloom words' count: both
    // bits it tests come from the hash's low five.
    bool MayHold(std::uint32_t Hash) const {
        if (NBloom == 0) return true;
        const std::uint32_t Mask = 1u << (Hash & 31);
        return (Word(Bloom + 4 * std::size_t{(Hash / 32) % NBloom}) & Mask) == Mask;
    }

    // The item's key ends Key, and its parents' keys make up the rest of it. Each step takes a
    // non-empty piece off Key, so a loop of parents ends.
    bool NameIs(std::size_t At, std::string_view Key) const {
        for (;;) {
            const std::size_t KeyStart = Word(At + 8);
            const std::size_t KeySize = Word(At + 12) & 0xffffu;
            if (KeyStart + KeySize > Data.size() || KeySize > Key.size()) return false;
            if (Data.substr(KeyStart, KeySize) != Key.substr(Key.size() - KeySize)) return false;
            Key.remove_suffix(KeySize);
            const std::uint32_t Parent = Word(At + 4);
            if (Key.empty() && Parent == kNoParent) return true;
            if (Parent >= NItems || KeySize == 0) return false;
            At = ItemAt(Parent);
        }
    }
};

// g_build_filename's join: an empty part adds nothing.
std::string Joined(const std::string& Dir, const char* Name) {
    return Dir.empty() ? Name : Dir + "/" + Name;
}

// g_strsplit's: an empty text has no parts, and empty parts between colons stay.
std::vector<std::string> SplitOnColons(std::string_view Text) {
    std::vector<std::string> Parts;
    if (Text.empty()) return Parts;
    for (;;) {
        const std::size_t Colon = Text.find(':');
        Parts.emplace_back(Text.substr(0, Colon));
        if (Colon == std::string_view::npos) return Parts;
        Text.remove_prefix(Colon + 1);
    }
}

std::string HomeDir(const TEnvFn& GetEnv) {
    if (const char* Home = GetEnv("HOME")) return Home;
#ifndef _WIN32
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd* Found = nullptr;
    if (getpwuid_r(getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 &&
        Found != nullptr && Found->pw_dir != nullptr) {
        return Found->pw_dir;
    }
#endif
    return "/";
}

std::string UserDataDir(const TEnvFn& GetEnv) {
    const char* DataHome = GetEnv("XDG_DATA_HOME");
    if (DataHome != nullptr && DataHome[0] != '\0') return DataHome;
    return Joined(Joined(HomeDir(GetEnv), ".local"), "share");
}

std::vector<std::string> SystemDataDirs(const TEnvFn& GetEnv) {
    const char* DataDirs = GetEnv("XDG_DATA_DIRS");
    if (DataDirs == nullptr || DataDirs[0] == '\0') DataDirs = "/usr/local/share/:/usr/share/";
    return SplitOnColons(DataDirs);
}

// The dirs GIO's default schema source reads, in its order.
std::vector<std::string> SchemaDirs(const TEnvFn& GetEnv) {
    std::vector<std::string> Dirs;
    if (const char* Extra = GetEnv("GSETTINGS_SCHEMA_DIR")) Dirs = SplitOnColons(Extra);
    std::vector<std::string> DataDirs{UserDataDir(GetEnv)};
    for (std::string& Each : SystemDataDirs(GetEnv)) DataDirs.push_back(std::move(Each));
    for (const std::string& Each : DataDirs)
        Dirs.push_back(Joined(Joined(Each, "glib-2.0"), "schemas"));
    return Dirs;
}

std::string FileText(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    if (!File) return {};
    std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    return File.bad() ? std::string() : Text;
}

}  // namespace

bool GvdbRootHasTable(std::string_view Bytes, std::string_view Key) {
    return TGvdbRoot(Bytes).HasTable(Key);
}

bool GSettingsSchemaInstalled(std::string_view Id, const TEnvFn& GetEnv) {
    for (const std::string& Dir : SchemaDirs(GetEnv)) {
        if (GvdbRootHasTable(FileText(Joined(Dir, "gschemas.compiled")), Id)) return true;
    }
    return false;
}

}  // namespace nuvaro
