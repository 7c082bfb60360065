/*
 * Checks the schema lookup and the compiled-file reader behind it against GIO itself, which runs
 * in a helper process and prints one digit per question. Schema directories are made in a temp
 * directory, either by glib-compile-schemas or byte by byte, and the same question then goes to
 * both sides. The first tests vary the environment that leads to the files. The later ones vary
 * the bytes of one file, by cutting it, damaging single words or building it by hand. Answers are
 * gathered as strings of 0 and 1, so the position of a difference tells which file caused it.
 */
#include "sysproxy/GSettingsSchemas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tray/Process.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProxy = "org.gnome.system.proxy";
const std::vector<std::string> kProxySchemas = {
    kProxy, "org.gnome.system.proxy.http", "org.gnome.system.proxy.https", "org.example.other"};
// Names a careless match takes for the proxy's, and none of them it.
const std::vector<std::string> kNearSchemas = {"org.gnome.system.proxyx", "org.gnome.system",
                                               "org.gnome.system.proxy.http",
                                               "org.gnome.system.prox", "rg.gnome.system.proxy"};

// Captures Env by reference and hands out pointers into its strings, so the map must outlive the
// returned function and stay unchanged while a pointer is in use. A missing name gives nullptr and
// an empty value gives "", two states the environment cases keep apart.
TEnvFn EnvOf(const TEnv& Env) {
    return [&Env](const char* Name) -> const char* {
        const auto Found = Env.find(Name);
        return Found == Env.end() ? nullptr : Found->second.c_str();
    };
}

TRunResult Run(const std::vector<std::string>& Argv, const TEnv& Env) {
    TSpawn Spawn;
    Spawn.Argv = Argv;
    Spawn.Env = Env;
    return RunCommand(Spawn, std::chrono::seconds(60));
}

// Dir's gschemas.compiled made by glib-compile-schemas from schemas of these ids, one key each.
void CompileSchemas(const fs::path& Dir, const std::vector<std::string>& Ids) {
    fs::create_directories(Dir);
    std::ofstream Xml(Dir / "test.gschema.xml");
    Xml << "<schemalist>\n";
    for (const std::string& Id : Ids) {
        Xml << "<schema id='" << Id << "'><key name='k' type='s'><default>''</default></key>"
            << "</schema>\n";
    }
    Xml << "</schemalist>\n";
    // The stream has to be closed here: the compiler below is another process and would otherwise
    // read a file whose end may still be in the buffer.
    Xml.close();
    const TRunResult Compiled = Run({"/usr/bin/glib-compile-schemas", Dir.string()}, {});
    // ASSERT_EQ needs a function that returns void, and on failure it leaves only this helper, not
    // the test that called it.
    ASSERT_EQ(Compiled.ExitCode, 0) << Compiled.Err;
}

// Runs the lookup helper with Args as its arguments and returns what it printed, with no line end.
// A failed run is reported by EXPECT_EQ, since ASSERT_EQ can't be used in a function that returns
// a string.
std::string Gio(const std::vector<std::string>& Args, const TEnv& Env) {
    std::vector<std::string> Argv = {NUVARO_GIO_SCHEMA_LOOKUP_BIN};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    const TRunResult Asked = Run(Argv, Env);
    EXPECT_EQ(Asked.ExitCode, 0) << Asked.Err;
    return Asked.Out;
}

// GIO's default source's answer for Id in a process with exactly this environment.
bool GioKnows(const std::string& Id, const TEnv& Env) {
    return Gio({Id}, Env) == "1";
}

// For each file, GIO's answer when its dir alone is the source: one process for all of them.
std::string GioFileAnswers(const std::string& Id, const std::vector<fs::path>& Files) {
    std::vector<std::string> Dirs;
    // The helper takes directories and looks for gschemas.compiled in them itself, so the file
    // name is dropped.
    for (const fs::path& Each : Files) Dirs.push_back(Each.parent_path().string());
    // The id comes first on the helper's command line, and digit N of the result then belongs to
    // Files[N]. Files must not be empty: with the id alone the helper asks the default source
    // instead.
    Dirs.insert(Dirs.begin(), Id);
    return Gio(Dirs, {});
}

