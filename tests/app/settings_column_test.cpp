// The settings column of the built game: it folds away over every screen it opens and when a
// level starts, so nothing of it lies over the screen the player went to; and the game's links
// while it has no store page.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/rtl_text.h"
#include "engine/share.h"
#include "game_run_fixture.h"
#include "screens/LevelsScreenItems.h"
#include "screens/LevelsScreenObj.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "screens/UpdateMessage.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

// An upright box in canvas coordinates, with min not above max on either axis; Overlap relies on
// that order.
struct CanvasBox {
  engine::Vec2 min, max;
};

// Maps two opposite corners and sorts them per axis, so a mirrored object still gives a proper
// box: corners (100, 50) and (20, 90) become min (20, 50) and max (100, 90). The box is exact as
// long as the object's edges stay parallel to the axes.
CanvasBox BoxOf(const engine::SceneObject& o) {
  const engine::Vec2 a = o.LocalToCanvas().Apply(o.LocalMin());
  const engine::Vec2 b = o.LocalToCanvas().Apply(o.LocalMin() + o.Size());
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The comparisons are strict, so boxes that only touch do not overlap: 0 to 10 and 10 to 20 fail
// on 10 < 10.
bool Overlap(const CanvasBox& a, const CanvasBox& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class SettingsColumnTest : public GameRunTest {
 protected:
  // Each test begins at the menu. A failed ASSERT here keeps the test body from running, so the
  // tests can use popup and the first container without checking again.
  void SetUp() override {
    GameRunTest::SetUp();
    run = Start();
    run->ToMenu();
    popup = run->session.objects().settings;
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->buttonsSettingContainer.empty());
  }

  engine::SceneObject* Container() const { return popup->buttonsSettingContainer[0].get(); }
  // Callers dereference the result directly, so the name has to be that of an existing child.
  engine::SceneObject* ColumnButton(const char* name) const { return Container()->FindChild(name); }
  // The gear, then time for the column to fold out.
  void OpenColumn() {
    run->driver->Tap(*popup->settingIcons[0]->parent());
    run->driver->Frames(10);
    ASSERT_TRUE(popup->isOpenSetting);
    ASSERT_FLOAT_EQ(Container()->rect.anchoredPosition.y, popup->positionShow);
  }
  // Checks the flag and the place separately, because the flag alone does not show that the
  // movement has ended. Frames for the folding must have run before the call.
  void ExpectClosed() {
    EXPECT_FALSE(popup->isOpenSetting);
    EXPECT_FLOAT_EQ(Container()->rect.anchoredPosition.y, popup->positionHide);
  }

  std::unique_ptr<GameRun> run;
  screens::SettingPopup* popup = nullptr;
};

TEST_F(SettingsColumnTest, EveryScreenItOpensShowsWithTheColumnFoldedAway) {
  // The button and the screen need not share a name: "chapter" opens "levels".
  for (const auto& [button, screen] : std::vector<std::pair<const char*, const char*>>{
           {"chapter", "levels"}, {"settings", "settings"}, {"help", "help"}, {"about", "about"}}) {
    SCOPED_TRACE(button);
    OpenColumn();
    // Taken while the column is open, since folding moves the button away from this point.
    const engine::Vec2 openHelp = hexaya::CanvasCentre(*ColumnButton("help"));
    run->driver->Tap(*ColumnButton(button));
    run->driver->Frames(10);
    EXPECT_EQ(run->driver->CurrentScreen(), screen);
    ExpectClosed();
    // Where the open column's help button was, the screen itself takes the tap now.
    if (std::string(screen) != "help") {
      // A help button still taking taps here would switch to the help screen. The help round is
      // left out because there the screen would be the same either way.
      run->driver->bot().Tap(openHelp);
      run->driver->Frames(10);
      EXPECT_EQ(run->driver->CurrentScreen(), screen);
    }
    // The next round opens the column from the menu again.
    run->session.objects().screens->Show("menu");
    run->driver->Frames(10);
  }
}

TEST_F(SettingsColumnTest, NoPartOfTheColumnLiesOverASuraRow) {
  OpenColumn();
  run->driver->Tap(*ColumnButton("chapter"));
  run->driver->Frames(20);
  ASSERT_EQ(run->driver->CurrentScreen(), "levels");
  // The cast is unchecked: it relies on the screen registered as "levels" being of this type.
  auto* levels = static_cast<screens::LevelsScreenObj*>(
      run->session.objects().screens->GetScreenById("levels"));
  std::vector<screens::PackItem*> rows;
  levels->gameObject().GetComponentsInChildren(rows);
  ASSERT_FALSE(rows.empty());
  // Everything of the column that draws: the panel, the cells, their icons and labels.
  std::vector<engine::Image*> images;
  std::vector<engine::TextBox*> texts;
  Container()->GetComponentsInChildren(images);
  Container()->GetComponentsInChildren(texts);
  std::vector<const engine::SceneObject*> parts;
  for (auto* c : images) parts.push_back(&c->gameObject());
  for (auto* c : texts) parts.push_back(&c->gameObject());
  // Guards the loops below, which would pass without testing anything if no parts were found.
  ASSERT_GT(parts.size(), 8u);
  int rowsSeen = 0;
  for (screens::PackItem* row : rows) {
    // Inactive rows are not on screen, so they are left out; rowsSeen makes sure at least four
    // were really compared.
    if (!row->gameObject().activeInHierarchy()) continue;
    ++rowsSeen;
    for (const engine::SceneObject* part : parts)
      EXPECT_FALSE(Overlap(BoxOf(*part), BoxOf(row->gameObject())))
          << part->name() << " over the row of " << (row->packData ? row->packData->sura_name : "");
  }
  EXPECT_GT(rowsSeen, 3);
}

// No frames are run between the press and ExpectClosed, so the column has to be fully folded by
// the time PressPlay returns.
TEST_F(SettingsColumnTest, StartingALevelFoldsTheColumnAway) {
  OpenColumn();
  ASSERT_TRUE(run->driver->PressPlay());
  EXPECT_EQ(run->driver->CurrentScreen(), "game");
  ExpectClosed();
}

TEST_F(SettingsColumnTest, WithNoStorePageNothingLinksToOne) {
  std::vector<std::vector<std::string>> launches;
  // The launcher is shared by the whole program and the new one refers to the local list, so the
  // previous one is kept and put back at the end.
  engine::UrlLauncher previous =
      engine::SetUrlLauncher([&](const std::vector<std::string>& argv, std::string*) {
        launches.push_back(argv);
        // Reports success, so the failure notice checked below cannot come from a launch that went
        // wrong.
        return true;
      });
  OpenColumn();
  EXPECT_FALSE(ColumnButton("rate")->activeInHierarchy());
  EXPECT_TRUE(ColumnButton("share")->activeInHierarchy());

  screens::ShareHelper* share = screens::ShareHelper::Instance(*run->scene);
  ASSERT_NE(share, nullptr);
  const engine::ShareRequest request = share->UrlShareRequest();
  EXPECT_FALSE(request.text.empty());
  EXPECT_TRUE(request.link.empty());
  // An empty link is not enough: an address could also be written into the text or the subject.
  for (const std::string& part : {request.text, request.subject}) {
    EXPECT_EQ(part.find("http"), std::string::npos) << part;
    EXPECT_EQ(part.find("www."), std::string::npos) << part;
  }

  // The update popup's button has nowhere to go: the player is told so.
  screens::UpdateMessage* update = run->session.objects().update;
  update->Setup(false);
  run->session.objects().popups->Show(screens::UpdateMessage::kPopupId);
  run->driver->Frames(20);
  run->driver->Tap(update->updateButton->gameObject());
  run->driver->Frames(2);
  // Both halves matter: nothing was launched, and the player sees the notice instead of a button
  // that does nothing.
  EXPECT_TRUE(launches.empty());
  ASSERT_TRUE(share->notice->activeSelf());
  EXPECT_EQ(share->noticeText->GetComponent<engine::ArabicShapedText>()->fixedText,
            share->linkFailedText);
  engine::SetUrlLauncher(previous);
}

}  // namespace
}  // namespace app_test
