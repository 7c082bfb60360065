/*
 * Keeps one result and one time per known server in two arrays that share the index of the
 * settings' list, and turns them into text. Set fills a slot; Show, ToolTipLine and Report read
 * the slots and ask for translations at each call, so calling Show again after a language change
 * renews the captions.
 */
#include "watch/ServerLines.h"

#include <QAction>
#include <QCoreApplication>

#include "builtin/Caption.h"
#include "builtin/MenuTable.h"
#include "tray/PopupMenu.h"

namespace nuvaro {

namespace {

// Must equal the literal context in the QT_TRANSLATE_NOOP marks below, or the lookup misses their
// translations.
constexpr const char* kContext = "ServerCheck";

QString Text(const char* Source) {
    return QCoreApplication::translate(kContext, Source);
}

}  // namespace

QString ServerCaption(const TKnownServer& Server) {
    const TMenuEntry* Entry = FindMenuEntry(Server.MenuItem);
    return QCoreApplication::translate(kMenuContext, std::string(Entry->Caption).c_str());
}

TServerLines::TServerLines(const TSettings& ShellSettings) : Settings(ShellSettings) {}

// Matched by MenuItem rather than by address in memory, so a copy of a server finds the same slot.
size_t TServerLines::IndexOf(const TKnownServer& Server) const {
    for (size_t I = 0; I < Settings.KnownServers.size(); ++I)
        if (Settings.KnownServers[I].MenuItem == Server.MenuItem) return I;
    return 0;
}

void TServerLines::Set(const TKnownServer& Server, TServerResult Result, int64_t When) {
    const size_t I = IndexOf(Server);
    Last[I] = Result;
    AtMs[I] = When;
}

bool TServerLines::AllMeasuredAfter(int64_t Since) const {
    for (const int64_t When : AtMs)
        if (When <= Since) return false;
    return true;
}

std::array<TServerResult, 5> TServerLines::Results() const {
    return Last;
}

QString TServerLines::Shown(size_t I) const {
    switch (Last[I].Answer) {
        case EServerAnswer::Answered:
            return Text(QT_TRANSLATE_NOOP("ServerCheck", "%1 ms")).arg(Last[I].Milliseconds);
        case EServerAnswer::NoAnswer:
            return Text(QT_TRANSLATE_NOOP("ServerCheck", "no answer"));
        // Leaves the switch for the text below it, which a slot never set should also reach.
        case EServerAnswer::NotTested:
            break;
    }
    return Text(QT_TRANSLATE_NOOP("ServerCheck", "not tested"));
}

void TServerLines::Show(const TPopupMenu& Menu) const {
    for (size_t I = 0; I < Settings.KnownServers.size(); ++I) {
        const TKnownServer& Server = Settings.KnownServers[I];
        // Both values go into one arg call, so a percent sign with a digit inside the caption is
        // not taken for a place marker.
        TPopupMenu::SetCaption(
            Menu.Item(QString::fromStdString(Server.LineItem)),
            Text(QT_TRANSLATE_NOOP("ServerCheck", "%1: %2")).arg(ServerCaption(Server), Shown(I)));
    }
}

QString TServerLines::ToolTipLine(const TKnownServer* Current) const {
    if (Current == nullptr) return {};
    return Text(QT_TRANSLATE_NOOP("ServerCheck", "Server: %1, %2"))
        .arg(ServerCaption(*Current), Shown(IndexOf(*Current)));
}

QString TServerLines::Report(const TKnownServer* Current) const {
    QString Lines;
    for (size_t I = 0; I < Settings.KnownServers.size(); ++I) {
        const TKnownServer& Server = Settings.KnownServers[I];
        // No answer and not tested both give the dash here, unlike in Shown.
        const QString Ms = Last[I].Answer == EServerAnswer::Answered
                               ? QString::number(Last[I].Milliseconds)
                               : QStringLiteral("-");
        Lines += QString::fromStdString(Server.MenuItem) + '\t' +
                 QString::fromStdString(Server.Address) + '\t' + Ms + '\n';
    }
    return Lines + QStringLiteral("current\t") +
           (Current ? QString::fromStdString(Current->MenuItem) : QStringLiteral("-")) + '\n';
}

}  // namespace nuvaro