std::string ReadAll(const fs::path& File) {
    return test::TTempDir::Read(File.string());
}

void WriteInDir(const fs::path& Dir, const std::string& Bytes) {
    fs::create_directories(Dir);
    // The temporary stream is destroyed at the end of this statement, so the file is complete on
    // disk before GIO is asked about it.
    std::ofstream(Dir / "gschemas.compiled", std::ios::binary) << Bytes;
}

// Each case is Base with some variables set and others removed. The proxy's answer is checked
// against a fixed value where one is given, and then nine ids are compared with GIO. With 18 cases
// that makes 162 helper processes, because one process can't ask the default source about a second
// environment.
TEST(GSettingsSchemas, AgreesWithGioInEveryEnvironment) {
    const test::TTempDir Root;
    const fs::path& T = Root.Path;
    CompileSchemas(T / "proxy", kProxySchemas);
    CompileSchemas(T / "near", kNearSchemas);
    // Enough schemas for many buckets, the proxy's among them.
    std::vector<std::string> Many(kNearSchemas);
    for (int I = 0; I < 300; ++I) Many.push_back("org.example.s" + std::to_string(I));
    CompileSchemas(T / "many", Many);
    // Added after "many" was compiled, so "many" and "manyproxy" differ by this one id.
    Many.push_back(kProxy);
    CompileSchemas(T / "manyproxy", Many);
    CompileSchemas(T / "data/glib-2.0/schemas", kProxySchemas);
    CompileSchemas(T / "home/.local/share/glib-2.0/schemas", kProxySchemas);
    CompileSchemas(T / "xdghome/glib-2.0/schemas", kProxySchemas);
    // Longer than the 24 bytes of a file header, so it can't be turned down for its length alone.
    WriteInDir(T / "garbage", "not a schema file at all, but long enough for a header");
    fs::create_directories(T / "nofile");
    const std::string Data = (T / "data").string();
    // Relative to the test's current directory. The helper must run in the same directory for its
    // answer to be comparable.
    const std::string RelativeData = fs::relative(T / "data").string();

    // Nothing of the machine's own unless a case says so.
    const TEnv Base = {{"HOME", (T / "nohome").string()},
                       {"XDG_DATA_DIRS", (T / "nodata").string()}};
    struct TCase {
        const char* Name;
        TEnv Set;                        // added to Base
        std::vector<std::string> Unset;  // removed from Base
        // Left empty where the answer depends on the account that runs the test; the comparison
        // with GIO is still made.
        std::optional<bool> KnowsProxy;  // none: whatever GIO says
    };
    const auto Dir = [&](const char* Name) { return (T / Name).string(); };
    // The two cases that fall back to the machine's data directories expect true, so they need the
    // GNOME proxy schema installed on the machine. "data home over home" expects false although
    // the home has the schema: a set XDG_DATA_HOME replaces the home's .local/share and is not
    // searched in addition to it.
    const std::vector<TCase> Cases = {
        {"nothing", {}, {}, false},
        {"schema dir", {{"GSETTINGS_SCHEMA_DIR", Dir("proxy")}}, {}, true},
        {"near names only", {{"GSETTINGS_SCHEMA_DIR", Dir("near")}}, {}, false},
        {"two schema dirs", {{"GSETTINGS_SCHEMA_DIR", Dir("near") + ":" + Dir("proxy")}}, {}, true},
        {"many schemas", {{"GSETTINGS_SCHEMA_DIR", Dir("many")}}, {}, false},
        {"many with the proxy", {{"GSETTINGS_SCHEMA_DIR", Dir("manyproxy")}}, {}, true},
        {"bad dirs before a good one",
         {{"GSETTINGS_SCHEMA_DIR", Dir("nofile") + ":" + Dir("garbage") + "::" + Dir("proxy")}},
         {},
         true},
        {"empty schema dir", {{"GSETTINGS_SCHEMA_DIR", ""}}, {}, false},
        {"data dirs", {{"XDG_DATA_DIRS", Dir("nodata") + ":" + Data}}, {}, true},
        {"data dir with a slash", {{"XDG_DATA_DIRS", Data + "/"}}, {}, true},
        {"relative data dir", {{"XDG_DATA_DIRS", RelativeData}}, {}, true},
        {"empty data dirs: the machine's", {{"XDG_DATA_DIRS", ""}}, {}, true},
        {"no data dirs: the machine's", {}, {"XDG_DATA_DIRS"}, true},
        {"data home", {{"XDG_DATA_HOME", Dir("xdghome")}}, {}, true},
        {"empty data home: the home's", {{"XDG_DATA_HOME", ""}, {"HOME", Dir("home")}}, {}, true},
        {"home", {{"HOME", Dir("home")}}, {}, true},
        {"data home over home",
         {{"XDG_DATA_HOME", Dir("nodata")}, {"HOME", Dir("home")}},
         {},
         false},
        {"no home: the user database's", {}, {"HOME"}, std::nullopt},
    };
    // "org.example.s150" is one of the 300 numbered ids and exists only in the two large files;
    // "org.example.other" exists only in those compiled from kProxySchemas.
    std::vector<std::string> Ids = {kProxy, "", "org.example.other", "org.example.s150"};
    Ids.insert(Ids.end(), kNearSchemas.begin(), kNearSchemas.end());
    for (const TCase& Case : Cases) {
        TEnv Env = Base;
        // Assignment through the index replaces a value Base already has, such as HOME; insert
        // would keep the old one.
        for (const auto& [Name, Value] : Case.Set) Env[Name] = Value;
        for (const std::string& Name : Case.Unset) Env.erase(Name);
        if (Case.KnowsProxy) {
            EXPECT_EQ(GSettingsSchemaInstalled(kProxy, EnvOf(Env)), *Case.KnowsProxy) << Case.Name;
        }
        for (const std::string& Id : Ids) {
            EXPECT_EQ(GSettingsSchemaInstalled(Id, EnvOf(Env)), GioKnows(Id, Env))
                << Case.Name << ": " << Id;
        }
    }
}

