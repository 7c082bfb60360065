#pragma once

#include <QString>
#include <QValidator>
#include <string>

namespace nuvaro {

// The configuration holds Windows-1251 bytes; the dialog's texts are Unicode.
std::string ToCodePage(const QString& Text);

// Accepts only texts that the configuration file can hold as they are: characters of the
// Windows-1251 code page, no control characters. A line break in a login would otherwise start a
// new line of the file, and a character outside the code page would be written as a substitute.
class TCodePageValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& Input, int& Pos) const override;
};

}  // namespace nuvaro
