/*
 * Builds the scene tree of the level screen in one pass and gives its screen and popups their
 * behaviour. BuildGameScreen reads the board grid first and stops there on an error; then it makes
 * the level controller, the play area, the header, the popups and the screen registration, and
 * finally hands the controller and the board the objects they work with. Button and timer
 * callbacks hold engine::Ref handles and test them, so one that outlives its target does nothing.
 * StartLevelOnGameScreen takes the returned struct and leaves showing the screen and setting up
 * the level to a timer.
 */
#include "level/GameScreen.h"

#include <algorithm>

#include "board/TesselLayerBuilder.h"
#include "board/effects/CurveMove.h"
#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/SpriteManager.h"
#include "board/effects/TemplateContainer.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/widgets.h"
#include "level/GameScreenLayout.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "level/WordHintTileManager.h"
#include "ui/look.h"
#include "ui/timer.h"

namespace level {

using ScreenObjFrameWork::Timer;
namespace look = ScreenObjFrameWork::look;

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

constexpr Color kScreenBack = Color::Hex(0x1D4E45);
constexpr Color kPanel = Color::Hex(0x0A2E29, 0.92f);
constexpr Color kCream = Color::Hex(0xF5E9D7);
constexpr Color kGold = Color::Hex(0xFFB400);
constexpr Color kDim = Color{0, 0, 0, 0.6f};
constexpr Color kButton = Color::Hex(0xE8A33C);
constexpr Color kButtonText = Color::Hex(0x3B2414);

// The basmalah as it opens every sura but the ninth.
constexpr const char* kBasmalah =
    "\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650 "
    "\u0671\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0640\u0670\u0646\u0650 "
    "\u0671\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650";
constexpr const char* kNextPartText =
    "\u0627\u0644\u062C\u0632\u0621 \u0627\u0644\u062A\u0627\u0644\u064A";
constexpr const char* kNextAyaText =
    "\u0627\u0644\u0622\u064A\u0629 \u0627\u0644\u062A\u0627\u0644\u064A\u0629";
constexpr const char* kWinTitle = "\u0623\u062D\u0633\u0646\u062A";
// "Closes by itself in a moment, or touch to go on"
constexpr const char* kSuraStartHint = "تُغلق بعد لحظات، أو المس للمتابعة";

// The game screen's texts wrap at their boxes.
constexpr look::TextStyle Wrapped(float size, Color color, const char* font = "ui") {
  return {.size = size, .color = color, .wraps = true, .font = font};
}

// A rounded button with a centred label.
engine::Button* AddButton(SceneObject* parent, const std::string& name, const std::string& label,
                          Vec2 size, Vec2 position) {
  engine::Button* button =
      look::AddTextButton(parent, name, size, position, kButton, label, Wrapped(52, kButtonText));
  button->pressScale = 0.96f;
  return button;
}

// Letters of found words fly at the authored speed of the screen.
engine::Template WithFlightSpeed(engine::Template layer, float speed) {
  // The wrapper owns the inner template and runs it first, then overwrites the speed on the movers
  // found under the new object. Whatever speed the inner template gave them is therefore lost.
  return [layer = std::move(layer), speed](SceneObject* parent) -> SceneObject* {
    // An empty template gives null instead of being called, and a null result is handed on
    // unchanged.
    SceneObject* o = layer ? layer(parent) : nullptr;
    if (!o) return nullptr;
    std::vector<board::CurveMove*> movers;
    o->GetComponentsInChildren(movers, true);
    for (board::CurveMove* m : movers) m->speed = speed;
    return o;
  };
}

}  // namespace

// ------------------------------------------------------------------------- GameScreenObj

void GameScreenObj::Show(bool back, bool immediate) {
  if (refreshSettingsPopup) refreshSettingsPopup();
  // These two switches change together, and Hide makes the same calls with opposite values. A
  // change to one method needs its mirror in the other.
  if (GameManager* gm = gameManager.get()) {
    gm->VisibleShowObjOnMenu(true);
    gm->VisibleShowObjOnGame(false);
  }
  ScreenObj::Show(back, immediate);
}

