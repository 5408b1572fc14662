// The program end closes every work area and then shuts the client down.

#include "runtime/program_end.h"

#include <iostream>

#include "rdd/connections.h"
#include "rdd/work_area.h"
#include "tests/rdd/rdd_fixture.h"

namespace {

TEST(ProgramEndTest, ClosesEveryWorkAreaThenShutsTheClientDown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        rddtest::connectFresh("t_rdd_program_end");
        rddtest::open("CATCUE", "CATCUE");
        rddtest::open("POLENE", "POLENE");
        // Added after the layer's own steps, so it runs after them.
        rt::addProgramEndHook([] {
          std::cerr << "selected=[" << rdd::ALIAS()
                    << "] catcue=" << (rdd::areas::find("CATCUE") != nullptr)
                    << " connected=" << rdd::defaultConnection()->connected() << std::endl;
        });
        rt::programEnd(0);
      },
      ::testing::ExitedWithCode(0), "selected=\\[\\] catcue=0 connected=0");
}

}  // namespace
