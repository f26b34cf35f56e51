/*
 * Pins the exact sentence that Unavailable returns as its description.
 */
#include "models/FeaturesUnavailable.h"

#include <gtest/gtest.h>

TEST(FeaturesUnavailableTest, DescribesItselfForTheScreens) {
    EXPECT_EQ(tivora::Features::Unavailable().description(),
              QStringLiteral("Not available in this version."));
}