// Uses the real environment on both sides, so it passes only on a machine where the proxy's schema
// is installed.
TEST(GSettingsSchemas, MachineAnswerIsGios) {
    const TEnvFn GetEnv = [](const char* Name) { return std::getenv(Name); };
    EXPECT_TRUE(GSettingsSchemaInstalled(kProxy, GetEnv));
    EXPECT_TRUE(GioKnows(kProxy, InheritedEnv({})));
}

// Reads four bytes as a little-endian number, from the highest down: 18 00 00 00 in hex gives 24.
// The cast to uint8_t keeps a byte above 0x7f from being sign-extended over the upper bits, and
// at() throws when the word reaches past the end.
std::uint32_t WordAt(const std::string& Bytes, std::size_t At) {
    std::uint32_t Word = 0;
    for (int I = 3; I >= 0; --I) Word = Word << 8 | std::uint8_t(Bytes.at(At + I));
    return Word;
}

// The reverse of WordAt: 0x01020304 is stored as 04 03 02 01. It overwrites in place and never
// lengthens Bytes; at() throws past the end.
void PutWord(std::string& Bytes, std::size_t At, std::uint32_t Word) {
    for (int I = 0; I < 4; ++I) Bytes.at(At + I) = char(Word >> (8 * I));
}

// Where a compiled file's root table and its items lie, to damage them on purpose.
struct TLayout {
    std::size_t Table = 0;
    std::size_t Buckets = 0;
    std::size_t Items = 0;
    std::size_t NItems = 0;
    std::size_t NBuckets = 0;

    // Bytes must be an intact file, since the offsets read here are followed as they are. From the
    // table's start come the bloom header, the bucket count, the bloom words, the buckets at 4
    // bytes each and the items at 24 each. A table at 24 with no bloom words and one bucket has
    // its buckets at 32 and its items at 36; if it ends at 60, it holds one item.
    explicit TLayout(const std::string& Bytes) {
        Table = WordAt(Bytes, 16);
        NBuckets = WordAt(Bytes, Table + 4);
        // The low 27 bits count the bloom words. The 5 bits above them hold the bloom shift and
        // must be masked off, or the buckets would seem to lie far past the file.
        Buckets = Table + 8 + 4 * (WordAt(Bytes, Table) & ((1u << 27) - 1));
        Items = Buckets + 4 * NBuckets;
        NItems = (WordAt(Bytes, 20) - Items) / 24;
    }
    // Returns the item's byte offset in the file, not its index. It compares the key stored in the
    // item itself without joining the parents' parts, which is enough for the files it is used on,
    // whose keys are whole.
    std::size_t ItemNamed(const std::string& Bytes, const std::string& Key) const {
        for (std::size_t I = 0; I < NItems; ++I) {
            const std::size_t At = Items + 24 * I;
            if (Bytes.substr(WordAt(Bytes, At + 8), WordAt(Bytes, At + 12) & 0xffff) == Key) {
                return At;
            }
        }
        // Throwing ends the test here; a made-up offset would let the cases damage some other part
        // of the file.
        throw std::runtime_error("no item " + Key);
    }
};

