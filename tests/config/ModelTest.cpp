/*
 * Checks the in-memory configuration model without touching files: a new TConfig is empty, lists
 * keep their order and their counts in step, and bad indexes raise. Remotes are handed over as
 * unique_ptr, while a local is a shared_ptr that several remotes may hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "config/Config.h"

namespace nuvaro {
namespace {

TEST(Model, NewConfigIsEmpty) {
    TConfig Config;
    EXPECT_EQ(Config.RemoteCount, 0);
    EXPECT_TRUE(Config.Remotes.empty());
    EXPECT_EQ(Config.Server.PortCount, 0);
    EXPECT_FALSE(Config.SatEnabled);
    EXPECT_FALSE(Config.SatSetSpeed);
    EXPECT_FALSE(Config.Server.Comments.has_value());
}

TEST(Model, AddAndGetKeepOrderAndCounts) {
    TConfig Config;
    auto First = std::make_unique<TRemoteParams>();
    First->Name = "a";
    auto Second = std::make_unique<TRemoteParams>();
    Second->Name = "b";
    Config.AddRemote(std::move(First));
    Config.AddRemote(std::move(Second));
    EXPECT_EQ(Config.RemoteCount, 2);
    EXPECT_EQ(Config.GetRemote(1).Name, "b");

    auto Local = std::make_shared<TLocalParams>();
    Config.GetRemote(0).AddLocal(Local);
    EXPECT_EQ(Config.GetRemote(0).LocalCount, 1);
    // Compares addresses: the remote must hand out the very object that was added, not a copy.
    EXPECT_EQ(&Config.GetRemote(0).GetLocal(0), Local.get());
}

TEST(Model, IndexOutsideTheListRaises) {
    TConfig Config;
    EXPECT_THROW(Config.GetRemote(0), std::out_of_range);
    Config.AddRemote(std::make_unique<TRemoteParams>());
    // With one remote only index 0 is valid, so both neighbours, -1 and 1, must raise.
    EXPECT_THROW(Config.GetRemote(-1), std::out_of_range);
    EXPECT_THROW(Config.GetRemote(1), std::out_of_range);
    EXPECT_THROW(Config.GetRemote(0).GetLocal(0), std::out_of_range);
}

TEST(Model, SharedLocalIsReleasedOnceWithItsLastRemote) {
    // A weak_ptr watches the local without keeping it alive. When the inner block ends, the test's
    // own pointer goes first and then Config with both remotes, after which no owner may remain.
    std::weak_ptr<TLocalParams> Watch;
    {
        TConfig Config;
        Config.AddRemote(std::make_unique<TRemoteParams>());
        Config.AddRemote(std::make_unique<TRemoteParams>());
        auto Local = std::make_shared<TLocalParams>();
        Watch = Local;
        Config.GetRemote(0).AddLocal(Local);
        Config.GetRemote(1).AddLocal(Local);
    }
    EXPECT_TRUE(Watch.expired());
}

TEST(Model, TenPortsFillEverySlotAndTheEleventhIsIgnored) {
    TServerParams Server;
    for (int32_t Port = 1; Port <= 10; ++Port) EXPECT_TRUE(Server.AddPort(Port * 100));
    // With ten slots taken, AddPort reports the refusal by returning false, and the count and the
    // stored ports stay as they were.
    EXPECT_FALSE(Server.AddPort(1100));
    EXPECT_EQ(Server.PortCount, 10);
    EXPECT_EQ(Server.Ports[0], 100);
    EXPECT_EQ(Server.Ports[9], 1000);
}

}  // namespace
}  // namespace nuvaro
