// HEXAYA_ASSERT: what a failed check says, and that debug builds stop while release builds go on.
#include "engine/check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/ref.h"

namespace {
using engine::AssertCapture;
using engine::AssertMessage;
using engine::Log;

// Drives the assertion macro through its outcomes. AssertMessage is checked first on its own, then
// conditions that hold and conditions that fail go through HEXAYA_ASSERT while scoped captures,
// made before the condition runs, collect the messages and log lines. The last test depends on
// NDEBUG and uses no AssertCapture: a release build must log and carry on, while a debug build
// ends the process and so needs a death test.
TEST(AssertMessage, NamesTheSourceFromItsTopFolderTheLineTheConditionAndTheFix) {
  struct Case {
    const char* file;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/dev/hexaya/engine/scene.cpp", "engine/scene.cpp"},
      {"/build/x/hexaya/level/GameManager.cpp", "level/GameManager.cpp"},
      {"/src/hexaya/tests/engine/check_test.cpp", "tests/engine/check_test.cpp"},
      {"elsewhere.cpp", "elsewhere.cpp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AssertMessage(c.file, 42, "popups", "add the PopupManager"),
              std::string("[Assert] ") + c.shown + ":42: popups: add the PopupManager")
        << c.file;
  }
}

TEST(AssertCheck, AHoldingConditionSaysNothing) {
  AssertCapture capture;
  Log::Capture log;
  int evaluated = 0;
  // The increment makes evaluation countable: 1 means the macro ran its condition once, neither
  // skipping nor repeating it.
  HEXAYA_ASSERT(++evaluated == 1, "never shown");
  EXPECT_EQ(evaluated, 1);
  EXPECT_TRUE(capture.messages().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST(AssertCheck, ACaptureKeepsEveryFailureAndTheLogShowsIt) {
  AssertCapture capture;
  Log::Capture log;
  for (int i = 0; i < 2; ++i) HEXAYA_ASSERT(i < 0, "make i negative");
  // Both i = 0 and i = 1 fail at the same line, and both are kept. A fatal check, since
  // messages()[0] is read next.
  ASSERT_EQ(capture.messages().size(), 2u);
  const std::string& m = capture.messages()[0];
  EXPECT_EQ(m.rfind("[Assert] tests/engine/check_test.cpp:", 0), 0u) << m;
  EXPECT_NE(m.find(": i < 0: make i negative"), std::string::npos) << m;
  EXPECT_TRUE(log.Contains(m));
}

TEST(AssertCheck, AnEmptyRefUsedAsLiveFires) {
  struct Target : engine::Object {
    int value = 7;
  };
  AssertCapture capture;
  auto target = std::make_unique<Target>();
  engine::Ref<Target> ref(target.get());
  EXPECT_EQ(ref->value, 7);
  EXPECT_TRUE(capture.messages().empty());
  target.reset();
  // Called by hand because ref->value would go on to dereference the null pointer returned after
  // the report.
  const bool empty = ref.operator->() == nullptr;
  EXPECT_TRUE(empty);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].find("the Ref's object is gone"), std::string::npos);
}

#ifdef NDEBUG
TEST(AssertCheck, ReleaseLogsEachMessageOnceAndGoesOn) {
  Log::Capture log;
  // Fails for i = 0, 1 and 2 at one place, yet one line is expected.
  for (int i = 0; i < 3; ++i) HEXAYA_ASSERT(i < 0, "the release check logs this once");
  int shown = 0;
  for (const std::string& line : log.lines())
    if (line.find("the release check logs this once") != std::string::npos) ++shown;
  EXPECT_EQ(shown, 1);
}
#else
TEST(AssertCheckDeathTest, DebugAbortsWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is a regular expression, so the brackets and the plus are escaped.
  EXPECT_DEATH(HEXAYA_ASSERT(1 + 1 == 3, "fix the sum"),
               "\\[Assert\\] tests/engine/check_test.cpp:[0-9]+: 1 \\+ 1 == 3: fix the sum");
}
#endif

}  // namespace
