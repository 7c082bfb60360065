/*
 * Encodes text through EncodeCodePage, whose result also decides what the validator accepts.
 */
#include "setup/CodePage.h"

namespace nuvaro {

std::string ToCodePage(const QString& Text) {
    std::string Bytes;
    EncodeCodePage(Text, Bytes);
    return Bytes;
}

// Never Intermediate, so a line edit refuses a tab (0x09) or unencodable text outright.
QValidator::State TCodePageValidator::validate(QString& Input, int& /*Pos*/) const {
    for (const QChar C : Input) {
        if (C.unicode() < 0x20) return Invalid;
    }
    std::string Bytes;
    return EncodeCodePage(Input, Bytes) ? Acceptable : Invalid;
}

}  // namespace nuvaro