void GameScreenObj::Hide(bool back, bool immediate) {
  GameManager* gm = gameManager.get();
  if (gm) {
    gm->VisibleShowObjOnMenu(false);
    gm->VisibleShowObjOnGame(true);
  }
  if (auto* effects = scene().Find<board::EffectManager>()) effects->HideAllTrail();
  // The controller's own board comes first; the scene search covers a missing controller or a
  // reference that was not set.
  board::TesselContainerManager* board = gm ? gm->tesselContainerManager.get() : nullptr;
  if (!board) board = scene().Find<board::TesselContainerManager>();
  if (board) {
    // The current layer is asked for and reset before the board itself is, while the board can
    // still name it.
    if (board::TesselContainer* layer = board->GetCurrentTesselLayer()) layer->Reset();
    board->Reset();
  }
  if (gm) gm->ShowHeaderInfor({""});
  if (auto* popups = scene().Get<PopUpFrameWork::PopupManager>())
    popups->Hide(GameManager::kWinPopup);
  ScreenObj::Hide(back, immediate);
}

// ------------------------------------------------------------------------ SuraStartPopup

void SuraStartPopup::OnShowing(const PopUpFrameWork::PopupData& /*inData*/) {
  // Showing the popup again while a countdown runs restarts the countdown. Without the stop, the
  // older routine would close the new showing too early. An id of 0 means that none is running.
  if (closing_) StopRoutine(closing_);
  closing_ = StartRoutine(CloseLater());
}

void SuraStartPopup::OnHiding() {
  // A tap can close the popup before its time is up. Stopping the routine here keeps the leftover
  // countdown from hiding a later showing.
  if (closing_) StopRoutine(closing_);
  closing_ = 0;
  Popup::OnHiding();
}

engine::Routine SuraStartPopup::CloseLater() {
  float t = 0;
  // With closeAfterSeconds at zero or below the loop is skipped, so the division is never reached
  // and the popup closes at once.
  while (t < closeAfterSeconds) {
    // The handle is resolved again each frame because the bar may go away between frames; the
    // countdown goes on without it.
    if (engine::SceneObject* bar = countdownBar.get())
      bar->rect.localScale.x = std::max(0.0f, 1 - t / closeAfterSeconds);
    co_await engine::NextFrame{};
    // Time is added after the wait, so the first pass draws the bar at full width.
    t += scene().time().deltaTime;
  }
  // Cleared before Hide so that OnHiding finds no id to stop while this routine is itself still
  // running.
  closing_ = 0;
  Hide(false);
}

// ------------------------------------------------------------------------------ WinPanel

void WinPanel::OnShowing(const PopUpFrameWork::PopupData& /*inData*/) {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  gm->Sound().SoundPlayOneShot(kSoundCompleteLevel);
  if (engine::TextBox* box = positionText.get()) {
    // Without level data the text becomes empty, so the position from an earlier showing does not
    // stay on the panel.
    const content::LevelData* level = gm->GetCurrentLevelData();
    const std::string text = level ? gm->quranIndex().IdToStringPos(level->ID) : std::string();
    box->text = text;
    engine::SetArabicText(*box, text);
  }
}

void WinPanel::ClickNext() {
  // The panel is told to hide before the handler runs, so whatever onNext starts does so with the
  // closing already asked for.
  Hide(false);
  if (onNext) onNext();
}

// --------------------------------------------------------------------------------- Build

