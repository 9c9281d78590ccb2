#include "result.h"

#include <gtest/gtest.h>

namespace {

// Taking the value of a failed result is the caller's fault: it ends the program with
// the message in every build (an exception could cross the command boundary instead).
TEST(ResultDeathTest, ValueOfAFailedResultEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Result<std::string> failed = CommandError{"폴더가 없습니다"};
  EXPECT_DEATH((void)failed.value(), "value\\(\\) of a failed result: 폴더가 없습니다");
  EXPECT_DEATH((void)Result<int>(CommandError{"moved"}).value(), "moved");
  Status status = CommandError{"status"};
  EXPECT_DEATH((void)status.value(), "status");
}

TEST(Result, GivesTheValueOrTheError) {
  Result<std::string> ok = std::string("값");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.value(), "값");
  EXPECT_EQ(ok->size(), 3u);
  const Result<std::string> failed = CommandError{"틀림"};
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "틀림");
}

}  // namespace
