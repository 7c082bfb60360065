/*
 * Builds the HTML the sites answer with. Most pages are templates in which Fill puts the balance
 * in place of "{}" and then has Crlf turn the line ends into CR LF. The Cyrillic pages are written
 * as UTF-8 in the source and pass through Utf8ToKoi8r as the last step. All functions work on
 * their arguments alone and keep no state, so server threads can call them at the same time.
 */
#include "sites/Pages.h"

#include <cstdint>

namespace nuvaro {

namespace {

// Lines are written with LF in the source and sent with CR LF.
std::string Crlf(std::string_view Text) {
    std::string Out;
    // Room for one added CR per sixteen characters; a text with shorter lines just grows the
    // string.
    Out.reserve(Text.size() + Text.size() / 16);
    for (const char C : Text) {
        if (C == '\n') Out += '\r';
        Out += C;
    }
    return Out;
}

// Replaces the first "{}" only, so a template should hold one. A template without it comes back
// with its line ends converted and no balance.
std::string Fill(std::string_view Template, std::string_view Balance) {
    std::string Out(Template);
    const size_t At = Out.find("{}");
    if (At != std::string::npos) Out.replace(At, 2, Balance);
    return Crlf(Out);
}

}  // namespace

std::string PlanetSkyPage(std::string_view Balance) {
    return Fill(
        "<HTML>\n<HEAD><TITLE>PlanetSky customer area</TITLE></HEAD>\n<BODY>\n"
        "<H2>Account state</H2>\n<TABLE BORDER=1>\n"
        "<TR><TD>Tariff</TD><TD></TD><TD></TD><TD></TD><TD>Night 512</TD><TD></TD></TR>\n"
        "<TR><TD>Money rest</TD><TD></TD><TD></TD><TD></TD><TD>{}</TD><TD>USD</TD></TR>\n"
        "</TABLE>\n<A HREF=\"/speed.php\">Change speed</A>\n</BODY>\n</HTML>\n",
        Balance);
}

std::string SpacegatePage(std::string_view Service, std::string_view Balance) {
    std::string Template =
        "<html>\n<head><title>Spacegate statistics</title></head>\n<body>\n"
        "<p>Service: SERVICE</p>\n<p>Deposit rest: {} USD</p>\n"
        "<p>Traffic this month: 1520 MB</p>\n</body>\n</html>\n";
    // The search is case-sensitive, so it passes over "Service:" and finds the capitals behind it.
    // Its result is used unchecked: the template must keep that word. The service goes in before
    // Fill runs, so a "{}" in it would take the balance's place.
    Template.replace(Template.find("SERVICE"), 7, Service);
    return Fill(Template, Balance);
}

std::string SpectrumSatPage(std::string_view Balance) {
    return Fill(
        "<html>\n<head><title>SpectrumSat customer area</title></head>\n<body>\n"
        "<p>Deposit: {}, valid until the end of the month</p>\n"
        "<form method=\"post\" action=\"/speed/\">Speed: <input name=\"S\"></form>\n"
        "</body>\n</html>\n",
        Balance);
}

// The caption is spelled in numeric character references, which keeps the template in ASCII, so
// the page needs no KOI8-R conversion. They stand for the same caption that RadugaKoi8Page writes
// in letters.
std::string RadugaEntityPage(std::string_view Balance) {
    return Fill(
        "<html>\n<head><title>Raduga</title></head>\n<body>\n<table>\n"
        "<tr><td height=\"20\">&#1044;&#1077;&#1085;&#1077;&#1078;&#1085;&#1099;&#1081; "
        "&#1076;&#1077;&#1087;&#1086;&#1079;&#1080;&#1090; </td>\n"
        "<td >{}</td></tr>\n</table>\n</body>\n</html>\n",
        Balance);
}

std::string RadugaKoi8Page(std::string_view Balance) {
    // Conversion comes last and covers the whole page, the balance included: a character in it
    // that is neither ASCII nor a Russian letter is sent as "?".
    return Utf8ToKoi8r(
        Fill("<html>\n<head><title>Радуга</title></head>\n<body>\n<table>\n"
             "<tr><td height=\"20\">Денежный депозит </td>\n"
             "<td >{}</td></tr>\n</table>\n</body>\n</html>\n",
             Balance));
}

// Both languages send the same field names to the same address, so one handler can read either
// form. Failed only adds a line above the form.
std::string SatGateLoginPage(bool Russian, bool Failed) {
    if (Russian) {
        return Utf8ToKoi8r(
            Crlf(std::string("<html>\n<head><title>SatGate</title></head>\n<body>\n") +
                 (Failed ? "<p>Неверный логин или пароль</p>\n" : "") +
                 "<form method=\"post\" action=\"/index.php\">\n"
                 "Логин: <input name=\"login\">\nПароль: <input type=\"password\" "
                 "name=\"password\">\n<input type=\"submit\" name=\"submit\" value=\"Go!\">\n"
                 "</form>\n</body>\n</html>\n"));
    }
    return Crlf(std::string("<html>\n<head><title>SatGate</title></head>\n<body>\n") +
                (Failed ? "<p>Wrong login or password</p>\n" : "") +
                "<form method=\"post\" action=\"/index.php\">\n"
                "Login: <input name=\"login\">\nPassword: <input type=\"password\" "
                "name=\"password\">\n<input type=\"submit\" name=\"submit\" value=\"Go!\">\n"
                "</form>\n</body>\n</html>\n");
}

std::string SatGateBalancePage(bool Russian, std::string_view Balance) {
    // The cell holds six bytes before the value and ten behind it, as the members' site lays it
    // out: CR LF "<b> " and " USD</b>" CR LF.
    if (Russian) {
        return Utf8ToKoi8r(
            Fill("<html>\n<head><title>SatGate</title></head>\n<body>\n<table>\n"
                 "<tr><td>Актуальный баланс:</td><td>\n<b> {} USD</b>\n</td></tr>\n"
                 "</table>\n</body>\n</html>\n",
                 Balance));
    }
    return Fill(
        "<html>\n<head><title>SatGate</title></head>\n<body>\n<table>\n"
        "<tr><td>Current ballance:</td><td>\n<b> {} USD</b>\n</td></tr>\n"
        "</table>\n</body>\n</html>\n",
        Balance);
}

std::string UnauthorizedPage() {
    return Crlf(
        "<html>\n<head><title>401 Unauthorized</title></head>\n"
        "<body>Authorization required</body>\n</html>\n");
}

std::string Utf8ToKoi8r(std::string_view Text) {
    // KOI8-R orders its letters after the Latin alphabet: 0xC0.. lower case, 0xE0.. upper case.
    static constexpr char32_t Order[] = U"юабцдефгхийклмнопярстужвьызшэщчъ";
    std::string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        // ASCII has the same codes in KOI8-R.
        if (Lead < 0x80) {
            Out += Text[I++];
            continue;
        }
        char32_t Code = U'?';
        if ((Lead & 0xE0) == 0xC0 && I + 1 < Text.size()) {
            // A Russian letter takes two bytes in UTF-8. For "Д", 0xD0 0x94, this gives (0x10 <<
            // 6) | 0x14 = 0x414.
            Code = static_cast<char32_t>(((Lead & 0x1F) << 6) |
                                         (static_cast<unsigned char>(Text[I + 1]) & 0x3F));
            I += 2;
        } else {
            // For anything else the lead byte and the continuation bytes behind it are skipped
            // together, so a longer character becomes one "?" and not several.
            ++I;
            while (I < Text.size() && (static_cast<unsigned char>(Text[I]) & 0xC0) == 0x80) ++I;
        }
        char Byte = '?';
        // The bound of 32 leaves out the literal's closing zero. No code matches twice, so the
        // loop needs no break.
        for (size_t K = 0; K < 32; ++K) {
            if (Order[K] == Code) Byte = static_cast<char>(0xC0 + K);
            // Unicode puts these capitals 0x20 below their small letters. "Д", 0x414, matches "д",
            // 0x434, at index 4 and becomes 0xE4.
            if (Order[K] - 0x20 == Code) Byte = static_cast<char>(0xE0 + K);
        }
        // These two lie outside the alphabet's run in both character sets, so the table cannot
        // give them.
        if (Code == U'ё') Byte = static_cast<char>(0xA3);
        if (Code == U'Ё') Byte = static_cast<char>(0xB3);
        Out += Byte;
    }
    return Out;
}

}  // namespace nuvaro
