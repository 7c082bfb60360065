#include <QLibraryInfo>

#include "i18n/Translations.h"

namespace nuvaro {

QString TTranslations::QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

}  // namespace nuvaro
