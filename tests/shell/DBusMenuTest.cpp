#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <functional>

#include "tray/DBusMenu.h"
#include "tray/PopupMenu.h"

namespace nuvaro::test {
namespace {

// The exported menu over the shell's own popup menu, with its signals recorded.
class DBusMenuTest : public ::testing::Test {
protected:
    // The spies are members and therefore connected before this body runs. Clearing Layouts
    // discards what attaching the menu emitted, so a test counts only its own layout changes.
    DBusMenuTest() {
        Export.SetMenu(Menu.Root());
        Layouts.clear();
    }

    // Recomputes the id from the item's position instead of asking the export, so the numbering
    // itself is under test. An unknown name gives -1, which matches no exported item.
    int Id(const char* Name) const {
        const auto& Items = Menu.Items();
        for (size_t I = 0; I < Items.size(); ++I)
            if (Items[I]->objectName() == Name) return static_cast<int>(I) + 1;
        return -1;
    }

    // Lets the coalescing timer fire.
    static void Settle() { QCoreApplication::processEvents(); }

    // The properties sent for item Id in every ItemsPropertiesUpdated so far, merged.
    QVariantMap Sent(int ItemId) const {
        // Signals are merged in the order they arrived and a later value replaces an earlier one,
        // so the result is what a caching tray would hold.
        QVariantMap All;
        for (const QList<QVariant>& Signal : Updates)
            for (const TDBusMenuItem& Item : qvariant_cast<TDBusMenuItemList>(Signal.at(0)))
                if (Item.Id == ItemId) All.insert(Item.Properties);
        return All;
    }

