/*
 * Builds the information page and the popup it opens, and wires the buttons between them.
 * BuildInformationScreen makes the two trees under separate parents and returns the pieces callers
 * need in one struct. A press on the open button first runs Setup, which shows the panel and fixes
 * its proportions, then asks the scene's PopupManager for the popup by id, so the popup must be
 * listed there under kPopupId. Close hides the popup, and back asks the screen manager for the
 * menu.
 */
#include "screens/VidudidMessage.h"

#include <string>

#include "build_config.h"
#include "engine/widgets_layout.h"
#include "screens/SoundManager.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

void VidudidMessage::Setup() {
  engine::SceneObject* panel = innerMessage.get();
  if (!panel) return;
  panel->SetActive(true);
  auto* fitter = panel->GetComponent<engine::AspectRatioFitter>();
  // Setup runs at each press of the open button, so an existing fitter is reused rather than a
  // second one added.
  if (!fitter) fitter = panel->AddComponent<engine::AspectRatioFitter>();
  // The width stays and the height follows from it: 920 / 1.05 is about 876, the size the builder
  // gives the panel.
  fitter->aspectMode = engine::AspectRatioFitter::AspectMode::WidthControlsHeight;
  fitter->aspectRatio = kAspectRatio;
  fitter->SetEnabled(true);
}

// The page is reported on each call, also when coming back to it, under kPage and not the screen
// id.
void InformationScreen::Show(bool back, bool immediate) {
  RunTransition(true, back, immediate, showTransition);
  ReportEnterPage(kPage);
}

namespace {

using engine::SceneObject;

// What the game is, its version, who made it and what it is made of, and the licences of the
// verse text, the fonts and the code.
const std::string kAboutText = std::string("هيا نقرأ، الإصدار ") + HEXAYA_VERSION +
                               "\nلعبة كلمات على آيات القرآن الكريم، آية بعد آية، تجمع فيها "
                               "هلالاً عن كل حرف تقرؤه، وتُلعب كلها على جهازك دون اتصال."
                               "\nصنعها فريق هيا نقرأ بمكتبات حرة: SDL، HarfBuzz، "
                               "FreeType، FriBidi، SQLite."
                               "\nنص الآيات: حزمة quran-json 3.1.2، بترخيص CC BY-SA 4.0."
                               "\nالخطوط: Amiri Quran و Lemonada، بترخيص SIL OFL 1.1."
                               "\nشيفرة اللعبة بترخيص MIT.";
// Repeats the package version and licence named in kAboutText, so the two texts have to be changed
// together.
constexpr const char* kSourceText =
    "نص الآيات وأسماء السور من حزمة quran-json، الإصدار 3.1.2، بترخيص المشاع الإبداعي "
    "CC BY-SA 4.0، ويُشارك في اللعبة بالترخيص نفسه. غُيّر فيه فصل علامات الوقف، وتقسيم الآيات "
    "الطويلة، وإبدال أربع علامات بمقابلاتها القياسية.";

}  // namespace

InformationObjects BuildInformationScreen(SceneObject* parent, SceneObject* popupParent) {
  InformationObjects out;
  SceneObject* root = look::AddStretched(parent, InformationScreen::kScreenId);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<InformationScreen>();
  screen->id = InformationScreen::kScreenId;
  out.screen = screen;
  look::AddLabel(root, "title", {1000, 160}, {0, 620}, 84, look::kGold, "عن اللعبة");
  SceneObject* card = look::AddObject(root, "card", {960, 860}, {0, 90});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 48, false);
  screen->body = look::AddLabel(card, "text", {880, 820}, {0, 0}, 37, look::kInk, kAboutText);
  screen->body->wrapping = true;
  // The credits grow with the game: the text takes the size at which the card holds it all.
  auto* fit = screen->body->gameObject().AddComponent<look::ShrinkToFit>();
  // Equal to the size the label was created with above; change the two together.
  fit->largest = 37;
  fit->smallest = 28;
  out.open =
      look::AddTextButton(root, "source", {560, 130}, {0, -470}, look::kGold, "مصدر نص الآيات");
  out.back = look::AddTextButton(root, "back", {440, 130}, {0, -840}, look::kAccent, "رجوع");
  // The close button does not exist yet at this point and gets its SoundButton where it is made.
  for (engine::Button* b : {out.open, out.back}) b->gameObject().AddComponent<SoundButton>();
  engine::Ref<InformationScreen> ref(screen);
  // The manager is looked up at press time through the screen's scene; without one the press does
  // nothing.
  out.back->onClick.AddListener([ref] {
    if (InformationScreen* s = ref.get())
      if (auto* m = ScreenObjFrameWork::ScreenObjManager::Instance(s->scene())) m->Show("menu");
  });

  SceneObject* popupRoot = look::AddStretched(popupParent, VidudidMessage::kPopupId);
  engine::Image* dim =
      look::AddShape(popupRoot, 0x000000, engine::Image::Shape::Rectangle, 0, true);
  dim->color.a = 0.6f;
  auto* message = popupRoot->AddComponent<VidudidMessage>();
  out.message = message;
  SceneObject* panel = look::AddObject(popupRoot, "innerMessage", {920, 876}, {0, 40});
  look::AddShape(panel, look::kCard, engine::Image::Shape::RoundedRectangle, 48, true);
  message->innerMessage = panel;
  message->animContainer = panel;
  look::AddLabel(panel, "title", {840, 110}, {0, 345}, 58, look::kAccent, "مصدر نص الآيات");
  look::AddLabel(panel, "text", {840, 520}, {0, 10}, 37, look::kInk, kSourceText)->wrapping = true;
  out.close = look::AddTextButton(panel, "close", {380, 120}, {0, -340}, look::kAccent, "حسناً");
  out.close->gameObject().AddComponent<SoundButton>();
  // The panel has its own switch besides popupRoot's, and Setup is what turns it on here, so Setup
  // has to run before the popup is shown.
  panel->SetActive(false);
  engine::Ref<VidudidMessage> msg(message);
  out.close->onClick.AddListener([msg] {
    if (VidudidMessage* m = msg.get()) m->Hide(false);
  });
  out.open->onClick.AddListener([msg] {
    VidudidMessage* m = msg.get();
    if (!m) return;
    m->Setup();
    if (auto* popups = m->scene().Get<PopUpFrameWork::PopupManager>())
      popups->Show(VidudidMessage::kPopupId);
  });
  popupRoot->SetActive(false);
  return out;
}

}  // namespace screens
