#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <string>
#include <utility>
#include <vector>

namespace nuvaro {

QString Translated(const char* Context, std::string_view Source) {
    const std::string Text(Source);
    return QCoreApplication::translate(Context, Text.c_str());
}

TTranslations::TTranslations(QString Qt, QString Own)
    : QtFolder(std::move(Qt)), OwnFolder(std::move(Own)) {}

TTranslations::~TTranslations() {
    for (const auto& Each : Installed) QCoreApplication::removeTranslator(Each.get());
}

void TTranslations::Apply(ELanguage NewLanguage) {
    if (NewLanguage == Language) return;
    for (const auto& Each : Installed) QCoreApplication::removeTranslator(Each.get());
    Installed.clear();
    Language = NewLanguage;
    const QString Code =
        Language == ELanguage::Russian ? QStringLiteral("ru") : QStringLiteral("en");
    if (Language != ELanguage::Source) {
        // The program's own, built into it, and Qt's for the texts of its standard buttons,
        // which are English in Qt itself.
        std::vector<std::pair<QString, QString>> Files = {
            {OwnFolder, QStringLiteral("nuvaro_") + Code}};
        if (Language != ELanguage::English)
            Files.emplace_back(QtFolder, QStringLiteral("qtbase_") + Code);
        for (const auto& [Folder, Name] : Files) {
            auto Translator = std::make_unique<QTranslator>();
            if (Translator->load(Name, Folder) &&
                QCoreApplication::installTranslator(Translator.get()))
                Installed.push_back(std::move(Translator));
        }
    }
    emit Changed();
}

}  // namespace nuvaro