    // The order of these members matters: the export refers to the menu and the spies to the
    // export, and destruction runs in reverse, so no observer outlives what it observes.
    TPopupMenu Menu;
    TDBusMenu Export;
    QSignalSpy Updates{&Export, &TDBusMenu::ItemsPropertiesUpdated};
    QSignalSpy Layouts{&Export, &TDBusMenu::LayoutUpdated};
};

// Each change a handler makes reaches a caching tray as new property values, and only those.
struct TChangeCase {
    const char* Item;
    std::function<void(QAction*)> Change;
    QVariantMap Expected;
};

// One call may carry a million clicks: those beyond a few hundred waiting for the event loop
// are dropped before they take memory, and clicks are taken again once those have run.
TEST_F(DBusMenuTest, AFloodOfClicksInOneCallIsCapped) {
    QAction* Item = Menu.Item("RestartNuvaro1");
    int Triggered = 0;
    QObject::connect(Item, &QAction::triggered, [&Triggered] { ++Triggered; });
    const TDBusMenuEventList Flood(100000,
                                   {Id("RestartNuvaro1"), QStringLiteral("clicked"), {}, 0});

    EXPECT_TRUE(Export.EventGroup(Flood).isEmpty());
    Settle();
    EXPECT_GT(Triggered, 0);
    EXPECT_LT(Triggered, 1000);

    const int First = Triggered;
    Export.EventGroup(Flood);
    Settle();
    EXPECT_EQ(Triggered, 2 * First);
}

// The cases share one menu and build on each other. An item is first switched away from its
// initial state and then back; in the reverse order the first switch would change nothing and no
// signal would come.
TEST_F(DBusMenuTest, EachChangeIsSentAsItsNewPropertiesWithoutANewLayout) {
    const TChangeCase Cases[] = {
        {"Balance0001",
         [](QAction* A) { TPopupMenu::SetCaption(A, "Balance: 3.0000"); },
         {{"label", "Balance: 3.0000"}}},
        {"SatBalance0001", [](QAction* A) { A->setVisible(true); }, {{"visible", true}}},
        {"SatBalance0001", [](QAction* A) { A->setVisible(false); }, {{"visible", false}}},
        {"EuropeServer1", [](QAction* A) { A->setChecked(true); }, {{"toggle-state", 1}}},
        {"EuropeServer1", [](QAction* A) { A->setChecked(false); }, {{"toggle-state", 0}}},
        {"Economy1", [](QAction* A) { A->setEnabled(false); }, {{"enabled", false}}},
        {"Economy1", [](QAction* A) { A->setEnabled(true); }, {{"enabled", true}}},
    };
    for (const TChangeCase& Case : Cases) {
        Updates.clear();
        Case.Change(Menu.Item(Case.Item));
        // Without a pass of the event loop the change would still be waiting, and Updates would be
        // empty.
        Settle();
        ASSERT_EQ(Updates.size(), 1) << Case.Item;
        const auto Items = qvariant_cast<TDBusMenuItemList>(Updates.at(0).at(0));
        ASSERT_EQ(Items.size(), 1) << Case.Item;
        EXPECT_EQ(Items.at(0).Id, Id(Case.Item));
        EXPECT_EQ(Items.at(0).Properties, Case.Expected) << Case.Item;
        // The second argument lists removed properties. It stays empty because a return to a
        // default value is sent as that value and not as a removal.
        EXPECT_TRUE(qvariant_cast<TDBusMenuItemKeysList>(Updates.at(0).at(1)).isEmpty());
    }
    EXPECT_EQ(Layouts.size(), 0);
}

TEST_F(DBusMenuTest, ChangesInOneGoMakeOneUpdateAndAboutToShowSendsThemAtOnce) {
    // The item is already unchecked, so this call changes nothing. That is why the update below
    // carries one item, not two.
    Menu.Item("EuropeServer1")->setChecked(false);
    Menu.Item("USAserver1")->setChecked(true);
    // A tray opening the menu before the timer fired gets the news before its answer.
    EXPECT_FALSE(Export.AboutToShow(0));
    // The update is there before any event loop pass, so AboutToShow itself sent it. Its false
    // answer tells the tray that the layout need not be fetched again.
    ASSERT_EQ(Updates.size(), 1);
    EXPECT_EQ(qvariant_cast<TDBusMenuItemList>(Updates.at(0).at(0)).size(), 1);
    EXPECT_EQ(Sent(Id("USAserver1")).value("toggle-state"), 1);
    // Gives a timer left over from the changes the chance to fire; it must not repeat what was
    // already sent.
    Settle();
    EXPECT_EQ(Updates.size(), 1) << "nothing changed since";
}

TEST_F(DBusMenuTest, DefaultsAreAlwaysSaidSoACachedValueNeverOutlivesTheTruth) {
    TDBusMenuLayout Layout;
    // Depth -1 asks for the whole tree and the empty list for all properties. This first call
    // plays the tray that caches the item while it is hidden.
    Export.GetLayout(0, -1, {}, Layout);
    const QAction* Sat = Menu.Item("SatBalance0001");
    ASSERT_FALSE(Sat->isVisible());
    Menu.Item("SatBalance0001")->setVisible(true);
    Export.GetLayout(0, -1, {}, Layout);
    // Subtracting one from the id gives the child index, which works because this item has the
    // same position in Items() as among the root's children. The protocol lets true be omitted for
    // both properties, but a tray that cached false would then keep it.
    const QVariantMap Shown = Layout.Children.at(Id("SatBalance0001") - 1).Properties;
    EXPECT_EQ(Shown.value("visible"), QVariant(true));
    EXPECT_EQ(Shown.value("enabled"), QVariant(true));
}

TEST_F(DBusMenuTest, RootAndItemsAnswerGroupPropertiesUnknownIdsAreLeftOut) {
    // The answers follow the order of the request. 9999 and -1 are dropped silently, so four ids
    // give two entries.
    const TDBusMenuItemList Items = Export.GetGroupProperties({0, Id("Balance0001"), 9999, -1}, {});
    ASSERT_EQ(Items.size(), 2);
    EXPECT_EQ(Items.at(0).Id, 0);
    EXPECT_EQ(Items.at(0).Properties.value("children-display"), "submenu");
    EXPECT_EQ(Items.at(1).Id, Id("Balance0001"));
    EXPECT_EQ(Items.at(1).Properties.value("label"), "Balance: 0.00");
}

TEST_F(DBusMenuTest, SubmenuLayoutHasOnlyItsOwnItems) {
    TDBusMenuLayout Layout;
    Export.GetLayout(Id("Changespeed1"), 1, {"label"}, Layout);
    EXPECT_EQ(Layout.Properties.value("label"), "Change speed");
    ASSERT_EQ(Layout.Children.size(), 2);
    // Comparing the whole map proves that the filter let through nothing but the label. The
    // doubled underscore stands for a literal one, since a single underscore in a D-Bus menu label
    // marks the access key.
    EXPECT_EQ(Layout.Children.at(0).Properties, QVariantMap({{"label", "speed__in"}}));
    EXPECT_TRUE(Layout.Children.at(0).Children.isEmpty()) << "depth 1 stops there";
}

}  // namespace
}  // namespace nuvaro::test
