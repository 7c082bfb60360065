#include "i18n/DecimalSeparator.h"

#include <QLocale>
#include <QString>

namespace nuvaro {

char DecimalSeparator() {
    const QString Point = QLocale().decimalPoint();
    return Point.size() == 1 && Point[0].unicode() < 0x80 ? static_cast<char>(Point[0].unicode())
                                                          : '.';
}

}  // namespace nuvaro
