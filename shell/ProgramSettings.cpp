/*
 * Keeps the user's choices in memory and, when there is a usable ini file, on disk. The
 * constructor reads them all at once; after that each setter changes the value in memory first and
 * then writes and syncs its own keys. A null File means that the choices last for this run only.
 * Values that are missing or out of range are read as defaults, not reported; only a file that
 * fails as a whole leaves a problem for TakeLoadProblem.
 */
#include "shell/ProgramSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdint>
#include <utility>

namespace nuvaro {

namespace {

// Read and the setters share these keys. A changed key makes the value already in a user's file
// read as missing, so it falls back to its default.
const QString kLimitBytes = QStringLiteral("history/limitBytes");
const QString kLimitStartDay = QStringLiteral("history/limitStartDay");
const QString kNoticeMonth = QStringLiteral("history/noticeMonthStart");
const QString kNoticeLimitBytes = QStringLiteral("history/noticeLimitBytes");
const QString kNoticeTold = QStringLiteral("history/noticeTold");
const QString kProxyForAll = QStringLiteral("proxy/useForAllApplications");
const QString kLanguage = QStringLiteral("general/language");

// A whole number within [Low, High], or Default.
qulonglong Number(const QSettings& File, const QString& Key, qulonglong Low, qulonglong High,
                  qulonglong Default) {
    bool Ok = false;
    // A missing key gives an empty text, which does not parse, so it ends in Default like any bad
    // number. Nothing is clamped: a start day of 32 becomes 1, not 31.
    const qulonglong Value = File.value(Key).toString().toULongLong(&Ok);
    return Ok && Value >= Low && Value <= High ? Value : Default;
}

QString DateText(const TDate& Date) {
    return QDate(Date.Year, Date.Month, Date.Day).toString(Qt::ISODate);
}

TDate DateOf(const QString& Text) {
    const QDate Date = QDate::fromString(Text, Qt::ISODate);
    // DateText writes an invalid date as an empty text, which comes back here as an empty TDate.
    if (!Date.isValid()) return {};
    return {Date.year(), Date.month(), Date.day()};
}

// The file that did not read keeps its bytes under a name no later run takes.
QString SetAside(const QString& Path) {
    const QString Stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString Aside = Path + QStringLiteral(".unreadable-") + Stamp;
    // Two failures within the same second would share a stamp, so the later one gets "-2", then
    // "-3" and so on.
    for (int N = 2; QFileInfo::exists(Aside); ++N)
        Aside = Path + QStringLiteral(".unreadable-") + Stamp + '-' + QString::number(N);
    // An empty result tells the constructor that the file is still in its place.
    return QFile::rename(Path, Aside) ? Aside : QString();
}

}  // namespace

TProgramSettings::TProgramSettings(const QString& Path) {
    if (Path.isEmpty()) return;
    File = std::make_unique<QSettings>(Path, QSettings::IniFormat);
    // QSettings parses ini sections only when they are needed. Asking for all keys forces that, so
    // that status reports a format error before Read uses any value.
    File->allKeys();
    if (File->status() == QSettings::NoError) {
        Read();
        return;
    }
    // Let go before the rename. If the rename fails, File stays null and no setter can write over
    // the file that did not read.
    File.reset();
    const QString Aside = SetAside(Path);
    LoadProblem = {Path, Aside};
    if (!Aside.isEmpty()) File = std::make_unique<QSettings>(Path, QSettings::IniFormat);
}

TProgramSettings::~TProgramSettings() = default;

QString TProgramSettings::TakeLoadProblem() {
    // Told in the language installed by then, which the file itself may have chosen.
    const std::optional<std::pair<QString, QString>> Problem = std::exchange(LoadProblem, {});
    if (!Problem) return {};
    const auto& [Path, Aside] = *Problem;
    if (Aside.isEmpty())
        return QCoreApplication::translate(
                   "Messages",
                   "The settings file %1 does not read; the defaults are used for this run.")
            .arg(Path);
    // Both arguments go in with one call, so a "%2" within the path itself is not taken for a
    // marker.
    return QCoreApplication::translate(
               "Messages",
               "The settings file %1 did not read; it was kept as %2 and the defaults "
               "are used.")
        .arg(Path, Aside);
}

void TProgramSettings::SetMonthlyLimit(const TMonthlyLimit& NewLimit) {
    Limit = NewLimit;
    if (!File) return;
    // Written as decimal text, the form that Number parses back over the whole unsigned 64-bit
    // range.
    File->setValue(kLimitBytes, QString::number(NewLimit.Bytes));
    File->setValue(kLimitStartDay, NewLimit.StartDay);
    File->sync();
}

void TProgramSettings::Read() {
    Limit = {Number(*File, kLimitBytes, 0, UINT64_MAX, 0),
             static_cast<int>(Number(*File, kLimitStartDay, 1, 31, 1))};
    Notices.MonthStart = DateOf(File->value(kNoticeMonth).toString());
    Notices.LimitBytes = Number(*File, kNoticeLimitBytes, 0, UINT64_MAX, 0);
    const qulonglong Told = Number(*File, kNoticeTold, 0, 100, 0);
    // Only the exact marks count: a stored 90 passes the range check but still means None.
    Notices.Told = Told == 100  ? ELimitNotice::Percent100
                   : Told == 80 ? ELimitNotice::Percent80
                                : ELimitNotice::None;
    ProxyForAll = Number(*File, kProxyForAll, 0, 1, 0) == 1;
    Language = LanguageChoiceFromKey(File->value(kLanguage).toString().toStdString())
                   .value_or(ELanguageChoice::System);
}

void TProgramSettings::SetLimitNotices(const TLimitNoticeState& State) {
    Notices = State;
    if (!File) return;
    File->setValue(kNoticeMonth, DateText(State.MonthStart));
    File->setValue(kNoticeLimitBytes, QString::number(State.LimitBytes));
    // Stored as the percentage rather than the enum's own value, matching what Read compares with.
    File->setValue(kNoticeTold, State.Told == ELimitNotice::Percent100  ? 100
                                : State.Told == ELimitNotice::Percent80 ? 80
                                                                        : 0);
    File->sync();
}

void TProgramSettings::SetUseProxyForAllApplications(bool On) {
    ProxyForAll = On;
    if (!File) return;
    // Written as 1 or 0 because Read parses a number; a bool would be stored as "true" and read
    // back as off.
    File->setValue(kProxyForAll, On ? 1 : 0);
    File->sync();
}

void TProgramSettings::SetLanguage(ELanguageChoice Choice) {
    Language = Choice;
    if (!File) return;
    const std::string_view Key = LanguageChoiceKey(Choice);
    // The length is passed along because a string_view need not end with a NUL.
    File->setValue(kLanguage, QString::fromUtf8(Key.data(), static_cast<qsizetype>(Key.size())));
    File->sync();
}

}  // namespace nuvaro
