#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "user/Language.h"

class QTranslator;

namespace nuvaro {

// A text marked with NUVARO_TEXT in the user's language; a text without a translation shows as
// it is.
QString Translated(const char* Context, std::string_view Source);

// The program's translations and Qt's own for its standard texts (OK, Cancel), installed for one
// language at a time. Installing them sends every widget a LanguageChange event; what is no
// widget listens to Changed.
class TTranslations : public QObject {
    Q_OBJECT

public:
    // QtFolder: where Qt's own translations are (qtbase_ru.qm); OwnFolder: the program's
    // (nuvaro_ru.qm), built into it.
    explicit TTranslations(QString QtFolder, QString OwnFolder = QStringLiteral(":/i18n"));
    ~TTranslations() override;

    // The translations of Language in place of those before; nothing for the source texts.
    void Apply(ELanguage Language);
    ELanguage Current() const { return Language; }

    // Where Qt's own translations are: the system's on Linux, a folder beside the program on
    // Windows.
    static QString QtTranslationsFolder();

signals:
    void Changed();

private:
    QString QtFolder;
    QString OwnFolder;
    ELanguage Language = ELanguage::Source;
    std::vector<std::unique_ptr<QTranslator>> Installed;
};

}  // namespace nuvaro
