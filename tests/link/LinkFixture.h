/*
 * Resets the shared link state before and after each link test.
 */
#pragma once

#include "LinkGlobals.h"

#include <gtest/gtest.h>

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLinkGlobals(); }
    void TearDown() override { ResetLinkGlobals(); }
};
