/*
 * Judges a login or password field's new text by EditFault: a faultless or cut text becomes Taken,
 * while other faults leave Taken alone and the input invalid.
 */
#include "setup/AccountTextValidator.h"

#include <algorithm>
#include <string>

#include "setup/CodePage.h"

namespace nuvaro {

QValidator::State TAccountTextValidator::validate(QString& Input, int& Pos) const {
    if (Input == Taken) return Acceptable;
    std::string Bytes;
    const EAccountTextFault Fault = EditFault(Input.toStdU16String(), EncodeCodePage(Input, Bytes));
    if (Fault == EAccountTextFault::TooLong) {
        Input.truncate(static_cast<qsizetype>(kAccountTextLength));
        Pos = std::min(Pos, static_cast<int>(Input.size()));
    } else if (Fault != EAccountTextFault::None) {
        emit Refused(Fault);
        return Invalid;
    }
    // Taken holds the cut text, so asking about it again is silent.
    Taken = Input;
    if (Fault != EAccountTextFault::None) emit Refused(Fault);
    return Acceptable;
}

}  // namespace nuvaro