// Writes every prefix of a good file, from 0 bytes to the whole, each in a directory named after
// its length. Digit N of both answers is about the first N bytes, so a mismatch shows the length
// at which the two readers part.
TEST(GSettingsSchemas, TruncatedFileAnswersAsGioDoes) {
    const test::TTempDir Root;
    CompileSchemas(Root.Path / "whole", kProxySchemas);
    const std::string Whole = ReadAll(Root.Path / "whole/gschemas.compiled");
    std::vector<fs::path> Files;
    std::string Ours;
    // Up to and including the full size: the last file is the undamaged one, and the final check
    // expects it to be found.
    for (std::size_t Length = 0; Length <= Whole.size(); ++Length) {
        const fs::path Dir = Root.Path / std::to_string(Length);
        WriteInDir(Dir, Whole.substr(0, Length));
        Files.push_back(Dir / "gschemas.compiled");
        Ours += GvdbRootHasTable(Whole.substr(0, Length), kProxy) ? '1' : '0';
    }
    EXPECT_EQ(Ours, GioFileAnswers(kProxy, Files));
    // Lengths 0 to 23 can't hold the 24-byte header, so these answers are fixed without asking
    // GIO.
    EXPECT_EQ(Ours.substr(0, 24), std::string(24, '0'));
    EXPECT_EQ(Ours.back(), '1');
}

