// Programs the kit starts (the date and time settings, from the message bar)
// inherit none of the program's settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kit/msgbar.h"
#include "tests/support/files.h"
#include "tests/kit/kit_app.h"

namespace {

namespace fs = std::filesystem;

// A fake settings program stands in for the real one and writes down the environment it was given,
// which the test then searches.
TEST(ChildEnvironmentTest, TheDateTimeSettingsProgramGetsNoneOfTheProgramsSettings) {
  const fs::path dir = fs::temp_directory_path() / ("ais-child-env-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "environment";
  {
    std::ofstream fake(dir / "xfce4-datetime-settings");
    // The script names its tools by absolute path because PATH will hold only this directory. It
    // writes to a .part file and renames it, so once the awaited file exists it is complete.
    fake << "#!/bin/sh\n/usr/bin/env > '" << out.string() << ".part' && /bin/mv '" << out.string()
         << ".part' '" << out.string() << "'\n";
  }
  fs::permissions(dir / "xfce4-datetime-settings", fs::perms::owner_all);
  // Copied into a string, since setenv may invalidate the pointer getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", dir.c_str(), 1);
  setenv("AIS_DICTIONARY", "//127.0.0.1:1/db/internet.dd", 1);
  setenv("AIS_USER", "alicia", 1);
  setenv("AIS_PASSWORD", "child-must-not-see", 1);
  setenv("AIS_TEST_KEPT", "kept", 1);

  const bool started = kit::openDateTimeSettings();
  // Restored before the assertion, which would leave the test early.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);
  // Waits up to 100 times 50 ms, five seconds.
  for (int i = 0; i < 100 && !fs::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string env = testfiles::readFile(out);
  EXPECT_NE(env.find("AIS_TEST_KEPT=kept"), std::string::npos) << "the rest is inherited";
  for (const char* name : {"AIS_DICTIONARY=", "AIS_USER=", "AIS_PASSWORD="})
    EXPECT_EQ(env.find(name), std::string::npos) << name;
  // Looks for the value too, in case it was passed under another name.
  EXPECT_EQ(env.find("child-must-not-see"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
