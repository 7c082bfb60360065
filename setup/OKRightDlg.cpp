#include "setup/OKRightDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nuvaro {

namespace {

constexpr int ClientWidth = 545;
constexpr int ClientHeight = 258;
// The problem's line sits under the bevel, across the form.
constexpr int ProblemTop = 254;
constexpr int ProblemMargin = 8;
// The layout is in pixels, so the font is too: texts keep their place whatever the desktop's size.
constexpr int FontPixels = 10;

}  // namespace

TOKRightDlg::TOKRightDlg(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("OKRightDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont Font = font();
    Font.setPixelSize(FontPixels);
    setFont(Font);
    setFixedSize(ClientWidth, ClientHeight);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 450, 241);

    const auto MakeLabel = [this](const char* Name, int Left, int Top, const QString& Text) {
        return PlaceLabel(this, Name, Left, Top, Text);
    };
    Label6 = MakeLabel("Label6", 16, 196, {});
    Label7 = MakeLabel("Label7", 16, 212, {});
    Label8 = MakeLabel("Label8", 16, 228, {});

    // Created in tab order, which also makes OKBtn the first to take the focus.
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(465, 8, 73, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(465, 38, 73, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // After the buttons, so that OKBtn is still the first to take the focus.
    Fields = new TAccountFields(this);
    Fields->move(0, 0);
    Label1 = Fields->Label1;
    Label2 = Fields->Label2;
    Label3 = Fields->Label3;
    Label4 = Fields->Label4;
    Label5 = Fields->Label5;
    Label9 = Fields->Label9;
    Label10 = Fields->Label10;
    Edit1 = Fields->Edit1;
    Edit2 = Fields->Edit2;
    Edit5 = Fields->Edit5;
    ComboBox1 = Fields->ComboBox1;
    ComboBox2 = Fields->ComboBox2;
    ComboBox3 = Fields->ComboBox3;
    ComboBox4 = Fields->ComboBox4;

    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setWordWrap(true);
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    Problem->hide();
    connect(Fields, &TAccountFields::ProblemChanged, this, &TOKRightDlg::ShowProblem);

    QWidget* const TabOrder[] = {OKBtn,     CancelBtn, Edit1,     Edit2,    Edit5,
                                 ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    for (size_t I = 1; I < std::size(TabOrder); ++I) setTabOrder(TabOrder[I - 1], TabOrder[I]);
    Retranslate();
}

void TOKRightDlg::Retranslate() {
    setWindowTitle(tr(Title));
    // The notice is three lines of the form's own, each placed where the form has it.
    const std::pair<QLabel*, const char*> Notice[] = {
        {Label6, QT_TR_NOOP("Внимание! Если вы используете nuvaro со спутниковым соединением ")},
        {Label7,
         QT_TR_NOOP("без VPN (с реальным IP),  обязательно укажите параметр port из письма")},
        {Label8, QT_TR_NOOP("с подпиской, а также пропишите IP в свойствах tcp/ip DVB карты")},
    };
    for (const auto& [Label, Text] : Notice) {
        Label->setText(tr(Text));
        Label->adjustSize();
    }
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
    if (Problem->isVisibleTo(this)) ShowProblem();
}

void TOKRightDlg::ShowProblem() {
    Problem->setText(Fields->ProblemText());
    const int Width = ClientWidth - 2 * ProblemMargin;
    const int Height = Problem->heightForWidth(Width);
    Problem->setGeometry(ProblemMargin, ProblemTop, Width, Height);
    Problem->show();
    setFixedSize(ClientWidth, ProblemTop + Height + ProblemMargin);
}

void TOKRightDlg::accept() {
    // A refused text is named through ProblemChanged.
    if (!Fields->TextsKept()) return;
    QDialog::accept();
}

void TOKRightDlg::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(Event);
}

}  // namespace nuvaro
