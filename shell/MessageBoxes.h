#pragma once

#include <QPointer>
#include <QStringList>
#include <vector>

#include "shell/Seams.h"

class QMessageBox;

namespace nuvaro {

// Messages as real modal boxes. It knows which boxes are open, so that the control channel can
// list them and press OK on the newest.
class TMessageBoxes : public IMessages {
public:
    void ShowMessage(const QString& Text) override;
    void ShowError(const QString& Text) override;

    // The texts of the open boxes, oldest first.
    QStringList OpenTexts() const;
    // Presses OK on the newest open box; false when none is open.
    bool DismissNewest();
    // Closes every open box and shows no more: the shell is ending.
    void CloseAll();

private:
    void Show(QMessageBox& Box);

    std::vector<QPointer<QMessageBox>> Open;
    bool Closed = false;
};

}  // namespace nuvaro
