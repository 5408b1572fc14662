#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace {

TEST(Dictionary, ScriptsRunTwiceWithoutError) {
  std::string path = testdb::createDictionary("srv_twice", false);
  EXPECT_EQ(path.substr(0, 2), "//");
  EXPECT_NE(path.find("/srv_twice.dd"), std::string::npos);
  EXPECT_NO_THROW(testdb::runDictionaryScripts("srv_twice"));
  EXPECT_NO_THROW(testdb::runDictionaryScripts("srv_twice"));
}

}  // namespace