GameScreen BuildGameScreen(engine::Scene& scene, const GameScreenSetup& setup) {
  GameScreen out;
  SceneObject* canvas = setup.parent ? setup.parent : &scene.root();

  SceneObject* managers = canvas->FindChild("Managers");
  if (!managers) managers = canvas->AddChild("Managers");
  // The grid and the sounds live in a component on the scene, since the layer template and the
  // controller keep pointers to them long after this function has returned.
  auto* content = managers->AddChild("GameScreenContent")->AddComponent<GameScreenContent>();
  content->grid = board::LoadBoardGrid(board::DefaultResourceReader());
  if (!content->grid.ok()) {
    // Returning here leaves out.gameManager null as well, so ok() fails on both of its tests. The
    // managers object and this content component stay in the scene.
    out.error = "the board grid cannot be read: " + content->grid.error;
    return out;
  }

  auto* sprites = scene.Find<board::SpriteManager>();
  if (!sprites) sprites = managers->AddChild("SpriteManager")->AddComponent<board::SpriteManager>();
  auto* templates = scene.Find<board::TemplateContainer>();
  if (!templates)
    templates = managers->AddChild("TemplateContainer")->AddComponent<board::TemplateContainer>();
  board::InstallEffectTemplates(*templates);
  InstallVerseTemplates(*templates);
  board::BoardSetup boardSetup;
  // Points into the content component and copies nothing. That component must live as long as
  // layers are made from the template.
  boardSetup.grid = &content->grid.grid;
  boardSetup.readResource = board::DefaultResourceReader();
  boardSetup.pictures = sprites;
  // Set on a container already present in the scene too, so a second build replaces the layer
  // template with one for its own grid and flight speed.
  templates->tesselContainerTemplate =
      WithFlightSpeed(board::TesselLayerTemplate(boardSetup), setup.letterFlightSpeed);

  auto* gm = managers->AddChild("GameManager")->AddComponent<GameManager>();
  out.gameManager = gm;

  // ---- the screen "game" ----
  SceneObject* screenObj = look::AddStretched(canvas, "GameScreen");
  auto* screen = screenObj->AddComponent<GameScreenObj>();
  screen->id = GameManager::kGameScreen;
  screen->gameManager = gm;
  out.screen = screen;
  // Added before the other children because siblings draw in order: a background added later would
  // cover the verse and the board.
  look::AddShape(look::AddStretched(screenObj, "Background"), kScreenBack,
                 engine::Image::Shape::Rectangle, 0, false);

  // The positions and heights given to these areas are only starting values. The GameScreenLayout
  // added below moves and resizes them when it arranges the column.
  SceneObject* verseArea =
      look::AddObject(screenObj, "VerseArea", VERSE_DISPLAY_SIZE, {0, GAME_VERSE_Y});
  SceneObject* verseBack = look::AddStretched(verseArea, "Panel");
  look::AddShape(verseBack, kPanel, engine::Image::Shape::RoundedRectangle, 28)->raycastTarget =
      false;
  SceneObject* hintArea =
      look::AddObject(screenObj, "HintRowsArea", HINT_ROWS_SIZE, {0, GAME_HINT_ROWS_Y});
  SceneObject* selectedArea =
      look::AddObject(screenObj, "SelectedArea", {900, 96}, {0, GAME_SELECTED_Y});

  SceneObject* boardArea = look::AddObject(screenObj, "BoardArea",
                                           {GAME_BOARD_SIZE, GAME_BOARD_SIZE}, {0, GAME_BOARD_Y});
  auto* boardManager = boardArea->AddComponent<board::TesselContainerManager>();
  out.board = boardManager;

  // Drawn over the board: the arrows of the selection and the booster trails.
  if (!scene.Find<board::EffectManager>())
    look::AddStretched(screenObj, "Effects")->AddComponent<board::EffectManager>();

  SceneObject* praiseArea = look::AddObject(screenObj, "PraiseArea", {760, 220}, {0, GAME_BOARD_Y});
  engine::Button* nextPart =
      AddButton(screenObj, "NextPartButton", kNextPartText, {560, 150}, {0, GAME_BOARD_Y});
  engine::Ref<GameManager> gmRef(gm);
  nextPart->onClick.AddListener([gmRef] {
    if (GameManager* g = gmRef.get()) g->ClickNextPartBut();
  });
  // Starts hidden, as it shares its centre with the board and would lie over the letters. The
  // controller receives it below as nextPartBt.
  nextPart->gameObject().SetActive(false);
  out.nextPartButton = &nextPart->gameObject();

  VerseAndHintParents parents;
  parents.verse = verseArea;
  parents.hintRows = hintArea;
  parents.selectedWord = selectedArea;
  parents.praise = praiseArea;
  VerseAndHintObjects displays = BuildVerseAndHints(parents, gm);
  out.verse = displays.solvedWords;
  out.hintRows = displays.hintRows;
  out.selectedWord = displays.selectedWord;
  out.praise = displays.praise;
  // This is the authored height and stays fixed. The layout sets growLimit separately, from the
  // room that the hint rows and the board leave.
  if (out.verse) out.verse->maxHeight = VERSE_DISPLAY_SIZE.y;

  // The column: verse, hint rows, selected letters and board, each as tall as it needs.
  auto* column = screenObj->AddComponent<GameScreenLayout>();
  column->verseArea = verseArea;
  column->verse = out.verse;
  column->hintArea = hintArea;
  column->selectedArea = selectedArea;
  column->boardArea = boardArea;
  // Half the board's size below its centre: -505 - 900 / 2 = -955. This replaces the component's
  // default and stays the fixed lower edge while the upper edge moves with the verse.
  column->boardBottom = GAME_BOARD_Y - GAME_BOARD_SIZE / 2;
  column->onBoardCentre = {praiseArea, &nextPart->gameObject()};
  column->hintRowHeight = HINT_ROW_HEIGHT;
  column->hintRowSpacing = HINT_ROW_SPACING;
  // The most rows any board of the level needs, worked out again only for new boards.
  column->hintRowsInLevel = [gmRows = engine::Ref<GameManager>(gm),
                             seen = std::vector<const content::WordData*>(), rows = 1]() mutable {
    GameManager* g = gmRows.get();
    // Once the controller is gone the answer is a single row, the same as when no callback is set.
    if (!g) return 1;
    const auto& layers = g->layerSplit().allWordsInLevel;
    // The cache key lists the word pointers with a null after each layer. The null keeps different
    // splits apart: layers [a, b] [c] give a, b, null, c, null, while [a] [b, c] give a, null, b,
    // c, null.
    std::vector<const content::WordData*> now;
    for (const content::WordList& layer : layers) {
      for (const auto& entry : layer) now.push_back(entry.get());
      now.push_back(nullptr);
    }
    // Addresses are compared, not the words' contents. The layout asks for this count several
    // times per arrangement, so the row splitting must not run on each call.
    if (now != seen) {
      seen = std::move(now);
      // Starts again from 1 so that a level with fewer rows does not inherit the larger count of
      // the one before; a level without words keeps one row.
      rows = 1;
      for (const content::WordList& layer : layers)
        rows = std::max(rows, int(WordHintTileManager::RowsFor(layer).size()));
    }
    return rows;
  };
  boardArea->AddComponent<BoardAreaFit>()->layout = column;
  out.layout = column;

  // ---- the header, above every screen ----
  SceneObject* header = look::AddObject(canvas, "Header", {1080, 160}, {0, GAME_HEADER_Y});
  SceneObject* line1 = look::AddObject(header, "Line1", {1040, 70}, {0, 30});
  SceneObject* line2 = look::AddObject(header, "Line2", {1040, 56}, {0, -38});
  gm->textInfors = {look::AddText(line1, Wrapped(46, kCream)),
                    look::AddText(line2, Wrapped(34, kGold))};

  // ---- popups ----
  auto* popups = scene.Find<PopUpFrameWork::PopupManager>();
  if (!popups)
    popups = look::AddStretched(canvas, "Popups")->AddComponent<PopUpFrameWork::PopupManager>();
  out.popups = popups;
  SceneObject* popupParent = &popups->gameObject();

  SceneObject* suraObj = look::AddStretched(popupParent, "SuraStart");
  // The sheet covers the whole screen and takes touches, and the close button sits on this same
  // object. That is what makes a tap anywhere close the message.
  look::AddShape(suraObj, kDim, engine::Image::Shape::Rectangle, 0, true);
  auto* sura = suraObj->AddComponent<SuraStartPopup>();
  auto* suraClose = suraObj->AddComponent<engine::Button>();
  engine::Ref<SuraStartPopup> suraRef(sura);
  suraClose->onClick.AddListener([suraRef] {
    if (SuraStartPopup* p = suraRef.get()) p->Hide(false);
  });
  SceneObject* suraPanel = look::AddObject(suraObj, "Panel", {920, 520}, {0, 120});
  // The panel must not take touches, or a tap on the message itself would not reach the button on
  // the sheet behind it.
  look::AddShape(suraPanel, kPanel, engine::Image::Shape::RoundedRectangle, 40)->raycastTarget =
      false;
  SceneObject* suraTitle = look::AddObject(suraPanel, "Title", {860, 120}, {0, 150});
  look::AddText(suraTitle, Wrapped(72, kGold));
  gm->suraStartMessageTitle = suraTitle->AddComponent<engine::RtlText>();
  SceneObject* basmalah = look::AddObject(suraPanel, "Basmalah", {860, 200}, {0, -40});
  look::AddText(basmalah, Wrapped(64, kCream, "verse"))->text = kBasmalah;
  gm->basmalah = basmalah;
  SceneObject* suraHint = look::AddObject(suraPanel, "Hint", {860, 60}, {0, -180});
  look::AddText(suraHint, Wrapped(34, kCream), kSuraStartHint);
  SceneObject* barTrack = look::AddObject(suraPanel, "Countdown", {600, 10}, {0, -228});
  look::AddShape(barTrack, Color::Hex(0x1D4E45), engine::Image::Shape::RoundedRectangle, 5)
      ->raycastTarget = false;
  SceneObject* bar = look::AddStretched(barTrack, "Bar");
  // Scaling x around a pivot at the right edge keeps that edge in place. With the default 2.5 s,
  // CloseLater gives a scale of 1 - 1 / 2.5 = 0.6 after one second, which leaves 360 of the
  // track's 600 units.
  bar->rect.pivot = {1, 0.5f};  // runs out toward the right, where reading starts
  look::AddShape(bar, kGold, engine::Image::Shape::RoundedRectangle, 5)->raycastTarget = false;
  sura->countdownBar = bar;
  suraObj->SetActive(false);
  out.suraStart = sura;

  SceneObject* winObj = look::AddStretched(popupParent, "Win");
  // This sheet takes touches but carries no button, so tapping beside the panel does not close it,
  // unlike the sura start message.
  look::AddShape(winObj, kDim, engine::Image::Shape::Rectangle, 0, true);
  auto* win = winObj->AddComponent<WinPanel>();
  win->gameManager = gm;
  SceneObject* winPanel = look::AddObject(winObj, "Panel", {880, 640}, {0, 80});
  look::AddShape(winPanel, kPanel, engine::Image::Shape::RoundedRectangle, 40);
  SceneObject* winTitle = look::AddObject(winPanel, "Title", {820, 140}, {0, 200});
  look::AddText(winTitle, Wrapped(96, kGold), kWinTitle);
  SceneObject* winPosition = look::AddObject(winPanel, "Position", {820, 100}, {0, 40});
  win->positionText = look::AddText(winPosition, Wrapped(54, kCream));
  engine::Button* winNext = AddButton(winPanel, "NextButton", kNextAyaText, {560, 140}, {0, -180});
  engine::Ref<WinPanel> winRef(win);
  winNext->onClick.AddListener([winRef] {
    if (WinPanel* p = winRef.get()) p->ClickNext();
  });
  winObj->SetActive(false);
  out.win = win;
  // Popups are looked up by these ids, so both must be registered before anything asks for them.
  // Appending keeps the entries of a manager that was already there.
  popups->popupInfos.push_back({GameManager::kSuraStartPopup, sura});
  popups->popupInfos.push_back({GameManager::kWinPopup, win});

  // ---- screens ----
  auto* screens = scene.Find<ScreenObjFrameWork::ScreenObjManager>();
  if (!screens) {
    screens = managers->AddChild("ScreenObjManager")
                  ->AddComponent<ScreenObjFrameWork::ScreenObjManager>();
    // A new manager starts on "Splash": a plain one, under the game screen.
    SceneObject* splashObj = look::AddStretched(canvas, "Splash");
    // Taking the game screen's own index pushes that screen one place further on, so the splash
    // ends up directly beneath it.
    splashObj->SetSiblingIndex(screenObj->GetSiblingIndex());
    look::AddShape(splashObj, kScreenBack, engine::Image::Shape::Rectangle, 0, false);
    auto* splash = splashObj->AddComponent<ScreenObjFrameWork::ScreenObj>();
    splash->id = "Splash";
    screens->screens.push_back(splash);
    screens->splashScreenId = splash->id;
  }
  // Needed for a found manager as well as a new one: StartLevelOnGameScreen asks for this screen
  // by its id.
  screens->screens.push_back(screen);
  out.screens = screens;

  // ---- the level controller's references ----
  gm->tesselContainerManager = boardManager;
  gm->solvedWordsManager = out.verse;
  gm->wordHintTileManager = out.hintRows;
  gm->showWordSelected = out.selectedWord;
  gm->textShowEffect = out.praise;
  gm->nextPartBt = &nextPart->gameObject();
  boardManager->gameManager = gm;
  boardManager->wordHintHost = out.hintRows;
  // This is the address of an object reached through the controller, so the board must not use it
  // once the controller is gone.
  boardManager->boosterHost = &gm->Boosters();
  if (setup.audio) {
    const std::string root =
        setup.assetsRoot.empty() ? engine::Resources::Default().root().string() : setup.assetsRoot;
    // The content component owns the sounds and the controller gets only a raw pointer. Replacing
    // content->sounds later would leave gm->sound dangling unless it is set again.
    content->sounds = std::make_unique<EffectSounds>(*setup.audio, root);
    gm->sound = content->sounds.get();
  }
  return out;
}

void StartLevelOnGameScreen(const GameScreen& screen, const std::string& levelId) {
  GameManager* gm = screen.gameManager;
  // After a failed build there is no controller, and the call then does nothing.
  if (!gm) return;
  engine::Ref<GameManager> gmRef(gm);
  engine::Ref<ScreenObjFrameWork::ScreenObjManager> screens(screen.screens);
  // The screen manager shows its first screen when it starts; the game comes after that.
  Timer::Schedule(gm, 0, [gmRef, screens, levelId] {
    // The screen is shown before the level is set up. The id and the handles were captured by
    // value, since this runs after the caller's string may be gone.
    if (auto* s = screens.get()) s->Show(GameManager::kGameScreen);
    if (GameManager* g = gmRef.get()) g->SetUpGame(levelId, false, false);
  });
}

}  // namespace level
