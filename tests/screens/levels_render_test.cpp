// The levels screen as drawn: sura rows with their progress bars, then a page of ayat with the
// page shown marked.
#include <gtest/gtest.h>

#include "screens_fixture.h"
#include "ui/look.h"

namespace screens_test {
namespace {

using engine::Color;
using engine::Vec2;

class LevelsRender : public ScreensFixture {};

TEST_F(LevelsRender, SuraRowsShowTheirProgressAndAPageShowsItsAyat) {
  index.quranIndexList[0].finishedAyat = 7;  // all of sura 1
  index.quranIndexList[1].finishedAyat = 0;
  Open("levels");
  engine::Bitmap px = Render("levels_suras");
  ASSERT_GT(px.width, 0);

  // Gives a point at mid-height of a row's bar, measured in from its right edge. The bar is taken
  // as the parent of progressFill, so the point stays put however wide the fill is.
  auto barPoint = [&](int row, float fromRight) {
    auto* item = levels->suraListPanel->theList->GetRowItem(row)
                     ->gameObject()
                     .GetComponent<screens::PackItem>();
    const engine::SceneObject& bar = *item->progressFill->parent();
    Vec2 c = Centre(bar);
    return Vec2{c.x + bar.Size().x / 2 - fromRight, c.y};
  };
  const Color accent = Color::Hex(ScreenObjFrameWork::look::kAccent),
              pale = Color::Hex(ScreenObjFrameWork::look::kPale);
  EXPECT_TRUE(Near(PixelAt(px, barPoint(0, 20)), accent));
  EXPECT_TRUE(Near(PixelAt(px, barPoint(0, 500)), accent));  // full
  // The fill grows from the right, so 20 in from that edge would be the first part to turn accent.
  EXPECT_TRUE(Near(PixelAt(px, barPoint(1, 20)), pale));     // nothing finished
  auto* firstRow = &levels->suraListPanel->theList->GetRowItem(0)->gameObject();
  EXPECT_TRUE(Near(PixelAt(px, Centre(*firstRow) + Vec2{0, -62}),
                   Color::Hex(ScreenObjFrameWork::look::kCard)));

  levels->SelectSura(index.quranIndexList[1]);
  // The earlier picture still holds the sura list, so the screen is drawn again after the switch.
  px = Render("levels_ayat");
  std::vector<screens::LevelPager*> pagers = levels->Pagers();
  ASSERT_EQ(pagers.size(), 6u);
  // A point 8 units above the button's bottom edge, clear of the label in the middle.
  auto pagerEdge = [&](screens::LevelPager* p) {
    return Centre(p->gameObject()) + Vec2{0, -p->gameObject().Size().y / 2 + 8};
  };
  EXPECT_TRUE(Near(PixelAt(px, pagerEdge(pagers[0])), accent));
  EXPECT_TRUE(Near(PixelAt(px, pagerEdge(pagers[1])), pale));
  // Pages run right to left: the first one stands furthest right.
  EXPECT_GT(Centre(pagers[0]->gameObject()).x, Centre(pagers[1]->gameObject()).x);
  engine::SceneObject* first = levels->AyaButtons().front();
  // Sampled 60 left of the centre, beside the number and not on it.
  EXPECT_TRUE(Near(PixelAt(px, Centre(*first) + Vec2{-60, 0}), Color::White()));
}

}  // namespace
}  // namespace screens_test
