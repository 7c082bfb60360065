/*
 * Builds the account and channel fields as Qt widgets at fixed positions, and turns their state
 * into TSetupChoices and back. The constructor makes the labels, edits and boxes; Retranslate then
 * gives them their texts and ends in LayOut, which sets the fields' column and the block's size.
 * An item chosen or typed by the user runs ComboBox1Change or ComboBox2Change, which set the other
 * boxes' enabled state or the port, while SetChoices blocks the boxes' signals as it fills them.
 * Faults of the login and password, from the validators or from TextsKept, go through SetProblem,
 * which keeps field and fault for ProblemText to word on demand.
 */
#include "setup/AccountFields.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <span>

#include "setup/AccountTextValidator.h"
#include "setup/CodePage.h"

namespace nuvaro {

namespace {

// The boxes' items, in the form's order: their index is what the configuration takes.
const char* const ConnectionTypes[] = {
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields", "GPRS/DialUp/ADSL без спутника"),
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields", "Спутниковое соединение с VPN/OpenVPN"),
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields", "Спутниковое соединение без VPN"),
};

// The index in this list also picks the port from ProviderPorts, so both must keep the same order.
// The names carry no translation mark; Retranslate still passes them through tr, which returns a
// text unchanged when it finds no translation.
const char* const Providers[] = {
    "Spacegate Sesat-1", "Spacegate W6/T12", "Raduga (I904/AM1/Yamal/ABS1)",
    "Raduga AM22",       "SpectrumSat",      "PlanetSky",
};

const char* const GroundSpeeds[] = {
    "16-56KBit (GPRS, DialUp)",
    "ADSL 64/64",
    "ADSL 128/64",
    "ADSL 256/128",
    "ADSL 512/256",
    "ADSL 1024/512",
    "ADSL 2048/512",
};

// The speeds 500, 1000 and 4000 stand here twice, told apart by the tariffs in brackets: 500 is
// index 3 with counted traffic and index 4 without a limit. A new item in the middle would shift
// the meaning of the indexes after it.
const char* const SatelliteSpeeds[] = {
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                      "64 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                      "Money итд.)"),
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                      "125 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                      "Money итд.)"),
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                      "250 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                      "Money итд.)"),
    QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                      "500 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
                      "Money итд.)"),
    QT_TRANSLATE_NOOP(
        "nuvaro::TAccountFields",
        "500 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"),
    QT_TRANSLATE_NOOP(
        "nuvaro::TAccountFields",
        "1000 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
        "Money итд.)"),
    QT_TRANSLATE_NOOP(
        "nuvaro::TAccountFields",
        "1000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"),
    QT_TRANSLATE_NOOP(
        "nuvaro::TAccountFields",
        "2000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
        "Money итд.)"),
    QT_TRANSLATE_NOOP(
        "nuvaro::TAccountFields",
        "4000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum "
        "Money итд.)"),
    QT_TRANSLATE_NOOP(
        "nuvaro::TAccountFields",
        "4000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"),
};

// Typed text counts only when it spells an item exactly: then that item is selected, otherwise
// the box has no selection and keeps the typed text.
void SelectTypedItem(QComboBox* Box) {
    QLineEdit* Edit = Box->lineEdit();
    const QString Text = Edit->text();
    // The result is -1 when no item matches, which is also the index of a box without a selection.
    // Typing on in unmatched text therefore ends at the next line and leaves the edit alone.
    const int Match = Box->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (Match == Box->currentIndex()) return;
    const int Cursor = Edit->cursorPosition();
    {
        // Selecting rewrites the text (emptied for no selection); the change is reported once.
        const QSignalBlocker Blocker(Box);
        Box->setCurrentIndex(Match);
        // setCurrentIndex has replaced the text, so the typed text and the cursor are put back;
        // otherwise the user would lose the input at the keystroke that breaks a match.
        Edit->setText(Text);
        Edit->setCursorPosition(Cursor);
    }
}

