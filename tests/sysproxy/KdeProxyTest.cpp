#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTest>
#include <string>

#include "support/TempDir.h"
#include "sysproxy/KdeProxy.h"
#include "sysproxy/KioSlaveRc.h"
#include "sysproxy/SystemProxy.h"
#include "tests/sysproxy/DconfSession.h"
#include "tests/sysproxy/SignalCatcher.h"

namespace nuvaro {

extern const TDconfSession* Session;

namespace {

// A kioslaverc as KDE's settings leave it, with an automatic setting and a bypass list.
const std::string kBefore =
    "[$Version]\nupdate_info=kioslave.upd:change-proxy-settings\n\n"
    "[Cache Settings]\nMaximumCacheSize=5120\n\n"
    "[Proxy Settings]\nNoProxyFor=intranet.example,.local\n"
    "Proxy Config Script=http://wpad.example/wpad.dat\nProxyType=2\n\n"
    "[UserAgent]\nSendUserAgent=true\n";

const std::string kSet =
    "[$Version]\nupdate_info=kioslave.upd:change-proxy-settings\n\n"
    "[Cache Settings]\nMaximumCacheSize=5120\n\n"
    "[Proxy Settings]\nNoProxyFor=localhost,127.0.0.0/8,::1,intranet.example,.local\n"
    "Proxy Config Script=http://wpad.example/wpad.dat\nProxyType=1\n"
    "ReversedException=false\nhttpProxy=http://127.0.0.1 3128\n"
    "httpsProxy=http://127.0.0.1 3128\n\n"
    "[UserAgent]\nSendUserAgent=true\n";

class KdeProxyTest : public ::testing::Test {
protected:
    KdeProxyTest()
        : Bus(QDBusConnection::connectToBus(QString::fromStdString(Session->BusAddress()),
                                            QStringLiteral("kde-backend"))),
          Listener(QDBusConnection::connectToBus(QString::fromStdString(Session->BusAddress()),
                                                 QStringLiteral("kde-listener"))) {
        Listener.connect(
            {}, QStringLiteral("/KIO/Scheduler"), QStringLiteral("org.kde.KIO.Scheduler"),
            QStringLiteral("reparseSlaveConfiguration"), &Catcher, SLOT(Caught(QString)));
        Dir.Write("kioslaverc", kBefore);
    }

    // Waits until the listener has caught that many signals.
    bool Caught(int Count) {
        return QTest::qWaitFor([&] { return Catcher.Arguments.size() >= Count; }, 10000) &&
               Catcher.Arguments.size() == Count;
    }

    test::TTempDir Dir;
    QDBusConnection Bus;
    QDBusConnection Listener;
    TSignalCatcher Catcher;
};

TEST_F(KdeProxyTest, WritesTheManualProxyTellsKdeAndPutsTheFileBackAsItWas) {
    auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
    TSystemProxy Proxy(*Backend, Dir.File("nuvaro-proxy-restore.txt"));
    Proxy.Set("127.0.0.1", 3128);
    EXPECT_EQ(Dir.Read(Dir.File("kioslaverc")), kSet);
    ASSERT_TRUE(Caught(1));
    EXPECT_EQ(Catcher.Arguments.front(), QString());

    Proxy.PutBack();
    EXPECT_EQ(Dir.Read(Dir.File("kioslaverc")), kBefore);
    EXPECT_TRUE(Caught(2));
}

TEST_F(KdeProxyTest, AChangeOfTheUsersWhileSetStays) {
    auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
    TSystemProxy Proxy(*Backend, Dir.File("nuvaro-proxy-restore.txt"));
    Proxy.Set("127.0.0.1", 3128);
    const std::string Users = WriteKioProxyKeys(kSet, {{"ProxyType", "0"}});
    Dir.Write("kioslaverc", Users);

    Proxy.PutBack();
    EXPECT_EQ(Dir.Read(Dir.File("kioslaverc")), Users);
    EXPECT_TRUE(Caught(1));
}

}  // namespace
}  // namespace nuvaro
