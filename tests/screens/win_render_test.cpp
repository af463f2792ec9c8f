// The win popup as drawn over the game: the dimmed game around a cream card, the crescent in
// gold, and at the end of the count only the new total over the pale row.
#include <gtest/gtest.h>

#include "ui/look.h"
#include "win_fixture.h"
#include "win_menu_shot.h"

namespace win_test {
namespace {

using engine::Color;
using win_menu_shot::Near;

class WinRender : public WinFixture {
 protected:
  // A stand-in of the game screen under the popup: the green screen, a verse panel and a board
  // of cream hexagons.
  void BuildGameBehind() {
    engine::SceneObject* back = scene.CreateObject("gameBehind");
    back->rect.Stretch();
    back->SetSiblingIndex(0);
    ScreenObjFrameWork::look::AddShape(back, ScreenObjFrameWork::look::kBackground,
                                       engine::Image::Shape::Rectangle, 0);
    engine::SceneObject* verse =
        ScreenObjFrameWork::look::AddObject(back, "verse", {980, 420}, {0, 570});
    ScreenObjFrameWork::look::AddShape(verse, ScreenObjFrameWork::look::kCard);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col) {
        const engine::Vec2 at{(float(col) - 2) * 170 + (row % 2 ? 85 : 0),
                              -505 + (float(row) - 2) * 150};
        engine::SceneObject* cell =
            ScreenObjFrameWork::look::AddObject(back, "cell", {170, 170}, at);
        ScreenObjFrameWork::look::AddShape(cell, ScreenObjFrameWork::look::kCard,
                                           engine::Image::Shape::HexagonPointy);
      }
  }
};

TEST_F(WinRender, TheCardShowsOverTheDimmedGameAndEndsOnTheNewTotal) {
  BuildGameBehind();
  PlayLevel("001002");
  ShowWin();
  win_menu_shot::Shot shot = win_menu_shot::Render(scene, "win", 200);
  ASSERT_GT(shot.pixels.width, 0);
  ASSERT_FALSE(popup->animating());

  // Outside the card the game shows darkened: much darker than its own green.
  const Color corner = shot.At({-520, -930});
  EXPECT_LT(corner.g, Color::Hex(ScreenObjFrameWork::look::kBackground).g * 0.65f);
  // The card itself, near its lower edge.
  const engine::SceneObject* card = popup->gameObject().FindChild("card");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(Near(shot.At(Centre(*card) + engine::Vec2{0, -560}),
                   Color::Hex(ScreenObjFrameWork::look::kCard)));
  // The crescent's thick side in its darker gold, which stands out 3:1 on the pale card.
  const engine::SceneObject* icon = card->Find("normalWinObj/hilalsRow/hilalIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(Near(shot.At(Centre(*icon) + engine::Vec2{-55, 0}), Color::Hex(0x8f6410)));
  // "+20" has gone: the row's pale face where it stood.
  const engine::SceneObject* plusHolder = card->Find("normalWinObj/hilalsRow/plusHolder");
  ASSERT_NE(plusHolder, nullptr);
  EXPECT_TRUE(Near(shot.At(Centre(*plusHolder)), Color::Hex(ScreenObjFrameWork::look::kPale)));
}

TEST_F(WinRender, MidwayTheOldCountAndThePlusShow) {
  BuildGameBehind();
  PlayLevel("001002");
  ShowWin();
  win_menu_shot::Shot shot = win_menu_shot::Render(scene, "win_counting", 60);
  ASSERT_GT(shot.pixels.width, 0);
  ASSERT_TRUE(popup->animating());
  EXPECT_FLOAT_EQ(Alpha(popup->totalHilals), 0);
  // "+20" is drawn: its box is not bare row.
  const engine::SceneObject* plusHolder =
      popup->gameObject().Find("card/normalWinObj/hilalsRow/plusHolder");
  ASSERT_NE(plusHolder, nullptr);
  int inked = 0;
  for (float dx = -60; dx <= 60; dx += 4)
    inked += !Near(shot.At(Centre(*plusHolder) + engine::Vec2{dx, 0}),
                   Color::Hex(ScreenObjFrameWork::look::kPale));
  EXPECT_GT(inked, 3);
}

TEST_F(WinRender, TheDailyPanelDrawsTheCollectButtonAlone) {
  BuildGameBehind();
  PlayLevel("001002");
  game.daily = true;
  ShowWin();
  win_menu_shot::Shot shot = win_menu_shot::Render(scene, "win_daily", 60);
  ASSERT_GT(shot.pixels.width, 0);
  EXPECT_TRUE(Near(shot.At(Centre(popup->btn_noTks->gameObject()) + engine::Vec2{-290, 0}),
                   Color::Hex(ScreenObjFrameWork::look::kAccent)));
  EXPECT_FALSE(popup->btn_x2Reward->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace win_test
