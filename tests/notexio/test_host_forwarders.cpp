// Host services found by name in the running program: this executable
// exports some of them (fake_host.cpp) and lacks SX_GetMaxLayers.
#include <gtest/gtest.h>

#include <array>

#include "fake_host.h"
#include "notexio/plugin/host_forwarders.h"
#include "win32/winbase.h"

namespace notexio_host_forwarders_test {
namespace {

TEST(HostForwarders, TheRunningProgramIsFoundAsTheHost)
{
    EXPECT_EQ(notexio::GetHostModule(), GetModuleHandleA(nullptr));
}

TEST(HostForwarders, AMissingLayerCountAnswersFourWhileRecordsStillLoad)
{
    notexio_fake_host::Reset();
    EXPECT_EQ(notexio::SX_GetMaxLayers(), 4);
    std::array<uint8_t, 8> key{};
    std::array<uint8_t, 4> buffer{};
    uint32_t size = uint32_t(buffer.size());
    EXPECT_EQ(notexio::SX_LoadEData(0x6F744649, key.data(), buffer.data(), &size, 0x10000000), 1);
    EXPECT_EQ(notexio_fake_host::Get().recordLoads, 1);
    EXPECT_EQ(buffer[0], 0x5A);
}

TEST(HostForwarders, EachExportIsLookedUpOnceFoundOrNot)
{
    notexio::SX_GetMaxLayers();
    notexio::SX_ExecuteMenuItem(32771);
    const int32_t after = notexio::HostLookupCount();
    EXPECT_EQ(notexio::SX_GetMaxLayers(), 4);
    notexio::SX_ExecuteMenuItem(32771);
    EXPECT_EQ(notexio::HostLookupCount(), after);
}

TEST(HostForwarders, MissingServicesAnswerLikeFailedCalls)
{
    EXPECT_EQ(notexio::SX_CountParts(), -1);
    EXPECT_EQ(notexio::SX_GetCurrentPartID(), -1);
    EXPECT_EQ(notexio::SX_GetNextPartID(0), -1);
    EXPECT_EQ(notexio::SX_GetTextEncoding(), -2);
    EXPECT_EQ(notexio::SX_NewVelmarDocument(), 0);
    EXPECT_EQ(notexio::SX_IsVelmarDocumentDirty(1), 0);
}

}  // namespace
}  // namespace notexio_host_forwarders_test
