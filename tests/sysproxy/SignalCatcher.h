#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace nuvaro {

// Keeps the argument of each D-Bus signal it is connected to.
class TSignalCatcher : public QObject {
    Q_OBJECT

public:
    QStringList Arguments;

public slots:
    void Caught(const QString& Argument) { Arguments << Argument; }
};

}  // namespace nuvaro
