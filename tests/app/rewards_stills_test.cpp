// Stills of the rewards in the real game, drawn offscreen at 540 x 960 and checked where their
// parts must show: the menu with the gold balance and the daily button, the gift popup closed
// and open, the achievements screen with both gauges. With HEXAYA_SCREENSHOT_DIR set each
// still is also written there as a PNG.
#include <cmath>
#include <cstdlib>

#include "common/pointer.h"
#include "engine/platform/offscreen.h"
#include "rewards_fixture.h"
#include "ui/look.h"

namespace app_test {
namespace {

struct Still {
  engine::Bitmap pixels;
  engine::CanvasMapping mapping;
  engine::Color At(engine::Vec2 canvas) const {
    const engine::Vec2 p = mapping.ToPixel(canvas);
    const uint8_t* c = pixels.At(int(p.x), int(p.y));
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
  }
};

Still Draw(GameRun& run, const std::string& name, int frames = 20) {
  Still still;
  engine::OffscreenCanvas canvas(540, 960);
  EXPECT_TRUE(canvas.ok());
  if (!canvas.ok()) return still;
  run.scene->screenSize = {540, 960};
  for (int i = 0; i < frames; ++i) run.scene->Frame(0.05f, &canvas.renderer());
  still.mapping = canvas.renderer().mapping();
  if (const char* dir = std::getenv("HEXAYA_SCREENSHOT_DIR"))
    canvas.SavePng((std::filesystem::path(dir) / (name + ".png")).string());
  still.pixels = canvas.ReadPixels();
  return still;
}

bool Near(engine::Color a, unsigned hex, float tolerance = 0.08f) {
  const engine::Color b = engine::Color::Hex(hex);
  auto close = [&](float x, float y) { return x - y < tolerance && y - x < tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

constexpr unsigned kCoinFace = 0xffc93c;

TEST_F(RewardsTest, StillsOfTheMenuAndTheGift) {
  {
    auto run = StartOn(kDay);
    run->ToMenu();
  }
  auto run = StartOn(player::NextDay(kDay));
  ToMenuKeepingTheGift(*run);
  ASSERT_TRUE(GiftShowing(*run));
  screens::DailyGiftPopup& gift = Gift(*run);
  const Still closed = Draw(*run, "rewards_gift_closed");
  // The box's body beside its ribbon.
  const engine::Vec2 body = Centre(*gift.giftContainer->FindChild("body")) + engine::Vec2{100, 0};
  EXPECT_TRUE(Near(closed.At(body), 0x2e7d5b));

  OpenGift(*run);
  const Still open = Draw(*run, "rewards_gift_open");
  EXPECT_TRUE(Near(open.At(Centre(*gift.giftInfor->FindChild("coin"))), kCoinFace));
  EXPECT_TRUE(Near(open.At(Centre(gift.btn_noTks->gameObject()) + engine::Vec2{-200, 0}),
                   ScreenObjFrameWork::look::kAccent));
  // The box is gone.
  EXPECT_FALSE(Near(open.At(body), 0x2e7d5b));

  CollectGift(*run);
  screens::MenuScreenObj* menu = run->session.objects().menu;
  const Still shown = Draw(*run, "rewards_menu");
  EXPECT_TRUE(Near(
      shown.At(Centre(*menu->goldBalance->gameObject().FindChild("coin")) + engine::Vec2{0, -4}),
      kCoinFace));
  const engine::Color daily =
      shown.At(Centre(menu->dailyButton->gameObject()) + engine::Vec2{150, 54});
  EXPECT_TRUE(Near(daily, ScreenObjFrameWork::look::kGold))
      << daily.r << " " << daily.g << " " << daily.b;
  EXPECT_TRUE(menu->dailyRewardMark->activeInHierarchy());
  EXPECT_EQ(menu->goldBalance->goldText->text, std::to_string(Gold(*run)));
}

TEST_F(RewardsTest, StillOfTheAchievementsScreenWithBothGauges) {
  auto run = StartOn(kDay);
  run->ToMenu();
  // A reader well on the way: sura 2 and the last 37 suras read, some of them twice.
  player::SqliteHelper& db = run->session.database();
  for (int aya = 1; aya <= 286; ++aya) db.addAyaProgress(2, aya);
  for (int sura = 78; sura <= 114; ++sura)
    for (int aya = 1; aya <= run->session.index().Sura(sura)->ayat_count; ++aya) {
      db.addAyaProgress(sura, aya);
      if (aya % 3 == 0) db.addAyaProgress(sura, aya);
    }
  run->session.GetDataInGame().totalUsingSeconds = 5400 * 7;
  run->session.ShowScreen(screens::AchievementScreenObj::kScreenId);
  const Still still = Draw(*run, "rewards_achievements", 40);
  screens::AchievementScreenObj& screen = *Rewards(*run).objects().achievements;
  EXPECT_EQ(screen.InfoDoneAyatCount->value->text, "850");
  EXPECT_EQ(screen.InfoCompletedSuraCount->value->text, "38");
  EXPECT_EQ(screen.InfoTotalUsingHours->value->text, "10.5");
  // Each gauge shows its fill just clockwise of its top and its bare ring further round.
  for (auto* gauge : {screen.InfoDoneAyatCount.get(), screen.InfoCompletedSuraCount.get()}) {
    SCOPED_TRACE(gauge->gameObject().name());
    const engine::SceneObject& ring = gauge->circleFillImage->gameObject();
    const engine::Vec2 c = Centre(ring);
    const float r = ring.Size().x * 0.46f * gauge->gameObject().rect.localScale.x;
    const float start = 3.14159265f / 2 - 0.15f;  // a little past the top
    EXPECT_TRUE(Near(still.At(c + engine::Vec2{std::cos(start), std::sin(start)} * r),
                     gauge == screen.InfoDoneAyatCount.get() ? 0xf2c14e : 0x7fc8a9));
    EXPECT_TRUE(Near(still.At(c + engine::Vec2{0, -r}), 0x2e6a5e));
  }
}

TEST_F(RewardsTest, StillOfTheDailyWinPanelOverTheGameHeader) {
  auto run = StartOn(kDay);
  run->ToMenu();
  ASSERT_TRUE(PressDaily(*run));
  const Still playing = Draw(*run, "rewards_daily_game", 10);
  const hexaya::RewardsObjects& o = Rewards(*run).objects();
  EXPECT_TRUE(
      Near(playing.At(Centre(*o.gameGold->gameObject().FindChild("coin")) + engine::Vec2{0, -3}),
           kCoinFace));
  ASSERT_TRUE(run->driver->PlayLevel().won);
  screens::WinPopup* win = run->session.objects().win;
  const Still panel = Draw(*run, "rewards_daily_win", 30);
  EXPECT_TRUE(
      Near(panel.At(Centre(*win->dailyRewardAmount->FindChild("coin")) + engine::Vec2{0, -10}),
           kCoinFace));
  EXPECT_TRUE(Near(panel.At(Centre(win->btn_noTks->gameObject()) + engine::Vec2{-260, 0}),
                   ScreenObjFrameWork::look::kAccent));
}

}  // namespace
}  // namespace app_test
