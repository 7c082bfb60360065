/*
 * Checks how a balance is cut out of provider pages, from the position and substring helpers up to
 * one extractor for each page layout. The helpers count from 1 and use 0 for "not found", and the
 * extractors' results for odd pages follow from that. Pages are handled as bytes, so Cyrillic
 * markers are built with the code page oracle rather than typed in. Expected values keep the
 * spaces and leftover tags that the extractors leave in.
 */
#include <gtest/gtest.h>

#include "account/SatBalance.h"
#include "tests/account/CodePageOracle.h"

namespace nuvaro {
namespace {

using test::Utf8ToKoi8;
using test::Utf8ToWin1251;

// The marker comes first and the text second. The first match counts, so "b" in "abcb" is at 2,
// and an empty marker is never found, even in an empty text.
TEST(FindTextTest, OneBasedExactAndZeroWhenAbsent) {
    struct TCase {
        std::string Marker, Text;
        int64_t Expected;
    };
    const TCase Cases[] = {
        {"abc", "abc", 1}, {"c", "abc", 3},      {"b", "abcb", 2}, {"AB", "ab", 0},
        {"", "abc", 0},    {"abc", "", 0},       {"", "", 0},      {"abcd", "abc", 0},
        {"x", "abc", 0},   {"\xC0", "a\xC0", 2},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FindText(Case.Marker, Case.Text), Case.Expected)
            << Case.Marker << " in " << Case.Text;
}

TEST(SubTextTest, ClampsStartAndCount) {
    struct TCase {
        std::string Text;
        int64_t Start, Count;
        std::string Expected;
    };
    // A start below 1 is moved to 1 without shortening the count: start -7 with count 2 still
    // gives "ab". A negative count gives nothing. With start and count both at INT64_MAX their sum
    // would overflow, so the end can't be found by simply adding them.
    const TCase Cases[] = {
        {"abc", 1, 2, "ab"},
        {"abc", 0, 2, "ab"},
        {"abc", -7, 2, "ab"},
        {"abc", 3, 1, "c"},
        {"abc", 4, 1, ""},
        {"abc", 1, -1, ""},
        {"abc", 2, 100, "bc"},
        {"abc", 1, 0, ""},
        {"", 1, 5, ""},
        {"", 0, 0, ""},
        {"abc", INT64_MAX, INT64_MAX, ""},
        {"abc", INT64_MIN, INT64_MAX, "abc"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(SubText(Case.Text, Case.Start, Case.Count), Case.Expected)
            << Case.Text << " " << Case.Start << " " << Case.Count;
}

TEST(Koi8ToWin1251Test, EveryByteAgainstTheKoi8RLetters) {
    // The 64 letters at 0xC0..0xFF of KOI8-R (RFC 1489), in code order.
    const std::string Letters = "юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";
    const std::string Expected = Utf8ToWin1251(Letters);
    // The loop below indexes Expected by Byte - 0xC0, up to 63, so any other length has to stop
    // the test.
    ASSERT_EQ(Expected.size(), 64u);
    std::string All;
    for (int Byte = 0; Byte < 256; ++Byte) All += static_cast<char>(Byte);
    const std::string Converted = Koi8ToWin1251(All);
    ASSERT_EQ(Converted.size(), 256u);
    for (int Byte = 0; Byte < 256; ++Byte) {
        // Only 0xC0 to 0xFF are mapped; lower bytes, among them ASCII and so the page's tags, must
        // come through unchanged.
        const char Want = Byte < 0xC0 ? static_cast<char>(Byte) : Expected[Byte - 0xC0];
        EXPECT_EQ(Converted[Byte], Want) << "byte " << Byte;
    }
    // Small and capital "а" are 0xC1 and 0xE1 in KOI8-R but 0xE0 and 0xC0 in Windows-1251, so the
    // order of the cases is swapped as well.
    EXPECT_EQ(Koi8ToWin1251("\xC1\xE1"), "\xE0\xC0");
    EXPECT_EQ(Koi8ToWin1251(Utf8ToKoi8("Денежный депозит")), Utf8ToWin1251("Денежный депозит"));
}

TEST(MarkersTest, AreTheWindows1251Texts) {
    EXPECT_EQ(RadugaEntityMarker.size(), 128u);
    // 16 bytes of opening tag, 17 of text with its two spaces and 5 of closing tag make 38.
    EXPECT_EQ(RadugaCyrillicMarker.size(), 38u);
    EXPECT_EQ(RadugaCyrillicMarker, Utf8ToWin1251("<td height=\"20\">Денежный депозит </td>"));
}

struct TPageCase {
    const char* Name;
    std::string Page;
    std::string Expected;
};

// Tags are matched in upper case only, and the table may be broken over lines. Without a closing
// table tag there is no result, even when the cell itself is complete.
TEST(ExtractPlanetSkyTest, CutsTheCellAfterThreeEmptyOnes) {
    const TPageCase Cases[] = {
        {"upper-case table",
         "<HTML><TABLE><TR><TD>Money rest</TD><TD></TD><TD></TD><TD></TD><TD>42.10</TD>"
         "<TD>RUB</TD></TR></TABLE>\r\n<TABLE><TR><TD>other</TD></TR></TABLE>\r\n",
         "42.10"},
        {"table spread over lines",
         "<TABLE>\r\n<TR><TD>Money rest</TD><TD></TD><TD></TD><TD></TD><TD> 7,5 </TD><TD>\r\n"
         "</TD></TR>\r\n</TABLE>\r\n",
         " 7,5 "},
        {"lower-case tags",
         "<table><tr><td>Money rest</td><td></td><td></td><td></td>"
         "<td>42.10</td><td></td></tr></table>",
         ""},
        {"no closing table", "Money rest</TD><TD></TD><TD></TD><TD></TD><TD>1</TD><TD>", ""},
        {"empty page", "", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ExtractPlanetSky(Case.Page), Case.Expected) << Case.Name;
}

TEST(ExtractBetweenTest, KeepsSpacesAndQuirks) {
    struct TCase {
        const char* Name;
        std::string Page, Start, End, Expected;
    };
    // In the case without a start marker, position 0 plus the marker's 13 bytes gives position 13,
    // the letter "m", and "USD" begins at 17, which leaves the four letters "mnop". A missing end
    // marker gives an empty text, not the rest of the page.
    const TCase Cases[] = {
        {"Spacegate", "<p>Deposit rest: 12.50 USD</p>\r\n", "Deposit rest:", "USD", " 12.50 "},
        {"SpectrumSat", "<b>Deposit:</b> 1,234.56 RUB\r\n", "Deposit:", ",", "</b> 1"},
        {"SpectrumSat plain", "Deposit: 1,234.56\r\n", "Deposit:", ",", " 1"},
        {"no end marker", "Deposit rest: 12.50\r\n", "Deposit rest:", "USD", ""},
        // Without the start marker the text is taken from the marker's length on.
        {"no start marker", "abcdefghijklmnopUSD", "Deposit rest:", "USD", "mnop"},
        {"empty page", "", "Deposit:", ",", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ExtractBetween(Case.Page, Case.Start, Case.End), Case.Expected) << Case.Name;
}

// Only the first cell behind the marker counts: cells before it and after that one are ignored,
// and spaces inside the cell are kept.
TEST(ExtractCellAfterTest, TakesTheCellBehindTheMarker) {
    const std::string Entity(RadugaEntityMarker);
    const TPageCase Cases[] = {
        {"entity marker", "<tr>" + Entity + "\r\n<td >150.00</td></tr>\r\n", "150.00"},
        {"untrimmed", Entity + "<td > 1 500 </td>", " 1 500 "},
        {"first cell after the marker only", "<td >9</td>" + Entity + "<td >8</td><td >7</td>",
         "8"},
        {"a plain cell lines up by the offsets", Entity + "<td>150.00</td>", "150.00"},
        {"no cell", Entity + "150.00", ""},
        {"empty page", "", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ExtractCellAfter(Case.Page, Entity), Case.Expected) << Case.Name;
}

TEST(ExtractSatGateTest, EnglishRussianAndError) {
    // A cell keeps its value between six leading and ten trailing bytes.
    const std::string Cell = "<td><font> 123.45 USD</font></td>";
    // The marker is looked for in the page's KOI8-R bytes; the same words in Windows-1251 count as
    // absent.
    const std::string Russian = Utf8ToKoi8("Актуальный баланс:");
    // The content of Cell is 24 bytes; without the 6 of the opening font tag and the 10 of "USD"
    // and its closing tag, " 123.45 " is left and its outer spaces are dropped. Sixteen bytes of
    // content therefore leave nothing. Only a page found by the Russian marker is converted,
    // turning 0xC1 into 0xE0. A page with a marker but no cell end gives an empty text, while
    // "ERROR" means that neither marker was found.
    const TPageCase Cases[] = {
        {"English marker", "<tr><td>Current ballance:</td>" + Cell + "</tr>\r\n", "123.45"},
        {"English page is not converted", "Current ballance:<td><font>\xC1USD</font></td>", "\xC1"},
        {"Russian marker in KOI8-R", "<tr><td>" + Russian + "</td>" + Cell + "</tr>", "123.45"},
        {"Russian page is converted", Russian + "<td><font>\xC1USD</font></td>", "\xE0"},
        {"cell of sixteen bytes", "Current ballance:<td>0123456789abcdef</td>", ""},
        {"no cell end", "Current ballance:<td><font> 1 USD</font>", ""},
        {"neither marker", "<html>Login failed</html>\r\n", "ERROR"},
        {"Russian marker in Windows-1251 is not found", Utf8ToWin1251("Актуальный баланс:") + Cell,
         "ERROR"},
        {"empty page", "", "ERROR"},
    };
    for (const auto& Case : Cases) EXPECT_EQ(ExtractSatGate(Case.Page), Case.Expected) << Case.Name;
}

}  // namespace
}  // namespace nuvaro
