#include "prefs/ProgramSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdint>
#include <string_view>
#include <utility>

#include "account/LowBalance.h"

namespace nuvaro {

namespace {

const std::string kLimitBytes = "history/limitBytes";
const std::string kLimitStartDay = "history/limitStartDay";
const std::string kNoticeMonth = "history/noticeMonthStart";
const std::string kNoticeLimitBytes = "history/noticeLimitBytes";
const std::string kNoticeTold = "history/noticeTold";
const std::string kProxyForAll = "proxy/useForAllApplications";
const std::string kStartAgain = "daemon/startAgainWhenItStops";
const std::string kAutoServer = "servers/switchWhenServerFails";
const std::string kLanguage = "program/language";
// The balance's refresh and its notice, with the satellite account in the group of the daemon's
// own [balance] section.
const std::string kBalanceRefresh = "balance/refreshMinutes";
const std::string kWarnBelow = "balance/warnBelow";
const std::string kWarnedBelow = "balance/warnedBelow";
// Where earlier versions kept the language: they wrote the group "general", which Qt keeps as
// "[%General]" and reads back as "General".
const std::string kEarlierLanguage = "General/language";

// Far larger than any file the program writes (a few hundred bytes): such a file is not read.
constexpr qint64 kMaxFileBytes = 1 << 20;

std::string ValueOf(const TSettingsValues& Values, const std::string& Key) {
    const auto Found = Values.find(Key);
    return Found != Values.end() ? Found->second : std::string();
}

// A whole number within [Low, High], or Default.
qulonglong Number(const TSettingsValues& Values, const std::string& Key, qulonglong Low,
                  qulonglong High, qulonglong Default) {
    bool Ok = false;
    const qulonglong Value = QString::fromStdString(ValueOf(Values, Key)).toULongLong(&Ok);
    return Ok && Value >= Low && Value <= High ? Value : Default;
}

// A threshold of the balance written with a dot, or none: the key is left out.
void SetThreshold(TSettingsValues& Values, const std::string& Key, std::optional<int64_t> Value) {
    if (Value)
        Values[Key] = BalanceThresholdText(*Value, '.');
    else
        Values.erase(Key);
}

std::string DateText(const TDate& Date) {
    return QDate(Date.Year, Date.Month, Date.Day).toString(Qt::ISODate).toStdString();
}

TDate DateOf(const std::string& Text) {
    const QDate Date = QDate::fromString(QString::fromStdString(Text), Qt::ISODate);
    if (!Date.isValid()) return {};
    return {Date.year(), Date.month(), Date.day()};
}

// The values of the file at Path; none when it is no regular file, is far too large or does not
// read. Nothing else is opened: a FIFO would hold the open until some writer came.
std::optional<TSettingsValues> ReadValues(const QString& Path) {
    const QFileInfo Info(Path);
    if (!Info.isFile() || Info.size() > kMaxFileBytes) return std::nullopt;
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray Bytes = File.read(kMaxFileBytes + 1);
    if (File.error() != QFileDevice::NoError || Bytes.size() > kMaxFileBytes) return std::nullopt;
    return ParseSettingsText(
        std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())));
}

// The file that did not read keeps its bytes under a name no later run takes.
QString SetAside(const QString& Path) {
    const QString Stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString Aside = Path + QStringLiteral(".unreadable-") + Stamp;
    for (int N = 2; QFileInfo::exists(Aside); ++N)
        Aside = Path + QStringLiteral(".unreadable-") + Stamp + '-' + QString::number(N);
    return QFile::rename(Path, Aside) ? Aside : QString();
}

// Replaces the file at Path with Text, atomically: when it fails, the file before stays whole.
// The system's reason when it fails, else empty.
QString Save(const QString& Path, const std::string& Text) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QSaveFile File(Path);
    // Unbuffered, each write's count is seen: a buffered file takes the short write of a full
    // disk for a whole one and replaces the file with the part.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return File.errorString();
    // The user's alone, whatever the file before allowed: it keeps the satellite account.
    if (!File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return File.errorString();
    const auto Size = static_cast<qint64>(Text.size());
    for (qint64 Done = 0; Done < Size;) {
        // After a short write, the next one fails with the reason.
        const qint64 Wrote = File.write(Text.data() + Done, Size - Done);
        if (Wrote <= 0) return File.errorString();
        Done += Wrote;
    }
    return File.commit() ? QString() : File.errorString();
}

}  // namespace

TProgramSettings::TProgramSettings(const QString& FilePath,
                                   std::unique_ptr<IPasswordProtection> PasswordProtection)
    : Protection(std::move(PasswordProtection)) {
    if (FilePath.isEmpty()) return;
    if (!QFileInfo::exists(FilePath)) {
        Path = FilePath;
        return;
    }
    if (std::optional<TSettingsValues> Read = ReadValues(FilePath)) {
        Path = FilePath;
        Values = std::move(*Read);
        TakeValues();
        return;
    }
    const QString Aside = SetAside(FilePath);
    LoadProblem = {FilePath, Aside};
    // A file that could not be set aside is never written over.
    if (!Aside.isEmpty()) Path = FilePath;
}

