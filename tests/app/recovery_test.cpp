// A save that cannot be read: it is kept aside, the game goes on from the last good copy and
// tells the player once.
#include <fstream>

#include "game_run_fixture.h"
#include "screens/MenuScreenObj.h"

namespace app_test {
namespace {

class RecoveryTest : public GameRunTest {
 protected:
  // Two starts: one level won in the first; the second reads the save well, which makes it
  // the last good copy.
  void SetUp() override {
    GameRunTest::SetUp();
    {
      auto run = Start();
      run->ToMenu();
      ASSERT_TRUE(run->driver->PressPlay());
      ASSERT_TRUE(run->driver->PlayLevel().won);
      hilals = run->session.GetDataInGame().hilals;
      position = run->Position();
    }
    auto run = Start();
    run->ToMenu();
    ASSERT_EQ(run->session.GetDataInGame().hilals, hilals);
  }

  void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

  int BrokenFilesKept() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      n += e.path().filename().string().rfind("prefs.json.broken", 0) == 0;
    return n;
  }

  int32_t hilals = 0;
  std::string position;
};

TEST_F(RecoveryTest, ABrokenStoreFileIsKeptAsideAndTheLastGoodCopyTakesOver) {
  Write(dir / "prefs.json", "{\"Data\": \"{\\\"hilals\\\": 1");  // cut off mid-write
  {
    auto run = Start();
    ASSERT_TRUE(run->driver->WaitForStart());
    run->driver->Frames(2);
    EXPECT_TRUE(run->driver->PopupShowing(hexaya::kNoticePopup));
    ASSERT_TRUE(run->session.recoveryNoticeShown());
    EXPECT_FALSE(run->session.recoveryNoticeShown()->empty());
    EXPECT_EQ(BrokenFilesKept(), 1);
    EXPECT_EQ(run->session.GetDataInGame().hilals, hilals);
    EXPECT_TRUE(run->session.GetDataInGame().onboardingPassed);
    EXPECT_EQ(run->Position(), position);
    ASSERT_TRUE(run->driver->ReachMenu());  // the notice is closed by its button
    EXPECT_FALSE(run->driver->PopupShowing(hexaya::kNoticePopup));
  }
  // Said once: the next start is an ordinary one.
  auto run = Start();
  ASSERT_TRUE(run->driver->WaitForStart());
  run->driver->Frames(2);
  EXPECT_FALSE(run->session.recoveryNoticeShown());
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kNoticePopup));
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kMenuScreen);
  EXPECT_EQ(run->session.GetDataInGame().hilals, hilals);
}

// The store file gone but the last good copy there: a lost save, not a first start. The player
// is told, and the next start does not take a new record for a good one.
TEST_F(RecoveryTest, AMissingStoreFileIsALostSaveNotAFirstStart) {
  std::filesystem::remove(dir / "prefs.json");
  {
    auto run = Start();
    ASSERT_TRUE(run->driver->WaitForStart());
    run->driver->Frames(2);
    EXPECT_TRUE(run->driver->PopupShowing(hexaya::kNoticePopup));
    EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kMenuScreen) << "no onboarding";
    EXPECT_EQ(run->session.GetDataInGame().hilals, hilals);
    EXPECT_EQ(run->Position(), position);
  }
  auto run = Start();
  run->ToMenu();
  EXPECT_EQ(run->session.GetDataInGame().hilals, hilals);
  EXPECT_TRUE(run->session.messagesTold().empty());
}

TEST_F(RecoveryTest, AnUnreadableRecordIsKeptBesideTheStore) {
  {
    engine::KeyValueStore store(dir / "prefs.json");
    store.SetString("Data", "{\"hilals\": \"many\", ");
    ASSERT_TRUE(store.Save());
  }
  auto run = Start();
  ASSERT_TRUE(run->driver->WaitForStart());
  run->driver->Frames(2);
  EXPECT_TRUE(run->driver->PopupShowing(hexaya::kNoticePopup));
  EXPECT_EQ(run->session.GetDataInGame().hilals, hilals);
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.json.Data.unreadable-", 0) == 0) {
      std::ifstream in(e.path(), std::ios::binary);
      kept += std::string(std::istreambuf_iterator<char>(in), {}) == "{\"hilals\": \"many\", ";
    }
  EXPECT_EQ(kept, 1);
  EXPECT_FALSE(engine::KeyValueStore(dir / "prefs.json").GetString("Data").empty());
}

}  // namespace
}  // namespace app_test