// Changes one place of a good file per case and expects the reader, GIO and the table of cases to
// agree. The offsets are taken from the undamaged file, and each case starts again from a fresh
// copy of it.
TEST(GSettingsSchemas, DamagedFileAnswersAsGioDoes) {
    const test::TTempDir Root;
    CompileSchemas(Root.Path / "whole", kProxySchemas);
    const std::string Whole = ReadAll(Root.Path / "whole/gschemas.compiled");
    const TLayout Layout(Whole);
    const std::size_t Proxy = Layout.ItemNamed(Whole, kProxy);
    const std::size_t Top = Layout.ItemNamed(Whole, "");  // every schema's parent
    // An item names its parent by index, not by byte offset, so the offset is turned into an index
    // for the case where the item is its own parent.
    const std::uint32_t ProxyIndex = std::uint32_t((Proxy - Layout.Items) / 24);
    // An item is filed under its hash modulo the number of buckets; damage to another bucket might
    // leave this lookup untouched.
    const std::uint32_t ProxyBucket = WordAt(Whole, Proxy) % Layout.NBuckets;
    // A multiple of 4, so it can't fail for its alignment, and so near 2^32 that adding 24 in 32
    // bits wraps round to 8. A bounds check that adds before it compares would take it for valid.
    const std::uint32_t Huge = 0xfffffff0u;
    struct TCase {
        const char* Name;
        std::size_t At;
        std::optional<std::uint32_t> Word;  // else Text
        std::string Text;
        bool Found;
    };
    // Two changes of the item leave the schema found: without a parent its key is still the whole
    // name, and the value pointer is not followed to answer. The reversed signature is found too,
    // though the numbers after it stay little-endian. "key size huge" writes 0x0048ffff, which
    // keeps the type 'H' so that the size of 65535 alone is wrong.
    const std::vector<TCase> Cases = {
        {"intact", 0, std::nullopt, "GVariant", true},
        {"wrong signature", 0, std::nullopt, "GVariens", false},
        {"big-endian signature", 0, std::nullopt, "raVGtnai", true},
        {"other version", 8, 1, "", false},
        {"root start huge", 16, Huge, "", false},
        {"root end huge", 20, Huge, "", false},
        {"root start unaligned", 16, std::uint32_t(Layout.Table + 2), "", false},
        {"root end before start", 20, std::uint32_t(Layout.Table - 4), "", false},
        {"bloom words huge", Layout.Table, (1u << 27) - 1, "", false},
        {"buckets huge", Layout.Table + 4, Huge, "", false},
        {"bucket start huge", Layout.Buckets + 4 * ProxyBucket, Huge, "", false},
        {"key start huge", Proxy + 8, Huge, "", false},
        {"key size huge", Proxy + 12, 0xffffu | std::uint32_t{'H'} << 16, "", false},
        {"type not a table", Proxy + 14, std::nullopt, "v", false},
        {"hash changed", Proxy, WordAt(Whole, Proxy) + 1, "", false},
        {"parent is itself", Proxy + 4, ProxyIndex, "", false},
        {"parent huge", Proxy + 4, Huge, "", false},
        {"no parent", Proxy + 4, 0xffffffffu, "", true},
        {"parent's key start huge", Top + 8, Huge, "", false},
        {"value pointer huge", Proxy + 16, Huge, "", true},
    };
    std::vector<fs::path> Files;
    std::string Ours, Expected;
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        const TCase& Case = Cases[I];
        std::string Bytes = Whole;
        if (Case.Word) {
            PutWord(Bytes, Case.At, *Case.Word);
        } else {
            // Replaces as many bytes as Text has, so the length and the offsets behind it stay as
            // they were.
            Bytes.replace(Case.At, Case.Text.size(), Case.Text);
        }
        const fs::path Dir = Root.Path / std::to_string(I);
        WriteInDir(Dir, Bytes);
        Files.push_back(Dir / "gschemas.compiled");
        Ours += GvdbRootHasTable(Bytes, kProxy) ? '1' : '0';
        Expected += Case.Found ? '1' : '0';
        // The comparisons after the loop show only strings of digits; this one gives the name of
        // the case that failed.
        EXPECT_EQ(GvdbRootHasTable(Bytes, kProxy), Case.Found) << Case.Name;
    }
    EXPECT_EQ(Ours, GioFileAnswers(kProxy, Files));
    EXPECT_EQ(Ours, Expected);
}

// A GVDB file made by hand, for what glib-compile-schemas never writes: keys split over parents,
// bytes above 0x7f, bloom words. One bucket holds every item.
struct TItem {
    std::string Key;
    // An index into the list of items.
    std::uint32_t Parent;  // 0xffffffff: none
    char Type;
    std::string Full;  // the name whose hash the item carries
};

// The hash GVDB uses: start at 5381, then multiply by 33 and add each byte, so "a" gives 5381 * 33
// + 97 = 177670. Bytes count as signed, whatever char is on the platform: 0xc3 adds -61, not 195.
// Without the cast, names with such bytes would get other hashes where char is unsigned.
std::uint32_t Djb(const std::string& Key) {
    std::uint32_t Hash = 5381;
    for (const char C : Key) Hash = Hash * 33 + std::uint32_t(static_cast<signed char>(C));
    return Hash;
}

// Lays out the header, the root table at Table and then the keys behind the table's end. With
// Table 24, no bloom words and one item, the items start at 36, the table ends at 60 and the key
// starts at 60. BloomHeader is written as given and must count the words in Bloom.
std::string HandMade(const std::vector<TItem>& Items, std::uint32_t BloomHeader,
                     const std::vector<std::uint32_t>& Bloom, std::size_t Table) {
    const std::size_t ItemsAt = Table + 8 + 4 * Bloom.size() + 4;
    const std::size_t End = ItemsAt + 24 * Items.size();
    // The zero fill is part of the layout: the single bucket's word is never written, and its 0
    // makes the bucket start at the first item.
    std::string Bytes(End, '\0');
    Bytes.replace(0, 8, "GVariant");
    PutWord(Bytes, 16, Table);
    PutWord(Bytes, 20, std::uint32_t(End));
    PutWord(Bytes, Table, BloomHeader);
    PutWord(Bytes, Table + 4, 1);
    for (std::size_t I = 0; I < Bloom.size(); ++I) PutWord(Bytes, Table + 8 + 4 * I, Bloom[I]);
    for (std::size_t I = 0; I < Items.size(); ++I) {
        const std::size_t At = ItemsAt + 24 * I;
        PutWord(Bytes, At, Djb(Items[I].Full));
        PutWord(Bytes, At + 4, Items[I].Parent);
        // The key is appended at the end of this round, so the present size is where it will
        // start. This has to be stored before the append.
        PutWord(Bytes, At + 8, std::uint32_t(Bytes.size()));
        // The size takes the low 16 bits and the type the byte above them, at offset 14 of the
        // item.
        PutWord(Bytes, At + 12,
                std::uint32_t(Items[I].Key.size()) | std::uint32_t(Items[I].Type) << 16);
        Bytes += Items[I].Key;
    }
    return Bytes;
}

