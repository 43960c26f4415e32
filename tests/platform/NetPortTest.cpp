// The port the sessions use, from the environment: only a whole number of
// a port's range is taken.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Network.h"

namespace {

TEST(NetPort, ComesFromTheEnvironmentWhenItIsAPort) {
    const struct {
        const char* value;
        uint16_t port;
    } cases[] = {
        {nullptr, platform::net::kDefaultPort},
        {"", platform::net::kDefaultPort},
        {"40123", 40123},
        {"1", 1},
        {"65535", 65535},
        {"0", platform::net::kDefaultPort},
        {"65536", platform::net::kDefaultPort},
        {"-5", platform::net::kDefaultPort},
        {"12x", platform::net::kDefaultPort},
        {"port", platform::net::kDefaultPort},
    };
    for (const auto& c : cases) {
        if (c.value)
            setenv("ORVANDEL_NET_PORT", c.value, 1);
        else
            unsetenv("ORVANDEL_NET_PORT");
        EXPECT_EQ(platform::net::ConfiguredPort(), c.port) << (c.value ? c.value : "unset");
    }
    unsetenv("ORVANDEL_NET_PORT");
}

} // namespace