TProgramSettings::~TProgramSettings() = default;

QString TProgramSettings::TakeLoadProblem() {
    // Told in the language installed by then, which the file itself may have chosen.
    const std::optional<std::pair<QString, QString>> Problem = std::exchange(LoadProblem, {});
    if (!Problem) return {};
    const auto& [File, Aside] = *Problem;
    if (Aside.isEmpty())
        return QCoreApplication::translate(
                   "Messages",
                   "The settings file %1 does not read; the defaults are used for this run.")
            .arg(File);
    return QCoreApplication::translate(
               "Messages",
               "The settings file %1 did not read; it was kept as %2 and the defaults "
               "are used.")
        .arg(File, Aside);
}

void TProgramSettings::TakeValues() {
    // The language moves to its own place once; the next write keeps it only there.
    auto Earlier = Values.extract(kEarlierLanguage);
    if (Earlier && !Values.contains(kLanguage)) Values[kLanguage] = std::move(Earlier.mapped());
    Limit = {Number(Values, kLimitBytes, 0, UINT64_MAX, 0),
             static_cast<int>(Number(Values, kLimitStartDay, 1, 31, 1))};
    Notices.MonthStart = DateOf(ValueOf(Values, kNoticeMonth));
    Notices.LimitBytes = Number(Values, kNoticeLimitBytes, 0, UINT64_MAX, 0);
    const qulonglong Told = Number(Values, kNoticeTold, 0, 100, 0);
    Notices.Told = Told == 100  ? ELimitNotice::Percent100
                   : Told == 80 ? ELimitNotice::Percent80
                                : ELimitNotice::None;
    ProxyForAll = Number(Values, kProxyForAll, 0, 1, 0) == 1;
    StartAgain = Number(Values, kStartAgain, 0, 1, 1) == 1;
    AutoServer = Number(Values, kAutoServer, 0, 1, 0) == 1;
    Language = LanguageChoiceFromKey(ValueOf(Values, kLanguage)).value_or(ELanguageChoice::System);
    TakeSatAccount();
    RefreshMinutes = static_cast<int>(Number(Values, kBalanceRefresh, 0, kMaxBalanceRefreshMinutes,
                                             kDefaultBalanceRefreshMinutes));
    Threshold = ParseBalanceThreshold(ValueOf(Values, kWarnBelow));
    Warned = ParseBalanceThreshold(ValueOf(Values, kWarnedBelow));
}

void TProgramSettings::SetMonthlyLimit(const TMonthlyLimit& NewLimit) {
    Limit = NewLimit;
    Values[kLimitBytes] = std::to_string(NewLimit.Bytes);
    Values[kLimitStartDay] = std::to_string(NewLimit.StartDay);
    Write();
}

void TProgramSettings::SetLimitNotices(const TLimitNoticeState& State) {
    Notices = State;
    Values[kNoticeMonth] = DateText(State.MonthStart);
    Values[kNoticeLimitBytes] = std::to_string(State.LimitBytes);
    Values[kNoticeTold] = State.Told == ELimitNotice::Percent100  ? "100"
                          : State.Told == ELimitNotice::Percent80 ? "80"
                                                                  : "0";
    Write();
}

void TProgramSettings::SetUseProxyForAllApplications(bool On) {
    ProxyForAll = On;
    Values[kProxyForAll] = On ? "1" : "0";
    Write();
}

void TProgramSettings::SetStartDaemonAgain(bool On) {
    StartAgain = On;
    Values[kStartAgain] = On ? "1" : "0";
    Write();
}

void TProgramSettings::SetSwitchWhenServerFails(bool On) {
    AutoServer = On;
    Values[kAutoServer] = On ? "1" : "0";
    Write();
}

void TProgramSettings::SetLanguage(ELanguageChoice Choice) {
    Language = Choice;
    Values[kLanguage] = LanguageChoiceKey(Choice);
    Write();
}

void TProgramSettings::SetBalanceRefreshMinutes(int Minutes) {
    RefreshMinutes = Minutes;
    Values[kBalanceRefresh] = std::to_string(Minutes);
    Write();
}

void TProgramSettings::SetWarnBelow(std::optional<int64_t> NewThreshold) {
    Threshold = NewThreshold;
    SetThreshold(Values, kWarnBelow, NewThreshold);
    Write();
}

void TProgramSettings::SetWarnedBelow(std::optional<int64_t> Told) {
    Warned = Told;
    SetThreshold(Values, kWarnedBelow, Told);
    Write();
}

void TProgramSettings::Write() {
    if (Path.isEmpty()) return;
    const QString Reason = Save(Path, SettingsText(Values));
    if (Reason.isEmpty() || WriteFailureTold) return;
    WriteFailureTold = true;
    emit WriteFailed(Path, Reason);
}

}  // namespace nuvaro
