/*
 * Builds the onboarding pages, the plain text screens and the message popups out of the shared
 * look helpers, and holds the behaviour of the first two. The builders return the created objects
 * so that the caller can add its own actions. Button callbacks hold a checked reference to their
 * screen or popup and do nothing once it is gone. Navigation goes through the screen manager found
 * from the scene. On the onboarding screen, setPage is the one place that changes the page, and it
 * updates text, dots and buttons together.
 */
#include "app/scene_screens.h"

#include <algorithm>

#include "engine/rtl_text.h"
#include "screens/SoundManager.h"
#include "ui/look.h"

namespace hexaya {

using engine::SceneObject;
namespace look = ScreenObjFrameWork::look;

namespace {

constexpr unsigned kDim = 0x000000;
constexpr const char* kBack = "رجوع";
constexpr const char* kNext = "التالي";
constexpr const char* kPrevious = "السابق";
constexpr const char* kStart = "ابدأ";

// Accepts a null button, so callers need no test of their own.
void OnClick(engine::Button* button, std::function<void()> action) {
  if (button) button->onClick.AddListener(std::move(action));
}

// Looks the manager up at click time, so the screen need not store it; without a manager the click
// has no effect.
void ShowMenu(engine::Component& from) {
  if (auto* m = ScreenObjFrameWork::ScreenObjManager::Instance(from.scene())) m->Show("menu");
}

}  // namespace

// ----------------------------------------------------------------------------- onboarding

void OnboardingScreen::Show(bool back, bool immediate) {
  // Hide turns these objects on again, whatever state they were in before Show. Entries whose
  // object is gone are skipped.
  for (auto& o : objsNotShowOnOnboarding)
    if (SceneObject* obj = o.get()) obj->SetActive(false);
  // Set before the base class shows the screen, so a second visit starts on the first page and not
  // where the last one ended.
  setPage(1);
  ScreenObj::Show(back, immediate);
}

void OnboardingScreen::Hide(bool back, bool immediate) {
  for (auto& o : objsNotShowOnOnboarding)
    if (SceneObject* obj = o.get()) obj->SetActive(true);
  ScreenObj::Hide(back, immediate);
}

// Pages count from 1 and are clamped: with three texts, 0 gives page 1 and 5 gives page 3. With no
// texts there is still one page, blank, with the start button showing.
void OnboardingScreen::setPage(int page) {
  const int pages = std::max<int>(1, int(pageTexts.size()));
  currentPage = std::clamp(page, 1, pages);
  if (engine::TextBox* box = pageDesign.get())
    look::SetRtl(*box, pageTexts.empty() ? std::string() : pageTexts[size_t(currentPage - 1)]);
  for (size_t i = 0; i < progressPoints.size(); ++i)
    if (engine::Image* dot = progressPoints[i].get())
      dot->color = int(i) + 1 == currentPage ? dotCurrent : dotOther;
  // On the last page the start button replaces the next button. Both are built at the same spot,
  // so exactly one of them may be active.
  if (SceneObject* o = prevBt.get()) o->SetActive(currentPage != 1);
  if (SceneObject* o = nextBt.get()) o->SetActive(currentPage != pages);
  if (SceneObject* o = next_start.get()) o->SetActive(currentPage == pages);
}

// On the last page, going forward means finishing, the same as pressing start.
void OnboardingScreen::nextPage() {
  if (currentPage >= std::max<int>(1, int(pageTexts.size())))
    pass();
  else
    setPage(currentPage + 1);
}

void OnboardingScreen::prevPage() {
  if (currentPage > 1) setPage(currentPage - 1);
}

void OnboardingScreen::pass() {
  // The mark is made before the home screen is shown, so whatever runs on that switch already
  // finds onboarding passed.
  if (markPassed) markPassed();
  if (auto* m = ScreenObjFrameWork::ScreenObjManager::Instance(scene())) m->Show(m->homeScreenId);
}

OnboardingObjects BuildOnboardingScreen(SceneObject* parent) {
  OnboardingObjects out;
  SceneObject* root = look::AddStretched(parent, "onboarding");
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<OnboardingScreen>();
  screen->id = "onboarding";
  out.screen = screen;
  screen->pageTexts = {
      "في كل مرحلة آية من القرآن الكريم، وقد خُبّئت بعض كلماتها بين حروف الخلايا.",
      "اضغط على حرف واسحب إصبعك عبر الخلايا المتجاورة لتكوّن كلمة من الآية.",
      "كل كلمة تجدها تظهر في الآية، وتنال هلالاً عن كل حرف من حروف الآية.",
  };

  look::AddLabel(root, "title", {1000, 160}, {0, 640}, 96, look::kGold, "هيا نقرأ");
  SceneObject* card = look::AddObject(root, "page", {940, 760}, {0, 90});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 48, false);
  screen->pageDesign = look::AddLabel(card, "text", {840, 660}, {0, 0}, 58, look::kInk);
  screen->pageDesign->wrapping = true;

  const int pages = int(screen->pageTexts.size());
  for (int i = 0; i < pages; ++i) {
    // Dots read right to left, the first page on the right.
    const float x = 60.0f * float(pages - 1) / 2 - 60.0f * float(i);
    // With three pages the offsets come to 60, 0 and -60, which centres the row on the screen for
    // whatever number of pages there is.
    SceneObject* dot = look::AddObject(root, "dot" + std::to_string(i), {30, 30}, {x, -390});
    // A radius of 15 on a 30 by 30 square makes a round dot. White lasts only until setPage
    // colours it.
    screen->progressPoints.push_back(
        look::AddShape(dot, 0xffffff, engine::Image::Shape::RoundedRectangle, 15, false));
  }

