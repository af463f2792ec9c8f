// The listen button of the win popup: a press hands the ayat of the level just won to the
// recitation player, it sits on the card clear of the other buttons, and it is drawn as a gold
// disc with a white speaker.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/pointer.h"
#include "engine/audio.h"
#include "engine/http_test_server.h"
#include "screens/SoundManager.h"
#include "ui/look.h"
#include "win_fixture.h"
#include "win_menu_shot.h"

namespace win_test {
namespace {

class WinListen : public WinFixture {
 protected:
  void SetUp() override {
    WinFixture::SetUp();
    // Ayat 4 and 5 of sura 1 are read as one level.
    index.quranIndexList[0].joinAyat = {R"({"private_ad":[4,5]})"};
    texts["quran/001/004"] = "مالك يوم الدين";
    texts["quran/001/005"] = "اياك نعبد واياك نستعين";
  }

  void Tap(const engine::SceneObject& o) {
    TapAt(scene, Centre(o), [this] { Frames(1); });
  }
  void ShowWinSettled() {
    ShowWin();
    Frames(30);
  }
  engine::SceneObject& ListenObj() { return popup->listenButton->gameObject(); }

  // The canvas rectangle of an object: min and max corners.
  struct Box {
    engine::Vec2 min, max;
  };
  static Box CanvasBox(const engine::SceneObject& o) {
    const engine::Affine m = o.LocalToCanvas();
    const engine::Vec2 a = m.Apply(o.LocalMin());
    const engine::Vec2 b = m.Apply(o.LocalMin() + o.Size());
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  }
  static bool Overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  }
  static bool Inside(const Box& inner, const Box& outer) {
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y;
  }
};

TEST_F(WinListen, APressHandsOverExactlyTheAyatOfTheLevelWon) {
  struct Case {
    const char* level;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"001002", {"001002"}},
      {"001004", {"001004", "001005"}},  // a joined group: both ayat, in reading order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PlayLevel(c.level);
    std::vector<std::vector<std::string>> asked;
    popup->onListen = [&](const std::vector<std::string>& ids) { asked.push_back(ids); };
    ShowWinSettled();
    game.log.clear();
    Tap(ListenObj());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], c.ids);
    // Listening books nothing and leaves the popup open for the next level.
    EXPECT_TRUE(game.log.empty());
    EXPECT_TRUE(popup->isShowing);
    popup->Hide(false);
    Frames(60);
  }
}

TEST_F(WinListen, WithoutALevelRecordNothingIsAskedAndThePopupStays) {
  bool asked = false;
  popup->onListen = [&](const std::vector<std::string>&) { asked = true; };
  ShowWinSettled();  // no level set up: the booking logs its error and goes on
  Tap(ListenObj());
  EXPECT_FALSE(asked);
  EXPECT_TRUE(popup->isShowing);
}

// The sound manager bound as the app binds it: the first aya is fetched by its id at once and
// the rest waits in the queue.
TEST_F(WinListen, TheSoundManagerFetchesTheFirstAyaAndQueuesTheRest) {
  testing_http::TestHttpServer server;
  server.Reply("/r/001004.ogg", 404, "not here");
  engine::SilentAudio audio;
  screens::SoundConfig config;
  config.recitation.baseAddress = server.Url("/r/");
  auto* sound =
      scene.CreateObject("SoundManager")->AddComponent<screens::SoundManager>(audio, config);
  popup->onListen = [sound](const std::vector<std::string>& ids) { sound->LoadAyatSequence(ids); };
  PlayLevel("001004");
  ShowWinSettled();

  Tap(ListenObj());
  EXPECT_TRUE(sound->loadingSound);
  EXPECT_EQ(sound->ayatSequence, std::vector<std::string>{"001005"});
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (server.Requests("/r/001004.ogg") == 0 && std::chrono::steady_clock::now() < limit) {
    Frames(1);
    std::this_thread::yield();
  }
  EXPECT_EQ(server.Requests("/r/001004.ogg"), 1);
  EXPECT_EQ(server.TotalRequests(), 1);
  sound->StopAyaSound();
  EXPECT_TRUE(sound->ayatSequence.empty());
}

TEST_F(WinListen, TheButtonSitsOnTheCardClearOfTheOtherButtons) {
  PlayLevel("001002");
  ShowWinSettled();
  const engine::SceneObject* card = popup->gameObject().FindChild("card");
  ASSERT_NE(card, nullptr);
  const engine::SceneObject* label = card->Find("normalWinObj/listenLabel");
  ASSERT_NE(label, nullptr);
  const Box cardBox = CanvasBox(*card);
  const engine::SceneObject* listenObj = &ListenObj();
  for (const engine::SceneObject* o : {listenObj, label}) {
    SCOPED_TRACE(o->name());
    EXPECT_TRUE(Inside(CanvasBox(*o), cardBox));
    for (const auto& other : {popup->nextLevelButton, popup->shareButton})
      EXPECT_FALSE(Overlap(CanvasBox(*o), CanvasBox(other->gameObject()))) << other->name();
  }
  const engine::SceneObject* caption = card->Find("normalWinObj/caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(Overlap(CanvasBox(ListenObj()), CanvasBox(*caption)));
  // Round: as wide as it is tall.
  EXPECT_FLOAT_EQ(ListenObj().Size().x, ListenObj().Size().y);
  // Its label is set.
  auto* text = label->GetComponent<engine::TextBox>();
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->text.empty());
}

TEST_F(WinListen, TheButtonIsAGoldDiscWithAWhiteSpeaker) {
  PlayLevel("001002");
  ShowWin();
  win_menu_shot::Shot shot = win_menu_shot::Render(scene, "win_listen", 200);
  ASSERT_GT(shot.pixels.width, 0);
  const engine::Vec2 c = Centre(ListenObj());
  const float r = ListenObj().Size().x / 2;
  // The disc near its rim (away from the speaker), the card just outside it.
  EXPECT_TRUE(
      win_menu_shot::Near(shot.At(c + engine::Vec2{0, -r + 10}), engine::Color::Hex(0xb5841c)));
  EXPECT_TRUE(win_menu_shot::Near(shot.At(c + engine::Vec2{r + 12, r + 12}),
                                  engine::Color::Hex(ScreenObjFrameWork::look::kCard)));
  // The speaker's body, left of the centre, in white.
  EXPECT_TRUE(
      win_menu_shot::Near(shot.At(c + engine::Vec2{-0.28f * 84, 0}), engine::Color::White(), 0.1f));
}

}  // namespace
}  // namespace win_test
