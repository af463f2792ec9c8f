#include "screens/WinPopup.h"

#include <string>

#include "engine/log.h"
#include "engine/rtl_text.h"
#include "ui/timer.h"
#include "ui/ui_animation.h"

namespace screens {

using ScreenObjFrameWork::Timer;
using ScreenObjFrameWork::UIAnimation;

namespace {

// The fade group the counting animation fades; made on first use so that the fades never add
// (and later remove) a group of their own.
engine::FadeGroup* FadeOf(engine::TextBox* text) {
  if (!text) return nullptr;
  engine::SceneObject& o = text->gameObject();
  if (auto* g = o.GetComponent<engine::FadeGroup>()) return g;
  auto* g = o.AddComponent<engine::FadeGroup>();
  g->blocksRaycasts = false;
  return g;
}

void SetAlpha(engine::TextBox* text, float alpha) {
  if (engine::FadeGroup* g = FadeOf(text)) g->alpha = alpha;
}

// Digits and signs, read left to right.
void SetNumberText(engine::TextBox* text, const std::string& value) {
  if (!text) return;
  text->text = value;
  // A shaping component would put its own text back on the next frame.
  if (auto* shaped = text->GetComponent<engine::ArabicShapedText>()) shaped->fixedText = value;
}

// Ends whatever a previous opening left running on the element, where it stands.
void StopAnimations(engine::TextBox* text) {
  if (!text) return;
  for (UIAnimation* a : text->gameObject().GetComponents<UIAnimation>()) a->Stop();
}

void Play(UIAnimation* a) {
  if (a) a->Play();
}

// x and y scale together to `to`.
void ScaleTo(engine::TextBox* text, float to) {
  if (!text) return;
  Play(UIAnimation::ScaleX(&text->gameObject(), to, WinPopup::kScaleSeconds));
  Play(UIAnimation::ScaleY(&text->gameObject(), to, WinPopup::kScaleSeconds));
}

void FadeTo(engine::TextBox* text, float to, float seconds) {
  if (!text) return;
  FadeOf(text);
  Play(UIAnimation::Alpha(&text->gameObject(), to, seconds));
}

}  // namespace

// ------------------------------------------------------------------------------- booking

void WinPopup::OnShowing(const PopUpFrameWork::PopupData& inData) {
  if (!host) {
    engine::Log::Error("[WinPopup] no game to book the win with; the popup only shows");
    Popup::OnShowing(inData);
    return;
  }
  host->SoundPlayOneShot(kSoundCompleteLevel);

  // Booked before the position moves on: the move is saved at once, and a stop between the two
  // must not leave a level passed that was never booked (nor kept to be booked).
  content::LevelData* level = host->GetCurrentLevelData();
  int32_t letters = 0;
  if (level) {
    level->Save();
    letters = level->lettersCount;
  } else {
    engine::Log::Error("[WinPopup] no level record to book; no crescents credited");
  }
  host->GetNextLevel();

  const bool daily = host->DailyChallengeMode();
  if (auto* o = dailyWinObj.get()) o->SetActive(daily);
  if (auto* o = normalWinObj.get()) o->SetActive(!daily);
  // A daily panel left with its buttons off by an earlier reward takes a new one again.
  if (daily) {
    VisibleButtonDaily(true);
    ShowDailyReward();
  }

  const int32_t before = host->GetDataInGame().hilals;
  SetNumberText(oldHilals.get(), std::to_string(before));
  std::string plus(1, '+');
  plus += std::to_string(letters);
  SetNumberText(hilalPlus.get(), plus);
  SetNumberText(totalHilals.get(), std::to_string(before + letters));

  host->UpdateHilals(letters);

  // Put the texts back where a new count starts, stopping what an earlier opening left.
  if (animateRoutine_) StopRoutine(animateRoutine_);
  animateRoutine_ = 0;
  animating_ = false;
  for (engine::TextBox* t : {oldHilals.get(), hilalPlus.get(), totalHilals.get()}) {
    StopAnimations(t);
    if (t) t->rect().localScale = {1, 1};
  }
  setx(hilalPlus.get(), 0);
  sety(oldHilals.get(), 0);
  SetAlpha(oldHilals.get(), 1);
  SetAlpha(hilalPlus.get(), 1);
  SetAlpha(totalHilals.get(), 0);

  animateRoutine_ = StartRoutine(animate(letters));

  host->SaveData(kSaveCaller);
  host->OnLevelWon(daily);
  // Over the popup the message would hide the count-up and the player's next step.
  motivationWaits_ = true;

  Popup::OnShowing(inData);
}

void WinPopup::OnHiding() {
  Popup::OnHiding();
  if (!motivationWaits_ || !host) return;
  motivationWaits_ = false;
  if (host->CheckCanShowMotivation()) host->ShowMotivation();
}

// ---------------------------------------------------------------------- counting animation

engine::Routine WinPopup::animate(int32_t /*toAddHilals*/) {
  animating_ = true;
  co_await engine::WaitSeconds{0.3f};

  ScaleTo(hilalPlus.get(), 1.5f);
  co_await engine::WaitSeconds{0.3f};

  ScaleTo(hilalPlus.get(), 1);
  co_await engine::WaitSeconds{0.6f};

  if (engine::TextBox* t = hilalPlus.get()) {
    Play(UIAnimation::PositionX(&t->gameObject(), -200, 0.5f));
    FadeTo(t, 0, 0.5f);
  }
  co_await engine::WaitSeconds{0.3f};

  if (engine::TextBox* t = oldHilals.get()) {
    Play(UIAnimation::PositionY(&t->gameObject(), 100, 0.2f));
    FadeTo(t, 0, 0.3f);
  }
  co_await engine::WaitSeconds{0.15f};

  FadeTo(totalHilals.get(), 1, 0.3f);
  ScaleTo(totalHilals.get(), 1.5f);
  co_await engine::WaitSeconds{0.3f};

  ScaleTo(totalHilals.get(), 1);
  co_await engine::WaitSeconds{0.3f};

  co_await engine::EndOfFrame{};
  animating_ = false;
  animateRoutine_ = 0;
}

void WinPopup::OnDisable() {
  // Routines stop with the popup's activity; the count starts again at the next opening.
  animating_ = false;
  animateRoutine_ = 0;
}

void WinPopup::setx(engine::TextBox* text, float x) {
  if (text) text->rect().anchoredPosition.x = x;
}

void WinPopup::sety(engine::TextBox* text, float y) {
  if (text) text->rect().anchoredPosition.y = y;
}

// ---------------------------------------------------------------------------------- buttons

void WinPopup::OnEventNextLevel() {
  // The game screen is shown already, so nothing else would close the popup.
  Hide(false);
  if (host) host->PlayGameLastLevel(false);
}

ShareHelper* WinPopup::Share() {
  if (ShareHelper* s = shareHelper.get()) return s;
  return ShareHelper::Instance(scene());
}

void WinPopup::ShareBut() {
  if (ShareHelper* s = Share()) s->ShareBut(ShareAppWhere::LevelEnd);
}

void WinPopup::ListenBut() {
  const content::LevelData* level = host ? host->GetCurrentLevelData() : nullptr;
  if (!level || level->ayatSequence.empty()) {
    engine::Log::Warning("[WinPopup] no level ayat to recite");
    return;
  }
  if (onListen) onListen(level->ayatSequence);
}

// ------------------------------------------------------------------------------ daily panel

void WinPopup::VisibleButtonDaily(bool visible) {
  for (engine::Button* b : {btn_x2Reward.get(), btn_noTks.get()})
    if (b) b->SetInteractable(visible);
}

void WinPopup::OnEarnx2Reward() { EarnDaily(true); }
void WinPopup::OnEarnReward() { EarnDaily(false); }

void WinPopup::ShowDailyReward() {
  dailyRewardDue_ = host && host->DailyRewardDue();
  const int32_t gold = host ? host->DailyRewardGold() : 0;
  if (engine::TextBox* t = dailyRewardText.get())
    engine::SetArabicText(*t, dailyRewardDue_ ? kDailyRewardLine : kDailyDoneLine);
  if (engine::SceneObject* o = dailyRewardAmount.get()) o->SetActive(dailyRewardDue_);
  if (engine::TextBox* t = dailyRewardGold.get()) SetNumberText(t, "+" + std::to_string(gold));
  // No advertising service doubles the reward here.
  if (engine::Button* b = btn_x2Reward.get()) b->gameObject().SetActive(false);
  if (engine::Button* b = btn_noTks.get())
    if (engine::SceneObject* label = b->gameObject().FindChild("label"))
      if (auto* box = label->GetComponent<engine::TextBox>())
        engine::SetArabicText(*box, dailyRewardDue_ ? kDailyCollect : kDailyBackToMenu);
}

void WinPopup::EarnDaily(bool doubled) {
  VisibleButtonDaily(false);
  engine::Ref<WinPopup> self(this);
  Timer::Schedule(this, kDailyCloseSeconds, [self] {
    WinPopup* p = self.get();
    if (!p) return;
    if (p->host) p->host->ShowScreen(kMenuScreen);
    p->Hide(false);
  });
  if (host) host->EndDailyChallenge(dailyRewardDue_);
  dailyRewardDue_ = false;
  SaveDataDaily();
  if (onDailyReward) onDailyReward(doubled);
}

void WinPopup::SaveDataDaily() {
  if (!host) return;
  const player::LocalParts today = player::PartsOf(clock ? clock() : player::SystemLocalNow());
  player::DataInGame& data = host->GetDataInGame();
  data.dayChallenge = int32_t(today.day);
  data.monthChallenge = int32_t(today.month);
  data.yearChallenge = today.year;
  if (content::LevelData* level = host->GetCurrentLevelData()) level->ClearData();
  host->SaveData(kSaveCaller);
}

}  // namespace screens
