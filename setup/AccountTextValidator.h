#pragma once

#include <QString>
#include <QValidator>

#include "setup/AccountText.h"

namespace nuvaro {

// Lets into a login or password field only what EditFault lets through: a text with a line
// break, a control character or a character outside Windows-1251 is refused whole, one longer
// than the field is cut to its start; Refused tells each refusal and each cut, so that the window
// can say why. The text that the window itself shows (Admit) is taken as it stands, silently.
class TAccountTextValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& Input, int& Pos) const override;
    // Text, the configuration's own, is the field's text now.
    void Admit(const QString& Text) const { Taken = Text; }

signals:
    void Refused(nuvaro::EAccountTextFault Fault) const;

private:
    // The field's text as last taken: the line edit asks again about it (on Enter, when the
    // focus leaves), and that is no new input.
    mutable QString Taken;
};

}  // namespace nuvaro
