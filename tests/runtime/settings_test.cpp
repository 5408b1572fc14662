// The program's settings from its environment: the password is taken out of
// it once read, bytes and all.
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(SettingsTest, TheSecretIsTakenOutOfTheEnvironmentBytesAndAll) {
  // As in the initial environment: the variable's text lives in a block the
  // environment points into, which /proc/PID/environ shows.
  static char entry[] = "AIS_TEST_SECRET=s3cr3t-pw";
  ASSERT_EQ(putenv(entry), 0);
  EXPECT_EQ(rt::readSetting("AIS_TEST_SECRET"), "s3cr3t-pw") << "a plain read keeps it";
  EXPECT_NE(std::getenv("AIS_TEST_SECRET"), nullptr);

  EXPECT_EQ(rt::takeSecretSetting("AIS_TEST_SECRET"), "s3cr3t-pw");
  EXPECT_EQ(std::getenv("AIS_TEST_SECRET"), nullptr);
  EXPECT_EQ(memmem(entry, sizeof entry, "s3cr3t", 6), nullptr) << "the bytes are wiped";
  EXPECT_EQ(rt::takeSecretSetting("AIS_TEST_SECRET"), std::nullopt);
}

}  // namespace
