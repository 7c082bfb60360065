#include <QDir>

#include "tray/Icons.h"

namespace nuvaro {

// Every size the build rendered: ":/icons/<Name>-<size>.png".
QIcon LoadTrayIcon(const QString& Name) {
    QIcon Icon;
    const QDir Pictures(QStringLiteral(":/icons"));
    for (const QString& File : Pictures.entryList({Name + "-*.png"}, QDir::Files)) {
        // "<Name>-running-16.png" is not a size of "<Name>".
        const QString Size = File.mid(Name.size() + 1).chopped(4);
        bool Number = false;
        Size.toInt(&Number);
        if (Number) Icon.addFile(Pictures.filePath(File));
    }
    return Icon;
}

}  // namespace nuvaro
