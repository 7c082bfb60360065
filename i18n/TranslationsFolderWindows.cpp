#include <QCoreApplication>

#include "i18n/Translations.h"

namespace nuvaro {

// The installer puts Qt's translations beside the program, as windeployqt would.
QString TTranslations::QtTranslationsFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

}  // namespace nuvaro