// The form's pixels: where the fields' column starts, the widths of its boxes and edits, the room
// right of the boxes and the block's height.
constexpr int kFieldsLeft = 189;
constexpr int kBoxWidth = 265;
constexpr int kEditWidth = 167;
constexpr int kRightMargin = 4;
// The lowest field, Edit5, ends at 160 + 21 = 181, inside this height.
constexpr int kHeight = 190;
// The settings window's Show stands this far right of the password field.
constexpr int kToggleGap = 9;

// What is said of a login or password that a field did not take whole or that nuvaro.conf would
// not keep; %1 is the field's name.
constexpr std::pair<EAccountTextFault, const char*> kFaultTexts[] = {
    {EAccountTextFault::LineBreak,
     QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                       "%1 cannot hold a line break: in nuvaro.conf it would end the line.")},
    {EAccountTextFault::ControlCharacter,
     QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                       "%1 cannot hold a control character such as a tab.")},
    {EAccountTextFault::OutsideCodePage,
     QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                       "%1 cannot hold a character that Windows-1251, the code page of "
                       "nuvaro.conf, has no place for.")},
    {EAccountTextFault::BlankAtEnd,
     QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                       "%1 cannot begin or end with a space: nuvaro.conf drops it, and the daemon "
                       "would be given a different one.")},
    {EAccountTextFault::TooLong,
     QT_TRANSLATE_NOOP("nuvaro::TAccountFields",
                       "%1 takes at most %2 characters: the rest was cut off.")},
};

}  // namespace

// The label sits in no layout, so its size is set here by hand from its text. Parent owns it.
QLabel* PlaceLabel(QWidget* Parent, const char* Name, int Left, int Top, const QString& Text) {
    auto* Label = new QLabel(Text, Parent);
    Label->setObjectName(QLatin1String(Name));
    Label->move(Left, Top);
    Label->adjustSize();
    return Label;
}

