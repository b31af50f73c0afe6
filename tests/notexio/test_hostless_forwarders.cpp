// A process that exports no host services: Notexio finds no host, shows
// nothing and answers every call like a failed one.
#include <gtest/gtest.h>

#include "notexio/plugin/host_forwarders.h"

namespace notexio_hostless_forwarders_test {
namespace {

TEST(HostlessForwarders, NoHostModuleIsFound)
{
    EXPECT_EQ(notexio::GetHostModule(), nullptr);
}

TEST(HostlessForwarders, EveryCallGivesItsMissingFunctionAnswer)
{
    EXPECT_EQ(notexio::SX_AlertMessage(nullptr, 16, 2, nullptr), 0);
    EXPECT_EQ(notexio::SX_CountParts(), -1);
    EXPECT_EQ(notexio::SX_GetTextEncoding(), -2);
    EXPECT_EQ(notexio::SX_GetMaxLayers(), 4);
    char path[260] = "untouched";
    EXPECT_EQ(notexio::SX_GetStavioPath(11, path, 0x10000000), 0);
    EXPECT_STREQ(path, "untouched");
    EXPECT_EQ(notexio::HostLookupCount(), 0);
}

}  // namespace
}  // namespace notexio_hostless_forwarders_test
