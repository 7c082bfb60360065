#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "tests/setup/DialogDriver.h"

namespace nuvaro {
namespace {

using test::Box;
using test::Edit;
using test::Select;
using test::Type;
using test::TypeOver;

TEST(OKRightDlg, CaptionAndFixedClientArea) {
    TOKRightDlg Dialog;
    EXPECT_EQ(Dialog.objectName(), "OKRightDlg");
    EXPECT_EQ(Dialog.windowTitle(), "Config Parameters");
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(Dialog.minimumSize(), QSize(545, 258));
    EXPECT_EQ(Dialog.maximumSize(), QSize(545, 258));
}

TEST(OKRightDlg, ControlsSitWhereTheFormPutsThem) {
    TOKRightDlg Dialog;
    const std::pair<const char*, QRect> Places[] = {
        {"Bevel1", {8, 8, 450, 241}},      {"ComboBox1", {189, 16, 265, 21}},
        {"ComboBox2", {189, 39, 265, 21}}, {"ComboBox3", {189, 63, 265, 21}},
        {"ComboBox4", {189, 87, 265, 21}}, {"Edit1", {189, 112, 167, 21}},
        {"Edit2", {189, 136, 167, 21}},    {"Edit5", {189, 160, 167, 21}},
        {"OKBtn", {465, 8, 73, 25}},       {"CancelBtn", {465, 38, 73, 25}},
    };
    for (const auto& [Name, Place] : Places) {
        // Looked up as QWidget, the common base, because the table mixes frames, boxes, edits and
        // buttons.
        const QWidget* Widget = test::Control<QWidget>(Dialog, Name);
        ASSERT_NE(Widget, nullptr) << Name;
        EXPECT_EQ(Widget->geometry(), Place) << Name;
    }
    const auto* Bevel = test::Control<QFrame>(Dialog, "Bevel1");
    EXPECT_EQ(Bevel->frameShape(), QFrame::Box);
}

TEST(OKRightDlg, LabelsKeepTheirTextsToTheByte) {
    TOKRightDlg Dialog;
    // The spacing is part of the texts: "login = " ends in a space while "port =" does not, and
    // Label7 has two spaces after its comma. Tidying them makes the comparison fail.
    const std::tuple<const char*, QPoint, const char*> Labels[] = {
        {"Label3", {24, 19}, "Тип соединения"},
        {"Label4", {24, 42}, "Провайдер/Спутник"},
        {"Label9", {24, 66}, "Скорость наземного канала"},
        {"Label10", {24, 90}, "Скорость спутникового канала"},
        {"Label1", {24, 115}, "login = "},
        {"Label2", {24, 139}, "passwd = "},
        {"Label5", {24, 163}, "port ="},
        {"Label6", {16, 196}, "Внимание! Если вы используете nuvaro со спутниковым соединением "},
        {"Label7",
         {16, 212},
         "без VPN (с реальным IP),  обязательно укажите параметр port из письма"},
        {"Label8", {16, 228}, "с подпиской, а также пропишите IP в свойствах tcp/ip DVB карты"},
    };
    for (const auto& [Name, Place, Text] : Labels) {
        const auto* Label = test::Control<QLabel>(Dialog, Name);
        ASSERT_NE(Label, nullptr) << Name;
        EXPECT_EQ(Label->pos(), Place) << Name;
        EXPECT_EQ(Label->text(), QString::fromUtf8(Text)) << Name;
        // Each text fits inside the client area, so none is cut off.
        EXPECT_LE(Label->geometry().right(), 545) << Name;
        // A label narrower than its size hint would clip its own text even while lying inside the
        // dialog.
        EXPECT_GE(Label->width(), Label->sizeHint().width()) << Name;
        // The captions of the left column end before the boxes and edits begin.
        if (Place.x() == 24) {
            // 189 is the left edge of the boxes and edits. QRect::right() is left + width - 1, so
            // a label at 24 may be at most 165 wide: 24 + 165 - 1 = 188.
            EXPECT_LT(Label->geometry().right(), 189) << Name;
        }
    }
}

TEST(OKRightDlg, BoxesHoldTheirItemsInOrder) {
    TOKRightDlg Dialog;
    const std::tuple<const char*, int, const char*, const char*> Boxes[] = {
        {"ComboBox1", 3, "GPRS/DialUp/ADSL без спутника", "Спутниковое соединение без VPN"},
        {"ComboBox2", 6, "Spacegate Sesat-1", "PlanetSky"},
        {"ComboBox3", 7, "16-56KBit (GPRS, DialUp)", "ADSL 2048/512"},
        {"ComboBox4", 10,
         "64 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)",
         "4000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)"},
    };
    for (const auto& [Name, Count, First, Last] : Boxes) {
        const QComboBox* Target = Box(Dialog, Name);
        // Stops the test on a wrong count, since the last item is looked up at Count - 1.
        ASSERT_EQ(Target->count(), Count) << Name;
        EXPECT_TRUE(Target->isEditable()) << Name;
        EXPECT_EQ(Target->itemText(0), QString::fromUtf8(First)) << Name;
        EXPECT_EQ(Target->itemText(Count - 1), QString::fromUtf8(Last)) << Name;
    }
    // Samples from the middle of the lists, which the checks of first and last items would not
    // cover.
    EXPECT_EQ(Box(Dialog, "ComboBox2")->itemText(2), "Raduga (I904/AM1/Yamal/ABS1)");
    EXPECT_EQ(Box(Dialog, "ComboBox4")->itemText(3),
              QString::fromUtf8("500 Kbit (тарифы с учетом траффика SkyDemand, "
                                "SGTraffic,DI+Traffic,Spectrum Money итд.)"));
}

TEST(OKRightDlg, StartState) {
    TOKRightDlg Dialog;
    // Index -1 means that nothing is selected. The dialog opens with type 0 chosen, and that type
    // leaves ComboBox2 and ComboBox4 disabled.
    const std::tuple<const char*, int, bool> Boxes[] = {
        {"ComboBox1", 0, true},
        {"ComboBox2", -1, false},
        {"ComboBox3", -1, true},
        {"ComboBox4", -1, false},
    };
    for (const auto& [Name, Index, Enabled] : Boxes) {
        EXPECT_EQ(Box(Dialog, Name)->currentIndex(), Index) << Name;
        EXPECT_EQ(Box(Dialog, Name)->isEnabled(), Enabled) << Name;
    }
    for (const char* Name : {"Edit1", "Edit2", "Edit5"})
        EXPECT_TRUE(Edit(Dialog, Name)->text().isEmpty());
    EXPECT_EQ(Edit(Dialog, "Edit1")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Edit(Dialog, "Edit2")->echoMode(), QLineEdit::Password);
    // The default button is the one Enter presses, so it has to be OK and not Cancel.
    EXPECT_TRUE(test::Control<QPushButton>(Dialog, "OKBtn")->isDefault());
    EXPECT_FALSE(test::Control<QPushButton>(Dialog, "CancelBtn")->isDefault());
}

// The focus starts on OK and Tab walks the controls in the form's order, wrapping around.
TEST(OKRightDlg, TabOrder) {
    TOKRightDlg Dialog;
    Select(Box(Dialog, "ComboBox1"), 2);  // every box enabled, so that each takes its turn
    Dialog.show();
    // Qt reports a focus widget only while one of the application's windows is active; without
    // this wait focusWidget() could be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    // Focus may rest on an unnamed inner widget, so the search climbs to the nearest named parent
    // and reports that control's name.
    auto FocusName = [] {
        QWidget* Widget = QApplication::focusWidget();
        while (Widget && Widget->objectName().isEmpty()) Widget = Widget->parentWidget();
        return Widget ? Widget->objectName() : QString();
    };
    // Nine controls and then OKBtn again, which proves the wrap. The name is compared before Tab
    // is pressed, so the first entry checks the starting focus.
    const QString Expected[] = {"OKBtn",     "CancelBtn", "Edit1",     "Edit2",     "Edit5",
                                "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "OKBtn"};
    for (const QString& Name : Expected) {
        EXPECT_EQ(FocusName(), Name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST(OKRightDlg, CentredOnTheScreen) {
    TOKRightDlg Dialog;
    Dialog.show();
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are compared with the window frame included and against the screen area left free by
    // task bars.
    const QPoint Offset = Dialog.frameGeometry().center() - Screen.center();
    // Leaves room for rounding of odd sizes: an offset of (1, 1) adds up to 2 and passes, (2, 1)
    // adds up to 3 and fails.
    EXPECT_LE(Offset.manhattanLength(), 2);
}

// What a connection type at Index should enable: Provider stands for ComboBox2, SatelliteSpeed for
// ComboBox4. ComboBox3 has no field, as it is expected to stay enabled for every type.
struct TTypeCase {
    int Index;
    bool Provider;
    bool SatelliteSpeed;
};

// The connection type enables the boxes it needs and never touches a selection.
TEST(OKRightDlg, ConnectionTypeEnablesBoxes) {
    // The order matters. Starting from type 2 with both boxes enabled, the steps switch off
    // ComboBox2, then ComboBox4, then bring both back and drop both together. Ending on type 0
    // also leaves both disabled for the typed-over check below.
    const TTypeCase Cases[] = {
        {1, false, true}, {0, false, false}, {2, true, true}, {0, false, false}};
    TOKRightDlg Dialog;
    QComboBox* Type1 = Box(Dialog, "ComboBox1");
    QComboBox* Provider = Box(Dialog, "ComboBox2");
    QComboBox* Ground = Box(Dialog, "ComboBox3");
    QComboBox* Satellite = Box(Dialog, "ComboBox4");
    // Type 2 comes first because it enables every box; a disabled one ignores the arrow keys and
    // would keep index -1.
    Select(Type1, 2);
    Select(Provider, 4);
    Select(Ground, 2);
    Select(Satellite, 6);
    for (const TTypeCase& Case : Cases) {
        Select(Type1, Case.Index);
        ASSERT_EQ(Type1->currentIndex(), Case.Index);
        EXPECT_EQ(Provider->isEnabled(), Case.Provider) << Case.Index;
        EXPECT_EQ(Satellite->isEnabled(), Case.SatelliteSpeed) << Case.Index;
        EXPECT_TRUE(Ground->isEnabled());
        // The three selections made before the loop must survive each change of type, even in a
        // box that is disabled at the time.
        EXPECT_EQ(Provider->currentIndex(), 4);
        EXPECT_EQ(Ground->currentIndex(), 2);
        EXPECT_EQ(Satellite->currentIndex(), 6);
    }

    // A typed-over type has no selection and leaves the boxes as they were.
    TypeOver(Type1->lineEdit(), QStringLiteral("ISDN"));
    EXPECT_EQ(Type1->currentIndex(), -1);
    EXPECT_EQ(Type1->currentText(), "ISDN");
    // The last type in the loop was 0, so both boxes were disabled before "ISDN" was typed and
    // must still be.
    EXPECT_FALSE(Provider->isEnabled());
    EXPECT_FALSE(Satellite->isEnabled());
}

TEST(OKRightDlg, ProviderFillsThePort) {
    // Indexed by the position of the provider in ComboBox2, so the order here has to follow the
    // order of its items.
    const char* Ports[] = {"2026", "2030", "2036", "2040", "2046", "2003"};
    TOKRightDlg Dialog;
    // The provider box is disabled until a type that needs it is chosen.
    Select(Box(Dialog, "ComboBox1"), 2);
    QComboBox* Provider = Box(Dialog, "ComboBox2");
    QLineEdit* Port = Edit(Dialog, "Edit5");
    for (int Index = 0; Index < 6; ++Index) {
        Select(Provider, Index);
        ASSERT_EQ(Provider->currentIndex(), Index);
        EXPECT_EQ(Port->text(), Ports[Index]) << Index;
    }
}

// Any change of boxes 2 to 4 puts the provider's port back over what the user typed.
TEST(OKRightDlg, EveryBoxChangeRestoresTheProviderPort) {
    TOKRightDlg Dialog;
    QLineEdit* Port = Edit(Dialog, "Edit5");
    // ComboBox3 can be used right away, while ComboBox2 still has no selection and so no port to
    // offer.
    Select(Box(Dialog, "ComboBox3"), 1);
    EXPECT_TRUE(Port->text().isEmpty());  // no provider: the port stays as it is

    Select(Box(Dialog, "ComboBox1"), 2);
    Select(Box(Dialog, "ComboBox2"), 1);
    // The key lands at the end of the filled-in port: "2030" and "7" make "20307".
    Type(Port, QStringLiteral("7"));
    EXPECT_EQ(Port->text(), "20307");
    // The provider has not changed here; a new satellite speed alone brings "2030" back.
    Select(Box(Dialog, "ComboBox4"), 3);
    EXPECT_EQ(Port->text(), "2030");

    Select(Box(Dialog, "ComboBox1"), 0);  // the provider box is disabled and keeps its choice
    TypeOver(Port, QStringLiteral("5000"));
    // Item 1 of the disabled provider box still decides the port, so "5000" gives way to "2030".
    Select(Box(Dialog, "ComboBox3"), 4);
    EXPECT_EQ(Port->text(), "2030");

    TypeOver(Port, QStringLiteral("5000"));
    Type(Box(Dialog, "ComboBox3")->lineEdit(), QStringLiteral("x"));  // typing is a change too
    EXPECT_EQ(Port->text(), "2030");
}

TEST(OKRightDlg, TypedProviderLeavesThePortAlone) {
    TOKRightDlg Dialog;
    Select(Box(Dialog, "ComboBox1"), 2);
    QComboBox* Provider = Box(Dialog, "ComboBox2");
    QLineEdit* Port = Edit(Dialog, "Edit5");
    // Sets the port to 2003 first, so a wrong restore during the typing below would show.
    Select(Provider, 5);
    TypeOver(Port, QStringLiteral("4444"));
    // Typing is a change of the box as well, but the text matches no item. With index -1 there is
    // no provider port to put back, and "4444" stays.
    TypeOver(Provider->lineEdit(), QStringLiteral("Other"));
    EXPECT_EQ(Provider->currentIndex(), -1);
    EXPECT_EQ(Provider->currentText(), "Other");
    EXPECT_EQ(Port->text(), "4444");
}

// Typed text selects an item only when it spells one exactly; the text is never replaced.
TEST(OKRightDlg, TypingOverABoxClearsItsSelection) {
    TOKRightDlg Dialog;
    QComboBox* Ground = Box(Dialog, "ComboBox3");
    Select(Ground, 3);
    EXPECT_EQ(Ground->lineEdit()->cursorPosition(), 0);  // long items show their start
    // The cursor stands at the start after a pick, so without End the space would go in front of
    // the text.
    QTest::keyClick(Ground->lineEdit(), Qt::Key_End);
    // One trailing space is enough to lose the match: "ADSL 256/128 " is no item. Taking it away
    // again selects item 3 once more.
    Type(Ground->lineEdit(), QStringLiteral(" "));
    EXPECT_EQ(Ground->currentIndex(), -1);
    EXPECT_EQ(Ground->currentText(), "ADSL 256/128 ");
    QTest::keyClick(Ground->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Ground->currentIndex(), 3);

    // Differs from item 1 in case alone, which must not count as a match.
    TypeOver(Ground->lineEdit(), QStringLiteral("adsl 64/64"));
    EXPECT_EQ(Ground->currentIndex(), -1);
    EXPECT_EQ(Ground->count(), 7);
    // An editable QComboBox with its default insert policy would add the typed text to the list on
    // Enter.
    QTest::keyClick(Ground->lineEdit(), Qt::Key_Return);  // Enter adds no item
    EXPECT_EQ(Ground->count(), 7);
    EXPECT_EQ(Ground->currentIndex(), -1);

    // The exact spelling selects item 1 with no Enter needed.
    TypeOver(Ground->lineEdit(), QStringLiteral("ADSL 64/64"));
    EXPECT_EQ(Ground->currentIndex(), 1);
}

TEST(OKRightDlg, LoginAndPasswordTakeOnlyWhatTheFileCanHold) {
    TOKRightDlg Dialog;
    for (const char* Name : {"Edit1", "Edit2"}) {
        QLineEdit* Target = Edit(Dialog, Name);
        // All of this can be stored: Cyrillic, the numero sign, spaces and the equals sign. It is
        // the text that every refused input below must leave unchanged.
        Type(Target, QStringLiteral("Иван №1 ="));
        Type(Target, QString(QChar(0x4E2D)));    // outside Windows-1251
        // insert() sends no key events but still validates the result. The insertion is refused as
        // a whole, so the "a" and "b" round the line break do not get in either.
        Target->insert(QStringLiteral("a\nb"));  // a pasted line break
        // A null character is refused in the same way.
        Target->insert(QString(QChar(0)));
        EXPECT_EQ(Target->text(), QStringLiteral("Иван №1 =")) << Name;
    }
    const TSetupChoices Choices = Dialog.Choices();
    // Choices returns the login already encoded, one byte per character, so "Иван" becomes C8 E2
    // E0 ED. The literal is split after \xB9 because a hex escape takes in every hex digit that
    // follows, and the "1" would become part of it.
    EXPECT_EQ(Choices.Login,
              "\xC8\xE2\xE0\xED \xB9"
              "1 =");
    // Both edits were given the same input, so the password must come out encoded exactly like the
    // login.
    EXPECT_EQ(Choices.Passwd, Choices.Login);
}

struct TPasteCase {
    const char* Name;
    QString Pasted;
    QString Kept;      // what the field has after "ab" and the paste
    const char* Word;  // what the dialog says; none: nothing
};

void PrintTo(const TPasteCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PasteTable : public ::testing::TestWithParam<TPasteCase> {};

// A paste that the file cannot hold is refused whole and one longer than the field is cut to it,
// each with a word in the dialog; a paste that fits is taken silently.
TEST_P(PasteTable, TheDialogSaysWhatItDidNotTake) {
    const TPasteCase& Case = GetParam();
    for (const char* Name : {"Edit1", "Edit2"}) {
        TOKRightDlg Dialog;
        QLineEdit* Target = Edit(Dialog, Name);
        Target->insert(QStringLiteral("ab"));
        Target->insert(Case.Pasted);
        EXPECT_EQ(Target->text(), Case.Kept) << Name;
        const auto* Problem = Dialog.findChild<QLabel*>(QStringLiteral("Problem"));
        if (Case.Word == nullptr) {
            EXPECT_TRUE(Problem == nullptr || !Problem->isVisibleTo(&Dialog)) << Name;
            continue;
        }
        ASSERT_NE(Problem, nullptr);
        EXPECT_TRUE(Problem->isVisibleTo(&Dialog)) << Name;
        EXPECT_NE(Problem->text().indexOf(QString::fromUtf8(Case.Word)), -1)
            << Name << ": " << Problem->text().toStdString();
        EXPECT_NE(Problem->text().indexOf(std::string(Name) == "Edit1" ? "login" : "password"), -1)
            << Name << ": " << Problem->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteTable,
    ::testing::Values(
        TPasteCase{"Fits", QStringLiteral(" p=ss w"), QStringLiteral("ab p=ss w"), nullptr},
        TPasteCase{"LineBreak", QStringLiteral("c\nd"), QStringLiteral("ab"), "line break"},
        TPasteCase{"LineBreakAtTheEnd", QStringLiteral("cd\r\n"), QStringLiteral("ab"),
                   "line break"},
        TPasteCase{"Tab", QStringLiteral("c\td"), QStringLiteral("ab"), "control character"},
        TPasteCase{"OutsideTheCodePage", QString::fromUtf16(u"p\u4E2D"), QStringLiteral("ab"),
                   "Windows-1251"},
        TPasteCase{"LongerThanTheField", QString(300, QLatin1Char('c')),
                   QStringLiteral("ab") + QString(253, QLatin1Char('c')), "255"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