// The labels start empty and the boxes get blank items, as Retranslate is the one place that sets
// their texts. The tops given here stay; LayOut later moves the fields sideways.
TAccountFields::TAccountFields(QWidget* Parent, int Gap) : QWidget(Parent), LabelGap(Gap) {
    setObjectName(QStringLiteral("AccountFields"));
    const auto MakeLabel = [this](const char* Name, int Left, int Top, const QString& Text) {
        return PlaceLabel(this, Name, Left, Top, Text);
    };
    Label3 = MakeLabel("Label3", 24, 19, {});
    Label4 = MakeLabel("Label4", 24, 42, {});
    Label9 = MakeLabel("Label9", 24, 66, {});
    Label10 = MakeLabel("Label10", 24, 90, {});
    Label1 = MakeLabel("Label1", 24, 115, {});
    Label2 = MakeLabel("Label2", 24, 139, {});
    Label5 = MakeLabel("Label5", 24, 163, {});

    auto MakeEdit = [this](const char* Name, int Top) {
        auto* Edit = new QLineEdit(this);
        Edit->setObjectName(QLatin1String(Name));
        Edit->setGeometry(kFieldsLeft, Top, kEditWidth, 21);
        return Edit;
    };
    Edit1 = MakeEdit("Edit1", 112);
    Edit2 = MakeEdit("Edit2", 136);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit5 = MakeEdit("Edit5", 160);
    // The port edit gets no validator. Each validator is a child of its edit and goes with it;
    // Refused carries just the fault, so the connection remembers which edit it came from.
    for (QLineEdit* Edit : {Edit1, Edit2}) {
        auto* Validator = new TAccountTextValidator(Edit);
        Edit->setValidator(Validator);
        connect(Validator, &TAccountTextValidator::Refused, this,
                [this, Edit](EAccountTextFault Fault) { SetProblem(Edit, Fault); });
    }

    ComboBox1 =
        MakeComboBox("ComboBox1", 16, std::size(ConnectionTypes), &TAccountFields::ComboBox1Change);
    ComboBox2 =
        MakeComboBox("ComboBox2", 39, std::size(Providers), &TAccountFields::ComboBox2Change);
    // The speed boxes share the provider's handler, so a change of speed also writes the chosen
    // provider's port again.
    ComboBox3 =
        MakeComboBox("ComboBox3", 63, std::size(GroundSpeeds), &TAccountFields::ComboBox2Change);
    ComboBox4 =
        MakeComboBox("ComboBox4", 87, std::size(SatelliteSpeeds), &TAccountFields::ComboBox2Change);

    // This must come after every label, edit and box exists, since Retranslate and LayOut go
    // through all of them.
    Retranslate();

    {
        // The start state is the form's own, not a change by the user.
        const QSignalBlocker Blocker(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    // ComboBox1's signal was blocked above, so the state that ComboBox1Change gives for index 0 is
    // set by hand.
    ComboBox2->setEnabled(false);
    ComboBox4->setEnabled(false);

    // The Tab key goes through login, password and port first and then the boxes, although the
    // boxes stand above them.
    QWidget* const TabOrder[] = {Edit1, Edit2, Edit5, ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    for (size_t I = 1; I < std::size(TabOrder); ++I) setTabOrder(TabOrder[I - 1], TabOrder[I]);
}

// Toggle is kept as a plain pointer and used at each later layout, so it must live as long as the
// block can be laid out. Its position is reckoned in the block's coordinates, so it should be the
// block's child.
void TAccountFields::PlaceBesidePassword(QWidget* Toggle) {
    PasswordToggle = Toggle;
    LayOut();
}

void TAccountFields::LayOut() {
    int Widest = 0;
    for (QLabel* Label : {Label3, Label4, Label9, Label10, Label1, Label2, Label5}) {
        Label->adjustSize();
        Widest = std::max(Widest, Label->x() + Label->width());
    }
    // The column moves right just when a label needs it. With a gap of 8, a label ending at 170
    // gives 178 and the column stays at 189; one ending at 200 moves it to 208.
    const int Left = std::max(kFieldsLeft, Widest + LabelGap);
    for (QComboBox* Box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        Box->setGeometry(Left, Box->y(), kBoxWidth, Box->height());
    for (QLineEdit* Edit : {Edit1, Edit2, Edit5})
        Edit->setGeometry(Left, Edit->y(), kEditWidth, Edit->height());
    // In the form's own place this is 189 + 265 + 4 = 458. The toggle then starts at 189 + 167 + 9
    // = 365, so it widens the block when it is wider than 89 pixels.
    int Width = Left + kBoxWidth + kRightMargin;
    if (PasswordToggle) {
        PasswordToggle->adjustSize();
        PasswordToggle->move(Edit2->x() + Edit2->width() + kToggleGap, Edit2->y() + 1);
        Width = std::max(Width, PasswordToggle->x() + PasswordToggle->width() + kRightMargin);
    }
    setFixedSize(Width, kHeight);
}

void TAccountFields::Retranslate() {
    const std::pair<QLabel*, const char*> Labels[] = {
        {Label3, QT_TR_NOOP("Тип соединения")},
        {Label4, QT_TR_NOOP("Провайдер/Спутник")},
        {Label9, QT_TR_NOOP("Скорость наземного канала")},
        {Label10, QT_TR_NOOP("Скорость спутникового канала")},
        {Label1, QT_TR_NOOP("login = ")},
        {Label2, QT_TR_NOOP("passwd = ")},
        {Label5, QT_TR_NOOP("port =")},
    };
    for (const auto& [Label, Text] : Labels) Label->setText(tr(Text));
    const std::pair<QComboBox*, std::span<const char* const>> Boxes[] = {
        {ComboBox1, ConnectionTypes},
        {ComboBox2, Providers},
        {ComboBox3, GroundSpeeds},
        {ComboBox4, SatelliteSpeeds},
    };
    for (const auto& [Box, Items] : Boxes) {
        // Renaming the chosen item rewrites the box's text; the choice itself stays.
        const QSignalBlocker Blocker(Box);
        for (size_t I = 0; I < Items.size(); ++I)
            Box->setItemText(static_cast<int>(I), tr(Items[I]));
        // The open list is made as wide as its longest item plus the frame on both sides, measured
        // after the items have their new texts.
        Box->view()->setMinimumWidth(Box->view()->sizeHintForColumn(0) +
                                     2 * Box->view()->frameWidth());
        Box->lineEdit()->setCursorPosition(0);
    }
    // A screen reader names each field by its label's text.
    const std::pair<QWidget*, QLabel*> Named[] = {
        {ComboBox1, Label3}, {ComboBox2, Label4}, {ComboBox3, Label9}, {ComboBox4, Label10},
        {Edit1, Label1},     {Edit2, Label2},     {Edit5, Label5}};
    for (const auto& [Field, Label] : Named) {
        // The equals sign is for the eye: "login = " is read out as "login".
        Field->setAccessibleName(Label->text().remove(QLatin1Char('=')).trimmed());
        Label->setBuddy(Field);
    }
    // The new texts change the labels' widths, so the column is worked out again.
    LayOut();
}

void TAccountFields::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::LanguageChange) Retranslate();
    // A label's width follows its font: the settings window gives the block its own.
    if (Event->type() == QEvent::FontChange) LayOut();
    QWidget::changeEvent(Event);
}

// OnChange runs by two ways: through currentIndexChanged when an item is chosen, and through
// textEdited when the user types.
QComboBox* TAccountFields::MakeComboBox(const char* Name, int Top, size_t Items,
                                        void (TAccountFields::*OnChange)()) {
    auto* Box = new QComboBox(this);
    Box->setObjectName(QLatin1String(Name));
    Box->setGeometry(kFieldsLeft, Top, kBoxWidth, 21);
    // The box must be editable before the lines below use its line edit, which does not exist
    // otherwise.
    Box->setEditable(true);
    // Typed text is never added as an item nor completed into one.
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->setCompleter(nullptr);
    // Named by Retranslate; long items stay readable in the open list, which may be wider
    // than the box.
    for (size_t I = 0; I < Items; ++I) Box->addItem(QString());
    // The first item added to an empty box becomes its selection. It is cleared before the
    // connections are made, so that building the box runs no handler.
    Box->setCurrentIndex(-1);

    // A chosen item shows from its start, as long items do not fit the box; in the focused box
    // it is selected whole, so that typing replaces it.
    connect(Box, &QComboBox::currentIndexChanged, Box, [Box] {
        QLineEdit* Edit = Box->lineEdit();
        if (Edit->hasFocus()) {
            // The selection runs backwards from the end, which leaves the cursor at 0 and the
            // start of the item in view.
            Edit->setSelection(Edit->text().size(), -Edit->text().size());
        } else {
            Edit->setCursorPosition(0);
        }
    });
    connect(Box, &QComboBox::currentIndexChanged, this, OnChange);
    // textEdited comes from the user's editing and not from setText, so SelectTypedItem putting
    // the text back does not lead here again. It blocks the box's signal, hence the direct call of
    // OnChange.
    connect(Box->lineEdit(), &QLineEdit::textEdited, this, [this, Box, OnChange] {
        SelectTypedItem(Box);
        (this->*OnChange)();
    });
    return Box;
}

void TAccountFields::ComboBox1Change() {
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
        // Typed text that matches no connection type gives -1, and the other boxes stay as they
        // were.
        default:
            break;
    }
}

void TAccountFields::ComboBox2Change() {
    const int Provider = ComboBox2->currentIndex();
    // Without a chosen provider the port is left alone, so a port typed by the user survives a
    // change of speed. With one chosen, the port is overwritten.
    if (Provider < 0 || static_cast<size_t>(Provider) >= ProviderPorts.size()) return;
    Edit5->setText(QString::number(ProviderPorts[static_cast<size_t>(Provider)]));
}

// The provider is not part of the result; its port text stands for it. A box without a selection
// gives -1, a disabled box still gives its index, and the port is passed on unchecked. Characters
// outside the code page become substitutes here, so a caller who minds asks TextsKept first.
TSetupChoices TAccountFields::Choices() const {
    TSetupChoices Result;
    Result.ConnectionType = ComboBox1->currentIndex();
    Result.GroundSpeed = ComboBox3->currentIndex();
    Result.SatelliteSpeed = ComboBox4->currentIndex();
    Result.Login = ToCodePage(Edit1->text());
    Result.Passwd = ToCodePage(Edit2->text());
    Result.PortText = ToCodePage(Edit5->text());
    return Result;
}

void TAccountFields::SetChoices(const TSetupChoices& Choices) {
    const QString Port = FromCodePage(Choices.PortText);
    int Provider = -1;
    // The port is compared as text, so one with a leading zero or a space matches no provider. If
    // two providers had the same port, the later would win.
    for (size_t I = 0; I < ProviderPorts.size(); ++I)
        if (Port == QString::number(ProviderPorts[I])) Provider = static_cast<int>(I);
    {
        // What is shown is the configuration's, not a change by the user: no box puts its port.
        const QSignalBlocker Blockers[] = {QSignalBlocker(ComboBox1), QSignalBlocker(ComboBox2),
                                           QSignalBlocker(ComboBox3), QSignalBlocker(ComboBox4)};
        ComboBox1->setCurrentIndex(Choices.ConnectionType);
        ComboBox2->setCurrentIndex(Provider);
        ComboBox3->setCurrentIndex(Choices.GroundSpeed);
        ComboBox4->setCurrentIndex(Choices.SatelliteSpeed);
    }
    // Long items show from their start, as a chosen one does.
    for (QComboBox* Box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        Box->lineEdit()->setCursorPosition(0);
    // With the signals blocked no handler ran, so the boxes are enabled or disabled for the shown
    // connection type here.
    ComboBox1Change();
    const std::pair<QLineEdit*, const std::string&> Texts[] = {{Edit1, Choices.Login},
                                                               {Edit2, Choices.Passwd}};
    for (const auto& [Edit, Bytes] : Texts) {
        // The configuration's own text stands as the file has it, whatever its length.
        const QString Text = FromCodePage(Bytes);
        // Admit must come before setText: the validator then knows the text and lets it pass,
        // where it would otherwise cut 300 characters to 255 and report it. The cast relies on the
        // constructor having given both edits this validator.
        qobject_cast<const TAccountTextValidator*>(Edit->validator())->Admit(Text);
        Edit->setText(Text);
    }
    Edit5->setText(Port);
}

// SaveFault judges here, not EditFault, so a tab inside a login read from the file passes. The
// login is checked first and the check stops at the first fault. A true result leaves an earlier
// problem in place until ClearProblem.
bool TAccountFields::TextsKept() {
    for (QLineEdit* Edit : {Edit1, Edit2}) {
        std::string Bytes;
        const QString Text = Edit->text();
        const EAccountTextFault Fault =
            SaveFault(Text.toStdU16String(), EncodeCodePage(Text, Bytes));
        if (Fault == EAccountTextFault::None) continue;
        SetProblem(Edit, Fault);
        Edit->setFocus();
        return false;
    }
    return true;
}

// Both members are set before the signal, so a slot that calls ProblemText at once gets the new
// problem.
void TAccountFields::SetProblem(QLineEdit* Field, EAccountTextFault Fault) {
    ProblemField = Field;
    Problem = Fault;
    emit ProblemChanged();
}

// No signal is sent here, so the caller has to refresh what it shows.
void TAccountFields::ClearProblem() {
    ProblemField = nullptr;
    Problem = EAccountTextFault::None;
}

QString TAccountFields::ProblemText() const {
    if (ProblemField == nullptr) return {};
    const QString Field = ProblemField == Edit1 ? tr("The login") : tr("The password");
    for (const auto& [Fault, Said] : kFaultTexts) {
        if (Fault != Problem) continue;
        const QString Text = tr(Said).arg(Field);
        // The first arg has filled %1, and the length text alone has a %2 left: "The login takes
        // at most 255 characters: the rest was cut off."
        return Fault == EAccountTextFault::TooLong ? Text.arg(kAccountTextLength) : Text;
    }
    return {};
}

}  // namespace nuvaro
