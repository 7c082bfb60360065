#include "watch/LinkRateWatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <array>
#include <chrono>

#include "history/LinkRateWorker.h"
#include "user/WorkFolder.h"

namespace nuvaro {

namespace {

constexpr const char* kContext = "LinkRate";

QString Text(const char* Source) {
    return QCoreApplication::translate(kContext, Source);
}

// Bytes a second with its unit; each unit a text of its own, so that a translation places it.
QString Speed(uint64_t BytesInMinute, char DecimalSeparator) {
    static constexpr std::array<const char*, 3> Units = {
        QT_TRANSLATE_NOOP("LinkRate", "%1 KB/s"),
        QT_TRANSLATE_NOOP("LinkRate", "%1 MB/s"),
        QT_TRANSLATE_NOOP("LinkRate", "%1 GB/s"),
    };
    const TVolume Rate = FormatRate(BytesInMinute, DecimalSeparator);
    return Text(Units[Rate.Unit]).arg(QString::fromStdString(Rate.Number));
}

}  // namespace

TLinkRateWatch::TLinkRateWatch(int Every, QObject* Parent) : QObject(Parent), EveryMs(Every) {}

TLinkRateWatch::~TLinkRateWatch() {
    Stop();
}

void TLinkRateWatch::Follow(const std::string& LogPath) {
    if (Worker || Stopped) return;
    Worker = std::make_unique<TLinkRateWorker>(
        AbsolutePath(LogPath), std::chrono::milliseconds(EveryMs), [this](const TLinkTraffic& Now) {
            // Posted to the event loop; one that comes after Stop is dropped, and one that
            // changes nothing shows nothing anew.
            QMetaObject::invokeMethod(
                this,
                [this, Now] {
                    if (Stopped || Last == Now) return;
                    Last = Now;
                    emit Changed();
                },
                Qt::QueuedConnection);
        });
}

void TLinkRateWatch::Stop() {
    if (Stopped) return;
    Stopped = true;
    if (Worker) Worker->Stop();
}

QString TLinkRateWatch::ToolTipLine(char DecimalSeparator) const {
    if (!Last) return {};
    return Text(QT_TRANSLATE_NOOP("LinkRate", "Link %1, applications %2"))
        .arg(Speed(Last->Compressed, DecimalSeparator),
             Speed(Last->Uncompressed, DecimalSeparator));
}

}  // namespace nuvaro
