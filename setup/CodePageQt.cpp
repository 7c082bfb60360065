/*
 * Converts between Windows-1251 bytes and Unicode with Qt's string codecs, building a fresh
 * decoder or encoder for each call so that no error state carries over between texts.
 */
#include <QStringDecoder>
#include <QStringEncoder>

#include "setup/CodePage.h"

namespace nuvaro {

namespace {

constexpr const char* CodePageName = "windows-1251";

}  // namespace

QString FromCodePage(std::string_view Bytes) {
    QStringDecoder Decoder(CodePageName);
    return Decoder.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
}

bool EncodeCodePage(const QString& Text, std::string& Bytes) {
    QStringEncoder Encoder(CodePageName);
    const QByteArray Encoded = Encoder.encode(Text);
    Bytes = Encoded.toStdString();
    return !Encoder.hasError();
}

}  // namespace nuvaro
