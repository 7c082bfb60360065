#include "setup/CodePage.h"

#include <QStringEncoder>

namespace nuvaro {

namespace {

constexpr const char* CodePageName = "windows-1251";

}  // namespace

std::string ToCodePage(const QString& Text) {
    QStringEncoder Encoder(CodePageName);
    const QByteArray Bytes = Encoder.encode(Text);
    return Bytes.toStdString();
}

QValidator::State TCodePageValidator::validate(QString& Input, int& /*Pos*/) const {
    for (const QChar C : Input) {
        if (C.unicode() < 0x20) return Invalid;
    }
    QStringEncoder Encoder(CodePageName);
    const QByteArray Bytes = Encoder.encode(Input);
    return Encoder.hasError() ? Invalid : Acceptable;
}

}  // namespace nuvaro
