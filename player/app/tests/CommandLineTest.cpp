#include "player/app/CommandLine.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(CommandLineTest, NoArgumentsGiveNothing) {
    CommandLine line = CommandLine::Parse({"tarnview"}, "/opt/tarnview/tarnview");
    EXPECT_TRUE(line.Empty());
    EXPECT_FALSE(line.Play());
}

}  // namespace
}  // namespace tv
