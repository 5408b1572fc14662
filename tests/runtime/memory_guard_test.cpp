// A failed allocation through the memory guard. AddressSanitizer replaces the
// allocator and never calls the new-handler, so the sanitizer build leaves
// this program out.

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include "runtime/launcher.h"
#include "tests/support/files.h"

namespace {

TEST(InternalErrorTest, AFailedAllocationIsInternalError9006) {
  EXPECT_EXIT(
      {
        rt::installMemoryGuard();
        volatile size_t huge = size_t(1) << 62;
        char* p = new char[huge];
        std::cerr << "allocated " << static_cast<void*>(p) << "\n";
      },
      ::testing::ExitedWithCode(1), "^Unrecoverable error 9006: Memory exhausted");
  EXPECT_EQ(testfiles::readFile("error.log"), "Memory exhausted: an allocation failed");
  std::remove("error.log");
}

}  // namespace
