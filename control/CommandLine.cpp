/*
 * Turns the arguments into a TCommandLine and carries out the modes that need no window, from the
 * help text to the proxy restore. ParseCommandLine comes first and only classifies; the Run
 * functions work on its result or on paths their caller has found, write to the streams they are
 * given and return the exit code instead of exiting. Control commands and the history reach the
 * running shell through SendToShell. The history alone has a second source, the file in the work
 * folder, for when no shell listens.
 */
#include "control/CommandLine.h"

#include <QCoreApplication>
#include <filesystem>
#include <optional>
#include <ostream>

#include "builtin/Settings.h"
#include "config/CheckConfig.h"
#include "config/EntryExists.h"
#include "control/ControlClient.h"
#include "history/HistoryCsv.h"
#include "history/HistoryFormat.h"
#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "sysproxy/ChooseBackend.h"
#include "sysproxy/SystemProxy.h"
#include "user/WorkFolder.h"

namespace nuvaro {

namespace {

using EMode = TCommandLine::EMode;

// Every refusal of ParseCommandLine is made here, so an Invalid result carries a reason and an
// empty Argument.
TCommandLine Invalid(std::string Error) {
    return {EMode::Invalid, {}, std::move(Error)};
}

// The first place where a shell answers, in the order FindControlPaths gives.
TControlReply SendToShell(const std::vector<TControlPaths>& Places, const std::string& Command,
                          std::chrono::milliseconds Limit) {
    TControlReply Reply;
    for (const TControlPaths& Place : Places) {
        // Each place gets the whole Limit anew.
        Reply = SendControlCommand(Place.Socket, Command, Limit);
        // Connected ends the search, not Ok: a shell that refuses is still the running one, and
        // asking the next place would hide its reason. When no place connects, or Places is empty,
        // the caller gets a reply with Connected false.
        if (Reply.Connected) break;
    }
    return Reply;
}

}  // namespace

TCommandLine ParseCommandLine(int Argc, const char* const* Argv) {
    // The defaults of TCommandLine are the plain tray start: mode Tray, BySession false.
    if (Argc <= 1) return {};
    const std::string Option = Argv[1];
    // Counts what follows the option: "--click NAME" has Argc 3, so Extra is 1. Argv[2] may be
    // read only after Extra is known to be at least 1.
    const int Extra = Argc - 2;
    struct TPlain {
        const char* Name;
        EMode Mode;
    };
    // The first entry names its type so that the list's element type can be deduced; the others
    // can then be bare braces.
    for (const TPlain& Plain : {TPlain{"--status", EMode::Status},
                                {"--dismiss", EMode::Dismiss},
                                {"--servers", EMode::Servers},
                                {"--help", EMode::Help},
                                {"-h", EMode::Help},
                                {"--version", EMode::Version}}) {
        if (Option != Plain.Name) continue;
        if (Extra != 0) return Invalid(Option + " takes no argument");
        return {Plain.Mode, {}, {}};
    }
    if (Option == kSessionStartOption) {
        if (Extra != 0) return Invalid(Option + " takes no argument");
        // The last value is BySession, the one difference from a start without arguments.
        return {EMode::Tray, {}, {}, true};
    }
    // The history's one choice: the table, or with --csv the CSV.
    if (Option == "--history") {
        if (Extra == 0) return {EMode::History, {}, {}};
        // The string_view makes this a comparison of the text; two plain char pointers would
        // compare addresses.
        if (Extra == 1 && std::string_view(Argv[2]) == "--csv")
            return {EMode::History, "--csv", {}};
        return Invalid("--history takes no argument but --csv");
    }
    // Alone, or with the handle of the shell whose end the Windows shell's watcher waits for.
    if (Option == kRestoreProxyOption) {
        if (Extra == 0) return {EMode::RestoreProxy, {}, {}};
        // The handle is passed on as text and not checked here; without one, Argument stays empty.
        if (Extra == 1) return {EMode::RestoreProxy, Argv[2], {}};
        return Invalid(Option + " takes at most one argument");
    }
    for (const TPlain& WithArgument :
         {TPlain{"--check-config", EMode::CheckConfig}, {"--click", EMode::Click}}) {
        if (Option != WithArgument.Name) continue;
        // Exactly one: a name with a blank in it must be quoted, since two words make Extra 2.
        if (Extra != 1) return Invalid(Option + " takes one argument");
        return {WithArgument.Mode, Argv[2], {}};
    }
    return Invalid("unknown option " + Option);
}

// The translation context of the help text.
constexpr const char* kHelp = "Help";

std::string HelpText(const std::string& WorkFolder) {
    // QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it as it is; the lookup
    // happens here at run time. kHelp must therefore equal the context written in the macros, or
    // the text stays untranslated.
    const auto Text = [](const char* Source) { return QCoreApplication::translate(kHelp, Source); };
    const auto Utf8 = [](const std::string& Bytes) { return QString::fromStdString(Bytes); };
    const TPlaceHelp Places = PlaceHelp();
    // The arg with three values fills the places in one pass. With chained calls, a folder name
    // that contains "%3" would itself be filled by the next value.
    QString Help =
        Text(
            QT_TRANSLATE_NOOP(
                "Help",
                "Usage: nuvaro_shell [OPTION]\n"
                "Without an option: the tray program, one per user. It works in a folder of its\n"
                "own: nuvaro.conf.orig or nuvaro.conf, the daemon's ./client.log, the traffic\n"
                "history %1. That is the current folder when it holds\n"
                "nuvaro.conf or nuvaro.conf.orig, else the per-user folder %2, made on first use.\n"
                "Started here it would work in: %3\n"))
            .arg(QString::fromLatin1(kHistoryFileName), Utf8(Places.PerUserFolder),
                 Utf8(WorkFolder));
    Help += '\n';
    Help += Text(QT_TRANSLATE_NOOP(
        "Help",
        "Options:\n"
        "  --check-config FILE  read FILE as start-up does and write to standard output\n"
        "                       the exact bytes that saving it would produce; the writer's\n"
        "                       messages go to standard error\n"
        "  --status             print the running shell's menu: name, caption and flags\n"
        "                       (checked, hidden, disabled or -) of every item, tab-separated,\n"
        "                       then the tray picture, the open first-run dialog and the\n"
        "                       open message boxes; a backslash, tab, CR or LF in a text\n"
        "                       is written as \\\\, \\t, \\r, \\n\n"
        "  --click NAME         run the handler of the named menu item, wait until it has\n"
        "                       ended, then print the status\n"
        "  --dismiss            press OK on the newest open message box\n"
        "  --servers            measure the five servers now and print one line a server:\n"
        "                       menu item, address and round trip in milliseconds (- when\n"
        "                       it did not answer or was not tested), tab-separated, then\n"
        "                       the current server's menu item\n"
        "  --history            print the traffic kept for each day, one day a line:\n"
        "                       the date (YYYY-MM-DD), compressed in, compressed out,\n"
        "                       uncompressed bytes and accounting lines, tab-separated;\n"
        "                       from the running shell, else from the history file\n"
        "  --history --csv      the same days as CSV: date, compressed in, compressed out,\n"
        "                       uncompressed, lines, economy in per cent\n"
        "  --restore-proxy      put back the desktop's proxy setting that a killed shell\n"
        "                       left pointed at its daemon, from the record in the folder\n"
        "                       it worked in, and exit; the shell starts it by itself\n"
        "  --session-start      the tray program as the session starts it; on Windows it\n"
        "                       exits at once, showing nothing, where the user switched\n"
        "                       the start with the session off\n"
        "  -h, --help           show this text\n"
        "  --version            show the version\n"));
    Help += '\n';
    // The limits come out as 5 and 120 seconds and 1 MiB. The figure for --servers is taken from
    // kClickCommandLimit, so the sentence holds only while kServersCommandLimit has the same
    // value.
    Help +=
        Text(QT_TRANSLATE_NOOP(
                 "Help",
                 "The control commands exit with 1 when no shell runs (--history then reads the\n"
                 "history file instead), or when it has not answered\n"
                 "within %1 seconds (%2 seconds for --click and --servers), or when its answer is "
                 "longer than "
                 "%3 MiB\n"
                 "(for --history: than the fullest history).\n"))
            .arg(kControlCommandLimit.count())
            .arg(kClickCommandLimit.count())
            .arg(kControlAnswerLimit >> 20);
    Help += '\n';
    Help += Text(QT_TRANSLATE_NOOP("Help", "Environment:\n"));
    // Two columns, as the options: the manual page is made from this text, which takes two
    // spaces for the end of a name, also after a long one.
    const auto Variable = [&Help](const std::string& Name, const QString& Meaning) {
        // The width -25 pads on the right: a name of 10 characters gets 15 spaces, then the two
        // fixed ones. A name longer than 25 is not cut and still has two spaces after it.
        Help += QStringLiteral("  %1  %2\n").arg(QString::fromStdString(Name), -25).arg(Meaning);
    };
    for (const auto& [Name, Default] : SettingsVariables())
        Variable(Name, Text(QT_TRANSLATE_NOOP("Help", "default: %1")).arg(Utf8(Default)));
    // The meaning is itself the lookup key: it is translated only when the same text stands in the
    // Help context, and otherwise shown as it is.
    for (const auto& [Name, Meaning] : Places.Variables) Variable(Name, Text(Meaning.c_str()));
    return Help.toStdString();
}

std::string VersionText() {
    // NUVARO_VERSION_TEXT must expand to a string literal, as it is joined to its neighbours at
    // compile time.
    return "nuvaro_shell " NUVARO_VERSION_TEXT "\n";
}

int RunCheckConfig(const std::string& FileName, std::ostream& Out, std::ostream& Err) {
    const TCheckResult Result = CheckConfigFile(FileName);
    if (!Result.Ok) {
        Err << Result.Error << '\n';
        return 1;
    }
    // Nothing is added, not even a line end, and the messages go to Err, so that Out can be
    // compared with a file byte for byte.
    Out << Result.FileText;
    for (const std::string& Message : Result.Messages) Err << Message << '\n';
    return 0;
}

int RunControlCommand(const TCommandLine& Line, const std::vector<TControlPaths>& Places,
                      std::ostream& Out, std::ostream& Err) {
    std::string Command;
    switch (Line.Mode) {
        case EMode::Status:
            Command = "status";
            break;
        case EMode::Dismiss:
            Command = "dismiss";
            break;
        case EMode::Click:
            Command = "click " + Line.Argument;
            break;
        case EMode::Servers:
            Command = "servers";
            break;
        default:
            Err << "nuvaro_shell: not a control command\n";
            // Code 2 sets a call with the wrong mode apart from a failed command, which gives 1;
            // nothing has been sent.
            return 2;
    }
    const TControlReply Reply = SendToShell(Places, Command,
                                            Line.Mode == EMode::Click     ? kClickCommandLimit
                                            : Line.Mode == EMode::Servers ? kServersCommandLimit
                                                                          : kControlCommandLimit);
    // Tested before Ok: a reply without a connection also has Ok false, but its Error is empty and
    // would print no reason.
    if (!Reply.Connected) {
        Err << "nuvaro_shell: no shell is running\n";
        return 1;
    }
    if (!Reply.Ok) {
        Err << "nuvaro_shell: " << Reply.Error << '\n';
        return 1;
    }
    Out << Reply.Payload;
    return 0;
}

int RunRestoreProxy(const std::string& RecordPath, const TEnvFn& GetEnv,
                    const TMakeBackend& MakeGnome, std::ostream& Err) {
    // Most ends leave no record: the desktop's store is not even opened then.
    if (!EntryExists(RecordPath)) return 0;
    const TBackendChoice Desktop = ChooseProxyBackend(GetEnv, MakeGnome);
    // Without a backend there is no setting to put back, which counts as success; TSystemProxy is
    // not created.
    if (!Desktop.Backend) return 0;
    // Only the putting back is covered: an exception from ChooseProxyBackend goes on to the
    // caller.
    try {
        // Nobody may read it but the session's log: what a start would show in a box.
        if (const std::optional<TText> Told =
                TSystemProxy(*Desktop.Backend, RecordPath).PutBackLeftover()) {
            Err << "nuvaro_shell: " << Told->Filled() << '\n';
            return 1;
        }
    } catch (const std::exception& Failure) {
        Err << "nuvaro_shell: the desktop's proxy setting was not put back: " << Failure.what()
            << '\n';
        return 1;
    }
    return 0;
}

int RunHistoryCommand(const TCommandLine& Line, const std::vector<TControlPaths>& Places,
                      const std::string& WorkFolder, std::ostream& Out, std::ostream& Err) {
    // The text must stay equal to kHistoryCommand: AnswerLimit compares the two to allow the
    // longer history answer instead of 1 MiB.
    const TControlReply Reply = SendToShell(Places, "history", kControlCommandLimit);
    // A shell that refuses or answers too late ends the command here; the file is no substitute
    // while a shell is there.
    if (Reply.Connected && !Reply.Ok) {
        Err << "nuvaro_shell: " << Reply.Error << '\n';
        return 1;
    }
    // The running shell answers in the file's own format; without one the file is read.
    const THistory History =
        Reply.Connected
            ? ParseHistory(Reply.Payload)
            : ReadHistory((std::filesystem::path(WorkFolder) / kHistoryFileName).string());
    // Both sources have become a THistory by now, so the output format does not depend on where
    // the days came from.
    Out << (Line.Argument == "--csv" ? HistoryCsv(History.Days()) : HistoryTable(History.Days()));
    return 0;
}

}  // namespace nuvaro
