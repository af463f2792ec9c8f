// Stills of the store screens and the pages of the built game, drawn offscreen at 540 x 960:
// the market on the desktop and in the test store, the shop, the help pages and about the
// maker. A few pixels are checked; with HEXAYA_SCREENSHOT_DIR set, each picture is written there.
#include <cstdlib>
#include <filesystem>

#include "app/store_scene.h"
#include "common/contrast_check.h"
#include "common/pointer.h"
#include "engine/platform/offscreen.h"
#include "engine/resources.h"
#include "game_run_fixture.h"
#include "screens/AboutScreen.h"
#include "screens/HelpScreen.h"
#include "store/MarketScreenObj.h"
#include "store/SandboxPurchaseService.h"
#include "store/ShopManager.h"
#include "store/StoreLook.h"
#include "ui/look.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

using engine::Color;
using engine::Vec2;

struct Still {
  engine::Bitmap pixels;
  engine::CanvasMapping mapping;
  Color At(Vec2 canvasPoint) const {
    const Vec2 p = mapping.ToPixel(canvasPoint);
    const uint8_t* c = pixels.At(int(p.x), int(p.y));
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
  }
};

bool Near(Color a, Color b, float tolerance = 0.06f) {
  auto close = [&](float x, float y) { return x - y < tolerance && y - x < tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// A point inside o, `inset` canvas units from its left edge, at its middle height.
Vec2 LeftEnd(const engine::SceneObject& o, float inset = 30) {
  const Vec2 c = Centre(o);
  return {c.x - o.Size().x * o.rect.localScale.x / 2 + inset, c.y};
}

class StoreStillsTest : public GameRunTest {
 protected:
  void Begin(bool testStore) {
    run = StartWithStore(testStore ? ::store::SandboxServiceFactory(
                                         ::store::LoadSandboxCatalog(engine::Resources::Default()))
                                   : ::store::PurchaseServiceFactory{});
    run->ToMenu();
  }
  void Open(const std::string& screen) {
    run->session.objects().screens->Show(screen);
    run->driver->Frames(30);
  }
  // Draws a still; the contrast is checked under `checked` (the screen in front when null,
  // with any popup over it).
  Still Draw(const std::string& name, engine::SceneObject* checked = nullptr, int frames = 20) {
    Still still;
    engine::OffscreenCanvas canvas(540, 960);
    EXPECT_TRUE(canvas.ok());
    if (!canvas.ok()) return still;
    run->scene->screenSize = {540, 960};
    for (int i = 0; i < frames; ++i) run->scene->Frame(1.0f / 60, &canvas.renderer());
    still.mapping = canvas.renderer().mapping();
    if (const char* shots = std::getenv("HEXAYA_SCREENSHOT_DIR"))
      canvas.SavePng((std::filesystem::path(shots) / (name + ".png")).string());
    still.pixels = canvas.ReadPixels();
    // Every text and icon of the screen in front (and a popup over it) reads against its
    // background.
    contrast::Checker checker(still.pixels, still.mapping);
    contrast::Report report;
    if (checked) {
      checker.Check(*checked, report);
    } else {
      checker.Check(run->session.objects().screens->currentScreen->gameObject(), report);
      for (auto& info : run->session.objects().popups->popupInfos)
        if (info.popup && info.popup->isShowing) checker.Check(info.popup->gameObject(), report);
    }
    EXPECT_FALSE(report.checked.empty()) << name;
    EXPECT_TRUE(report.failures().empty()) << name << ":\n" << report.Describe();
    return still;
  }
  ::store::MarketScreenObj& Market() { return *run->session.store()->market(); }
  ::store::ShopManager& Shop() { return *run->session.store()->shop(); }
  ::store::MarketItem& CurrentCard() {
    for (auto& c : Market().marketItems)
      if (c && c->index == Market().currentProdPos) return *c;
    ADD_FAILURE() << "no current card";
    return *Market().marketItems.front();
  }

  std::unique_ptr<GameRun> run;
};

const Color kCard = Color::Hex(ScreenObjFrameWork::look::kCard);
const Color kAccent = Color::Hex(ScreenObjFrameWork::look::kAccent);
const Color kBackground = Color::Hex(ScreenObjFrameWork::look::kBackground);
const Color kOrange = Color::Hex(::store::look::kTestStore);

TEST_F(StoreStillsTest, TheMarketOnTheDesktop) {
  Begin(false);
  Open("market");
  const Still s = Draw("store_market_desktop");
  ::store::MarketItem& card = CurrentCard();
  EXPECT_TRUE(Near(s.At(LeftEnd(*card.card.get(), 14)), kCard)) << "the current card, full tone";
  EXPECT_TRUE(Near(s.At(LeftEnd(*card.notAvailable->parent(), 20)), kAccent)) << "its price pill";
  EXPECT_TRUE(Near(s.At(LeftEnd(*Market().testStoreBadge.get(), 10)), kBackground))
      << "no test store badge";
  // The note's line is drawn in cream over the green.
  const Vec2 note = Centre(*Market().unavailableNote.get());
  int cream = 0;
  for (float x = -400; x <= 400; x += 4)
    cream +=
        Near(s.At({x, note.y + 20}), kCard, 0.15f) || Near(s.At({x, note.y - 20}), kCard, 0.15f);
  EXPECT_GT(cream, 5) << "the no-store note";
  // The shop's packs read "not available" as plainly.
  Open("shop");
  const Still shop = Draw("store_shop_desktop");
  ASSERT_EQ(Shop().Offers().size(), 3u);
  EXPECT_TRUE(Shop().Offers()[0]->notAvailable->activeInHierarchy());
}

TEST_F(StoreStillsTest, TheMarketInTheTestStore) {
  Begin(true);
  Open("market");
  const Still s = Draw("store_market_sandbox");
  EXPECT_TRUE(Near(s.At(LeftEnd(*Market().testStoreBadge.get(), 10)), kOrange));
  ::store::MarketItem& card = CurrentCard();
  EXPECT_TRUE(Near(s.At(LeftEnd(*card.price->gameObject().parent(), 20)), kAccent));
  // The neighbour on the left is smaller and dimmed against the green.
  for (auto& other : Market().marketItems)
    if (other && other->index == 1) {
      const Vec2 right =
          Centre(*other->card.get()) + Vec2{other->card->Size().x * 0.85f / 2 - 14, 0};
      EXPECT_FALSE(Near(s.At(right), kCard)) << "dimmed";
      EXPECT_FALSE(Near(s.At(right), kBackground)) << "but there";
    }
}

TEST_F(StoreStillsTest, TheShopAndItsConfirmation) {
  Begin(true);
  Open("shop");
  const Still s = Draw("store_shop");
  const std::vector<::store::OfferItem*> offers = Shop().Offers();
  ASSERT_EQ(offers.size(), 3u);
  for (::store::OfferItem* offer : offers) {
    EXPECT_TRUE(Near(s.At(LeftEnd(offer->gameObject(), 8)), kCard));
    EXPECT_TRUE(Near(s.At(LeftEnd(*offer->priceText->gameObject().parent(), 14)), kAccent));
  }
  EXPECT_TRUE(Near(s.At(LeftEnd(*Shop().testStoreBadge.get(), 10)), kOrange));
  run->driver->Tap(offers[0]->gameObject());
  const Still c = Draw("store_shop_confirm", Shop().confirmMessage->FindChild("card"));
  const engine::SceneObject* card = Shop().confirmMessage->FindChild("card");
  EXPECT_TRUE(Near(c.At(LeftEnd(*card, 10)), kCard));
  EXPECT_FALSE(Near(c.At(LeftEnd(offers[2]->gameObject(), 8)), kCard)) << "dimmed behind";
}

TEST_F(StoreStillsTest, TheHelpPages) {
  Begin(false);
  Open("help");
  auto* help =
      static_cast<screens::HelpScreen*>(run->session.objects().screens->GetScreenById("help"));
  for (int page = 0; page < int(help->screens.size()); ++page) {
    SCOPED_TRACE(page);
    help->ShowScreen(page);
    const Still s = Draw("store_help_" + std::to_string(page + 1));
    engine::SceneObject* pageObject = help->screens[size_t(page)].get();
    EXPECT_TRUE(Near(s.At(LeftEnd(*pageObject->FindChild("card"), 10)), kCard));
    EXPECT_TRUE(
        Near(s.At(Centre(help->progressPoints[size_t(page)]->gameObject())), help->dotCurrent))
        << "the page's dot";
  }
  // The helps page draws the four help tiles in their orange.
  help->ShowScreen(1);
  const Still s = Draw("store_help_2");
  engine::SceneObject* tile = help->screens[1]->Find("picture/help0");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(Near(s.At(Centre(*tile) + Vec2{0, 90}), Color::Hex(0xe8a33c)));
}

TEST_F(StoreStillsTest, AboutTheMaker) {
  Begin(false);
  Open("dorerUvazar");
  const Still s = Draw("store_about_maker");
  auto* about = static_cast<screens::AboutScreen*>(
      run->session.objects().screens->GetScreenById("dorerUvazar"));
  const std::vector<screens::AboutCell*> cells = about->Cells();
  ASSERT_EQ(cells.size(), 4u);
  for (screens::AboutCell* cell : cells) {
    EXPECT_TRUE(Near(s.At(LeftEnd(cell->gameObject(), 8)), kCard));
    // Its picture: the dark or light green tile behind the drawing.
    const Color tile = s.At(LeftEnd(cell->img->gameObject(), 12));
    EXPECT_TRUE(Near(tile, kBackground) || Near(tile, kAccent)) << cell->storeLink;
  }
  EXPECT_NE(about->textImage->sprite, nullptr);
}

}  // namespace
}  // namespace app_test
