/*
 * Picks one encoding for a whole message: a single bad sequence sends every byte through
 * FromCodePage.
 */
#include "shell/DisplayText.h"

#include <QStringDecoder>

namespace nuvaro {

QString MessageText(std::string_view Bytes) {
    // Stateless also counts a sequence cut off at the end as an error.
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    return Utf8.hasError() ? FromCodePage(Bytes) : Text;
}

}  // namespace nuvaro
