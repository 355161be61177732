#pragma once

#include <gtest/gtest.h>

#include <string>

// The two links a test can run over, and their names in the names of parameterised tests.
enum class Transport { Tcp, Hid };

inline std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Tcp ? "Tcp" : "Hid";
}
