// The desktop share sheet: what lands on the clipboard, and what it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/share.h"

namespace {

// The request is filled in the order text, link, subject, while the expected result puts the
// subject first.
struct TextCase {
  engine::ShareRequest request;
  const char* expected;
};

class ClipboardTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ClipboardTextTest, SubjectTextAndLinkOnTheirOwnLines) {
  EXPECT_EQ(engine::ClipboardTextFor(GetParam().request), GetParam().expected);
}

// A blank line sets the subject off only from a text that follows it. Before the link there is a
// single line break, whether text or subject comes first, and an absent part leaves no break
// behind.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipboardTextTest,
    ::testing::Values(TextCase{{"Try it:", "https://h.example", "Hexaya"},
                               "Hexaya\n\nTry it:\nhttps://h.example"},
                      TextCase{{"Try it:", "", "Hexaya"}, "Hexaya\n\nTry it:"},
                      TextCase{{"Try it:", "https://h.example", ""}, "Try it:\nhttps://h.example"},
                      TextCase{{"", "https://h.example", "Hexaya"}, "Hexaya\nhttps://h.example"},
                      TextCase{{"token-123", "", ""}, "token-123"}, TextCase{{"", "", ""}, ""}));

TEST(ClipboardShareSheet, CopiesTheContentAndReportsTheClipboard) {
  engine::MemoryClipboard clipboard;
  engine::ClipboardShareSheet sheet(clipboard.writer());
  std::vector<engine::ShareResult> results;
  // The callback runs before Share returns, so the results can be checked straight away. The
  // Arabic text shows that UTF-8 reaches the clipboard unchanged.
  sheet.Share({"اقرأ الآيات", "https://h.example/s", "هكسايا"},
              [&](const engine::ShareResult& r) { results.push_back(r); });
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].success);
  EXPECT_EQ(results[0].chosenApp, "clipboard");
  EXPECT_TRUE(results[0].error.empty());
  ASSERT_EQ(clipboard.copies().size(), 1u);
  EXPECT_EQ(clipboard.text(), "هكسايا\n\nاقرأ الآيات\nhttps://h.example/s");
}

TEST(ClipboardShareSheet, AClipboardThatRefusesIsReportedWithItsReason) {
  engine::MemoryClipboard clipboard;
  clipboard.FailWith("clipboard busy");
  engine::ClipboardShareSheet sheet(clipboard.writer());
  engine::ShareResult result;
  sheet.Share({"text", "", ""}, [&](const engine::ShareResult& r) { result = r; });
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.chosenApp.empty());
  EXPECT_EQ(result.error, "clipboard busy");
  EXPECT_TRUE(clipboard.copies().empty());

  clipboard.FailWith("");
  // The same sheet shares again once the clipboard accepts, so an earlier refusal leaves nothing
  // behind in it.
  sheet.Share({"text", "", ""}, [&](const engine::ShareResult& r) { result = r; });
  EXPECT_TRUE(result.success);
}

TEST(ClipboardShareSheet, NothingToShareIsAFailureAndTouchesNoClipboard) {
  engine::MemoryClipboard clipboard;
  engine::ClipboardShareSheet sheet(clipboard.writer());
  engine::ShareResult result;
  // Set to true beforehand, so the check for false also proves that the callback was called. A
  // sheet that stayed silent would fail here.
  result.success = true;
  sheet.Share({}, [&](const engine::ShareResult& r) { result = r; });
  EXPECT_FALSE(result.success);
  EXPECT_FALSE(result.error.empty());
  EXPECT_TRUE(clipboard.copies().empty());
}

TEST(ClipboardShareSheet, TheSystemClipboardWithoutAWindowFailsCleanly) {
  engine::ClipboardShareSheet sheet;  // SDL's clipboard; no video subsystem in tests
  engine::ShareResult result;
  // Preset for the same reason: the failure has to come from the callback, not from a default
  // value.
  result.success = true;
  sheet.Share({"text", "", ""}, [&](const engine::ShareResult& r) { result = r; });
  EXPECT_FALSE(result.success);
  EXPECT_FALSE(result.error.empty());
}

TEST(MemoryClipboard, ItsWriterOutlivesTheClipboardObject) {
  // The writer is all that a share sheet is given, so a sheet may outlive the clipboard it was
  // made from. The writer must therefore not depend on that object still existing.
  engine::ClipboardWriter writer;
  {
    engine::MemoryClipboard clipboard;
    writer = clipboard.writer();
  }
  std::string error;
  EXPECT_TRUE(writer("still fine", &error));
}

}  // namespace
