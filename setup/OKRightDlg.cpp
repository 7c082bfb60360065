/*
 * Builds the fixed-size setup dialog and turns its state into a TSetupChoices. The constructor
 * creates the widgets, and MakeComboBox wires each drop-down so that a chosen item and typed text
 * both end in the handler given for it. ComboBox1Change switches which boxes are enabled,
 * ComboBox2Change writes a port into Edit5, and Choices reads three boxes by index and the edits
 * as Windows-1251 bytes. The item lists are matched by position with the port table here and the
 * speed tables in SetupChoices.cpp, so their order carries meaning.
 */
#include "setup/OKRightDlg.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <array>

#include "setup/CodePage.h"

namespace nuvaro {

namespace {

constexpr int ClientWidth = 545;
constexpr int ClientHeight = 258;
// The layout is in pixels, so the font is too: texts keep their place whatever the desktop's size.
constexpr int FontPixels = 10;

// The port that each provider of ComboBox2 gives the daemon, by index.
constexpr std::array<const char*, 6> ProviderPorts{"2026", "2030", "2036", "2040", "2046", "2003"};

// The index is the value that ComboBox1Change and FillSpeeds test, so the type without satellite
// must stay at 0.
const QStringList ConnectionTypes{
    QStringLiteral("GPRS/DialUp/ADSL без спутника"),
    QStringLiteral("Спутниковое соединение с VPN/OpenVPN"),
    QStringLiteral("Спутниковое соединение без VPN"),
};

// Must keep the order and length of ProviderPorts: "Raduga AM22" at index 3 gives port 2040.
const QStringList Providers{
    QStringLiteral("Spacegate Sesat-1"),
    QStringLiteral("Spacegate W6/T12"),
    QStringLiteral("Raduga (I904/AM1/Yamal/ABS1)"),
    QStringLiteral("Raduga AM22"),
    QStringLiteral("SpectrumSat"),
    QStringLiteral("PlanetSky"),
};

// Must match the GroundSpeeds table in SetupChoices.cpp row by row: "ADSL 256/128" at index 3
// takes the limits 26000 in and 13000 out.
const QStringList GroundSpeeds{
    QStringLiteral("16-56KBit (GPRS, DialUp)"),
    QStringLiteral("ADSL 64/64"),
    QStringLiteral("ADSL 128/64"),
    QStringLiteral("ADSL 256/128"),
    QStringLiteral("ADSL 512/256"),
    QStringLiteral("ADSL 1024/512"),
    QStringLiteral("ADSL 2048/512"),
};

// Must match the SatelliteSpeeds table in SetupChoices.cpp row by row: the two 500 KBit items
// differ there, index 3 having a single value of 50000 and index 4 a range from 10000 to 50000.
const QStringList SatelliteSpeeds{
    QStringLiteral("64 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("125 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("250 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("500 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("500 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"),
    QStringLiteral("1000 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("1000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"),
    QStringLiteral("2000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("4000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                   "Money итд.)"),
    QStringLiteral("4000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"),
};

// Typed text counts only when it spells an item exactly: then that item is selected, otherwise
// the box has no selection and keeps the typed text.
void SelectTypedItem(QComboBox* Box) {
    QLineEdit* Edit = Box->lineEdit();
    const QString Text = Edit->text();
    const int Match = Box->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Both "no match" and "no selection" are -1, so typing on in a text that spells no item ends
    // here and leaves the box alone.
    if (Match == Box->currentIndex()) return;
    const int Cursor = Edit->cursorPosition();
    {
        // Selecting rewrites the text (emptied for no selection); the change is reported once.
        const QSignalBlocker Blocker(Box);
        Box->setCurrentIndex(Match);
        // setText does not emit textEdited, so this does not start another round of
        // SelectTypedItem. It does move the cursor to the end, hence the saved position, without
        // which typing in the middle of a text would jump.
        Edit->setText(Text);
        Edit->setCursorPosition(Cursor);
    }
}

}  // namespace

TOKRightDlg::TOKRightDlg(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("OKRightDlg"));
    setWindowTitle(QStringLiteral("Config Parameters"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Set before the labels are created: they inherit it, and MakeLabel measures their texts with
    // it.
    QFont Font = font();
    Font.setPixelSize(FontPixels);
    setFont(Font);
    setFixedSize(ClientWidth, ClientHeight);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 450, 241);

    auto MakeLabel = [this](const char* Name, int Left, int Top, const QString& Text) {
        auto* Label = new QLabel(Text, this);
        Label->setObjectName(QLatin1String(Name));
        Label->move(Left, Top);
        // No layout manages the labels, so each one takes its size from its own text.
        Label->adjustSize();
        return Label;
    };
    Label3 = MakeLabel("Label3", 24, 19, QStringLiteral("Тип соединения"));
    Label4 = MakeLabel("Label4", 24, 42, QStringLiteral("Провайдер/Спутник"));
    Label9 = MakeLabel("Label9", 24, 66, QStringLiteral("Скорость наземного канала"));
    Label10 = MakeLabel("Label10", 24, 90, QStringLiteral("Скорость спутникового канала"));
    Label1 = MakeLabel("Label1", 24, 115, QStringLiteral("login = "));
    Label2 = MakeLabel("Label2", 24, 139, QStringLiteral("passwd = "));
    Label5 = MakeLabel("Label5", 24, 163, QStringLiteral("port ="));
    Label6 = MakeLabel(
        "Label6", 16, 196,
        QStringLiteral("Внимание! Если вы используете nuvaro со спутниковым соединением "));
    Label7 = MakeLabel(
        "Label7", 16, 212,
        QStringLiteral("без VPN (с реальным IP),  обязательно укажите параметр port из письма"));
    Label8 =
        MakeLabel("Label8", 16, 228,
                  QStringLiteral("с подпиской, а также пропишите IP в свойствах tcp/ip DVB карты"));

    // Created in tab order, which also makes OKBtn the first to take the focus.
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(465, 8, 73, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(465, 38, 73, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto MakeEdit = [this](const char* Name, int Top) {
        auto* Edit = new QLineEdit(this);
        Edit->setObjectName(QLatin1String(Name));
        Edit->setGeometry(189, Top, 167, 21);
        return Edit;
    };
    Edit1 = MakeEdit("Edit1", 112);
    Edit2 = MakeEdit("Edit2", 136);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit5 = MakeEdit("Edit5", 160);
    // Each validator is owned by its edit. Edit5 has none: its text goes through FirstSetupPort,
    // which falls back to 2002 when it is not an integer.
    for (QLineEdit* Edit : {Edit1, Edit2}) Edit->setValidator(new TCodePageValidator(Edit));

    ComboBox1 = MakeComboBox("ComboBox1", 16, ConnectionTypes, &TOKRightDlg::ComboBox1Change);
    ComboBox2 = MakeComboBox("ComboBox2", 39, Providers, &TOKRightDlg::ComboBox2Change);
    // The speed boxes share ComboBox2's handler, so changing a speed writes the selected
    // provider's port again over whatever Edit5 holds: with "PlanetSky" selected it becomes 2003.
    ComboBox3 = MakeComboBox("ComboBox3", 63, GroundSpeeds, &TOKRightDlg::ComboBox2Change);
    ComboBox4 = MakeComboBox("ComboBox4", 87, SatelliteSpeeds, &TOKRightDlg::ComboBox2Change);

    {
        // The start state is the form's own, not a change by the user.
        const QSignalBlocker Blocker(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    // The blocker kept ComboBox1Change from running, so the state that belongs to index 0 is set
    // here directly.
    ComboBox2->setEnabled(false);
    ComboBox4->setEnabled(false);

    QWidget* const TabOrder[] = {OKBtn,     CancelBtn, Edit1,     Edit2,    Edit5,
                                 ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    // Each call puts one widget right after its predecessor, so the pairs must be linked from
    // first to last for the chain to hold.
    for (size_t I = 1; I < std::size(TabOrder); ++I) setTabOrder(TabOrder[I - 1], TabOrder[I]);
}

// Two paths lead to OnChange: currentIndexChanged for an item chosen from the list, and textEdited
// for typing, after SelectTypedItem has settled the index. The handler therefore sees the final
// selection on either path.
QComboBox* TOKRightDlg::MakeComboBox(const char* Name, int Top, const QStringList& Items,
                                     void (TOKRightDlg::*OnChange)()) {
    auto* Box = new QComboBox(this);
    Box->setObjectName(QLatin1String(Name));
    Box->setGeometry(189, Top, 265, 21);
    Box->setEditable(true);
    // Typed text is never added as an item nor completed into one.
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->setCompleter(nullptr);
    Box->addItems(Items);
    // Filling an empty box may select its first item; -1 keeps "nothing chosen" apart from item 0.
    // This comes before the signals are connected, because the handlers use member pointers that
    // the constructor has not assigned yet.
    Box->setCurrentIndex(-1);
    // Long items stay readable in the open list, which may be wider than the box.
    Box->view()->setMinimumWidth(Box->view()->sizeHintForColumn(0) + 2 * Box->view()->frameWidth());

    // A chosen item shows from its start, as long items do not fit the box; in the focused box
    // it is selected whole, so that typing replaces it.
    connect(Box, &QComboBox::currentIndexChanged, Box, [Box] {
        QLineEdit* Edit = Box->lineEdit();
        if (Edit->hasFocus()) {
            // Selects backwards from the end: for 10 characters the start is 10 and the length
            // -10, which leaves the cursor at 0 and the beginning of the text in view.
            Edit->setSelection(Edit->text().size(), -Edit->text().size());
        } else {
            Edit->setCursorPosition(0);
        }
    });
    connect(Box, &QComboBox::currentIndexChanged, this, OnChange);
    connect(Box->lineEdit(), &QLineEdit::textEdited, this, [this, Box, OnChange] {
        SelectTypedItem(Box);
        (this->*OnChange)();
    });
    return Box;
}

// Disabling a box keeps its selection, so Choices still reports a satellite speed for type 0;
// FillSpeeds does not use it there.
void TOKRightDlg::ComboBox1Change() {
    switch (ComboBox1->currentIndex()) {
        case 0:
            ComboBox2->setEnabled(false);
            ComboBox4->setEnabled(false);
            break;
        case 1:
            ComboBox2->setEnabled(false);
            ComboBox4->setEnabled(true);
            break;
        case 2:
            ComboBox2->setEnabled(true);
            ComboBox4->setEnabled(true);
            break;
        // Typed text that matches no type gives -1 and leaves both boxes as the last matching type
        // set them.
        default:
            break;
    }
}

void TOKRightDlg::ComboBox2Change() {
    const int Provider = ComboBox2->currentIndex();
    // Without a selected provider the index is -1 and Edit5 stays as it is, so a port typed by
    // hand survives.
    if (Provider < 0 || static_cast<size_t>(Provider) >= ProviderPorts.size()) return;
    Edit5->setText(QLatin1String(ProviderPorts[static_cast<size_t>(Provider)]));
}

// The provider has no field of its own in the result; it counts only through the port that
// ComboBox2Change put into Edit5.
TSetupChoices TOKRightDlg::Choices() const {
    TSetupChoices Result;
    Result.ConnectionType = ComboBox1->currentIndex();
    Result.GroundSpeed = ComboBox3->currentIndex();
    Result.SatelliteSpeed = ComboBox4->currentIndex();
    Result.Login = ToCodePage(Edit1->text());
    Result.Passwd = ToCodePage(Edit2->text());
    Result.PortText = ToCodePage(Edit5->text());
    return Result;
}

}  // namespace nuvaro
