// KERBSIDE_ASSERT where handles are dereferenced: in checked builds a null or destroyed target
// stops the program with the fix; release builds compile the check away.
#include <gtest/gtest.h>

#include "engine/assert.h"
#include "engine/scene.h"
#include "support/harness.h"

#if KERBSIDE_ASSERTS_ENABLED
TEST(Assert, DereferencingANullOrDestroyedHandleStopsWithTheFix) {
  // The threadsafe style runs the binary again for each death statement instead of carrying on
  // from a fork, so threads already running in the parent cannot upset the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Ref<GameObject> never;
  EXPECT_DEATH((void)never->name(), "dereferenced a null or destroyed handle; test it");

  TestGame game;
  Ref<GameObject> gone;
  game.Build([&](Scene& s) { gone = s.CreateObject("Gone"); });
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->name(), "Gone") << "a live target dereferences as usual";
  // Destroy takes effect at the end of the frame, so the Step below is needed before the handle
  // tests false.
  game.scene().Destroy(gone.get());
  game.Step();
  ASSERT_FALSE(gone);
  EXPECT_DEATH((void)(*gone).name(), "dereferenced a null or destroyed handle; test it");
}
#endif

// The inner scope ends the first game before the second starts. Within one run a repeated message
// is dropped, while a different subject still gets its own line.
TEST(Missing, EachGapIsReportedOncePerRun) {
  {
    TestGame game;
    LogMissing("sound manager", "the collection sound is not played");
    LogMissing("sound manager", "the collection sound is not played");
    LogMissing("haptics", "no pulse");
    EXPECT_EQ(game.log().Count(LogLevel::Warning,
                               "MISSING(sound manager): the collection sound is not played"),
              1);
    EXPECT_EQ(game.log().Count(LogLevel::Warning, "MISSING(haptics): no pulse"), 1);
  }
  TestGame next;
  LogMissing("sound manager", "the collection sound is not played");
  EXPECT_EQ(next.log().Count(LogLevel::Warning, "MISSING(sound manager)"), 1)
      << "a new run reports the gap again";
}