  engine::Ref<OnboardingScreen> ref(screen);
  out.next = look::AddTextButton(root, "nextBt", {400, 140}, {-220, -580}, look::kAccent, kNext);
  OnClick(out.next, [ref] {
    if (auto* s = ref.get()) s->nextPage();
  });
  screen->nextBt = &out.next->gameObject();
  engine::Button* prev =
      look::AddTextButton(root, "prevBt", {400, 140}, {220, -580}, look::kMuted, kPrevious);
  OnClick(prev, [ref] {
    if (auto* s = ref.get()) s->prevPage();
  });
  screen->prevBt = &prev->gameObject();
  out.start =
      look::AddTextButton(root, "next_start", {400, 140}, {-220, -580}, look::kGold, kStart);
  OnClick(out.start, [ref] {
    if (auto* s = ref.get()) s->pass();
  });
  screen->next_start = &out.start->gameObject();
  for (engine::Button* b : {out.next, prev, out.start})
    b->gameObject().AddComponent<screens::SoundButton>();
  return out;
}

// --------------------------------------------------------------------------- info screens

void InfoScreen::Show(bool back, bool immediate) {
  // The text is fetched again on each showing, so it can follow changing values. When no bodyText
  // is set, the text given at build time stays.
  if (engine::TextBox* box = body.get(); box && bodyText) look::SetRtl(*box, bodyText());
  ScreenObj::Show(back, immediate);
}

InfoScreen* BuildInfoScreen(SceneObject* parent, const std::string& id, const std::string& title,
                            const std::string& text, float textSize) {
  SceneObject* root = look::AddStretched(parent, id);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<InfoScreen>();
  screen->id = id;
  look::AddLabel(root, "title", {1000, 160}, {0, 620}, 84, look::kGold, title);
  SceneObject* card = look::AddObject(root, "card", {960, 900}, {0, 20});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 48, false);
  // This text is what shows unless the caller sets bodyText on the returned screen.
  screen->body = look::AddLabel(card, "text", {860, 820}, {0, 0}, textSize, look::kInk, text);
  screen->body->wrapping = true;
  engine::Button* back =
      look::AddTextButton(root, "back", {440, 140}, {0, -640}, look::kAccent, kBack);
  back->gameObject().AddComponent<screens::SoundButton>();
  engine::Ref<InfoScreen> ref(screen);
  OnClick(back, [ref] {
    if (auto* s = ref.get()) ShowMenu(*s);
  });
  return screen;
}

// --------------------------------------------------------------------------------- popups

MessagePopup BuildMessagePopup(SceneObject* parent, const std::string& name,
                               const std::string& text, const std::string& okLabel,
                               const std::string& extraLabel) {
  MessagePopup out;
  SceneObject* root = look::AddStretched(parent, name);
  engine::Image* dim = look::AddShape(root, kDim, engine::Image::Shape::Rectangle, 0, true);
  // Partly transparent, so the screen behind stays visible through the dimming.
  dim->color.a = 0.55f;
  auto* popup = root->AddComponent<PopUpFrameWork::Popup>();
  out.popup = popup;
  // An empty okLabel selects the form without buttons: a lower card (420 instead of 620), centred
  // text, and a press on the popup itself to close it. An extraLabel is then ignored.
  const bool buttons = !okLabel.empty();
  SceneObject* card = look::AddObject(root, "card", {900, buttons ? 620.0f : 420.0f}, {0, 60});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 44, true);
  popup->animContainer = card;
  out.text =
      look::AddLabel(card, "text", {820, 340}, {0, buttons ? 90.0f : 0.0f}, 50, look::kInk, text);
  out.text->wrapping = true;
  // A message may carry a folder's path, which no line can break.
  out.text->gameObject().AddComponent<look::ShrinkToFit>()->largest = 50;
  engine::Ref<PopUpFrameWork::Popup> ref(popup);
  if (buttons) {
    // Two buttons 360 wide at +200 and -200 leave a gap of 40 between them; a single one sits in
    // the middle.
    const bool two = !extraLabel.empty();
    out.ok = look::AddTextButton(card, "ok", {360, 130}, {two ? 200.0f : 0.0f, -190}, look::kAccent,
                                 okLabel);
    out.ok->gameObject().AddComponent<screens::SoundButton>();
    OnClick(out.ok, [ref] {
      if (auto* p = ref.get()) p->Hide(false);
    });
    if (two) {
      // Gets no click action here, not even hiding the popup, so the caller adds one. It is only
      // created when there is an extraLabel.
      out.extra =
          look::AddTextButton(card, "extra", {360, 130}, {-200, -190}, look::kGold, extraLabel);
      out.extra->gameObject().AddComponent<screens::SoundButton>();
    }
  } else {
    auto* close = root->AddComponent<engine::Button>();
    // The button covers the whole popup, so the usual press scaling would visibly shrink
    // everything.
    close->pressScale = 1.0f;
    OnClick(close, [ref] {
      if (auto* p = ref.get()) p->Hide(false);
    });
  }
  // Built inactive, so it stays out of sight until someone shows it.
  root->SetActive(false);
  return out;
}

}  // namespace hexaya
