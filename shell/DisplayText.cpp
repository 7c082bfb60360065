#include "shell/DisplayText.h"

#include <QLocale>
#include <QStringDecoder>

namespace nuvaro {

QString MessageText(std::string_view Bytes) {
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    return Utf8.hasError() ? FromCodePage(Bytes) : Text;
}

char DecimalSeparator() {
    const QString Point = QLocale().decimalPoint();
    return Point.size() == 1 && Point[0].unicode() < 0x80 ? static_cast<char>(Point[0].unicode())
                                                          : '.';
}

}  // namespace nuvaro