TEST(GSettingsSchemas, HandMadeFileAnswersAsGioDoes) {
    constexpr std::uint32_t kNone = 0xffffffffu;
    const std::string Accented = "org.gnome.system.pr\xc3\xb8xy";
    // The hash's low five bits choose the bit within a bloom word. With a single word there is no
    // choice of word to make.
    const std::uint32_t Bit = 1u << (Djb(kProxy) & 31);
    struct TCase {
        const char* Name;
        std::vector<TItem> Items;
        std::uint32_t BloomHeader;
        std::vector<std::uint32_t> Bloom;
        std::string Key;
        bool Found;
        std::size_t Table = 24;  // where the root table starts
    };
    const std::string Org = "org.gnome.", System = "org.gnome.system.";
    const TItem Plain = {kProxy, kNone, 'H', kProxy};
    // In "the part without its parent" the hash matches the name asked for, so only joining the
    // parent's part shows that the item is really called org.gnome.system.proxy. In "empty parent
    // is itself" each step up uses no characters of the name, so a walk without a stop would never
    // end. The last two cases move the table to 28 and 26, and only the multiple of 4 is accepted.
    const std::vector<TCase> Cases = {
        {"split over a parent",
         {{Org, kNone, 'L', Org}, {"system.proxy", 0, 'H', kProxy}},
         0,
         {},
         kProxy,
         true},
        {"the part without its parent",
         {{Org, kNone, 'L', Org}, {"system.proxy", 0, 'H', "system.proxy"}},
         0,
         {},
         "system.proxy",
         false},
        {"three parts",
         {{"org.", kNone, 'L', "org."},
          {"gnome.system.", 0, 'L', System},
          {"proxy", 1, 'H', kProxy}},
         0,
         {},
         kProxy,
         true},
        {"parent is itself", {{"system.proxy", 0, 'H', kProxy}}, 0, {}, kProxy, false},
        {"empty parent is itself",
         {{"", 0, 'L', ""}, {kProxy, 0, 'H', kProxy}},
         0,
         {},
         kProxy,
         false},
        {"bytes above 0x7f", {{Accented, kNone, 'H', Accented}}, 0, {}, Accented, true},
        {"bloom word holds it", {Plain}, 1, {Bit}, kProxy, true},
        {"bloom word lacks it", {Plain}, 1, {~Bit}, kProxy, false},
        {"bloom's shift is not read", {Plain}, 5u << 27 | 1, {Bit}, kProxy, true},
        {"root table aligned", {Plain}, 0, {}, kProxy, true, 28},
        {"root table unaligned", {Plain}, 0, {}, kProxy, false, 26},
    };
    const test::TTempDir Root;
    std::string Ours, Expected;
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        const TCase& Case = Cases[I];
        const std::string Bytes = HandMade(Case.Items, Case.BloomHeader, Case.Bloom, Case.Table);
        const fs::path Dir = Root.Path / std::to_string(I);
        WriteInDir(Dir, Bytes);
        const bool Found = GvdbRootHasTable(Bytes, Case.Key);
        EXPECT_EQ(Found, Case.Found) << Case.Name;
        // One helper process per case, unlike the tests above, because the name asked for differs
        // between the cases.
        EXPECT_EQ(Found, GioFileAnswers(Case.Key, {Dir / "gschemas.compiled"}) == "1") << Case.Name;
    }
}

}  // namespace
}  // namespace nuvaro
