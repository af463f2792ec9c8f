/*
 * Makes the object templates of the verse display and the hint rows, and puts the displays that
 * use them under the game screen's objects. Each stock template is made on the first call and kept
 * in a function static, so later calls return the same one; its recipe adds the components and
 * stores references to the parts they drive. InstallVerseTemplates copies the stock into the empty
 * slots of a TemplateContainer, from which the managers clone groups, lines, words and tiles.
 * BuildVerseAndHints makes the four displays and then connects the hint rows to their host and to
 * the verse.
 */
#include "level/VerseTemplates.h"

#include "board/effects/TemplateContainer.h"
#include "engine/rtl_text.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_layout.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/WordHintTileManager.h"
#include "ui/look.h"
#include "ui/ui_animation.h"

namespace level {

using ScreenObjFrameWork::DestroyByTime;
using ScreenObjFrameWork::UIAnimation;
namespace look = ScreenObjFrameWork::look;

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using Align = engine::LayoutGroup::Alignment;

namespace {

// Deep teal of the game screen, and the tiles' colours over it.
constexpr Color kTileBlank = Color::Hex(0x0A2E29, 0.85f);
constexpr Color kTileShown = Color::Hex(0xF5E9D7);
constexpr Color kTileLetter = Color::Hex(0x3B2414);
constexpr Color kPill = Color::Hex(0x0A2E29, 0.92f);

// The display sizes its text itself, the player's text size included.
constexpr look::TextStyle Display(float size, Color color, const char* font, bool wraps = false) {
  return {.size = size, .color = color, .wraps = wraps, .font = font, .followsTextScale = false};
}

// Plays a short grow-in each time the object is shown.
class PopIn : public engine::Component {
 public:
  float fromScale = 0.6f;
  float seconds = 0.25f;

 protected:
  // Tied to enabling rather than creation because the object is hidden and shown again: each
  // showing restarts the growth from 0.6 to full size over 0.25 seconds. Width and height are two
  // separate animations, and one that could not be made is skipped.
  void OnEnable() override {
    for (auto* a : {UIAnimation::ScaleX(&gameObject(), fromScale, 1, seconds),
                    UIAnimation::ScaleY(&gameObject(), fromScale, 1, seconds)}) {
      if (!a) continue;
      a->style = UIAnimation::Style::EaseOut;
      a->Play();
    }
  }
};

}  // namespace

// ------------------------------------------------------------------------------ Verse display

const engine::Template& StockSolvedGroupOfWords() {
  // Height starts at 0 and follows the lines inside. Lines are stretched to the full width so that
  // each can centre its words in the display.
  static const engine::Template t =
      engine::Templates::Make("SolvedGroupOfWords", {VERSE_DISPLAY_SIZE.x, 0}, [](SceneObject& o) {
        auto* v = o.AddComponent<engine::VerticalLayout>();
        v->childAlignment = Align::UpperCenter;
        v->childControlWidth = true;
        v->childForceExpandWidth = true;
        v->fitHeight = true;
      });
  return t;
}

const engine::Template& StockSolvedLineOfWords() {
  static const engine::Template t = engine::Templates::Make(
      "SolvedLineOfWords", {VERSE_DISPLAY_SIZE.x, VERSE_WORD_HEIGHT}, [](SceneObject& o) {
        auto* h = o.AddComponent<engine::HorizontalLayout>();
        h->childAlignment = Align::MiddleCenter;
        h->reverseArrangement = true;  // the first word on the right
        // The gap for text at VERSE_FONT_SIZE. Line planning grows the gap with the text, so a
        // line shown at another size needs its spacing scaled by the same factor, or the planned
        // breaks no longer match.
        h->spacing = VERSE_WORD_GAP;
        h->fitHeight = true;
      });
  return t;
}

// Holds two alternatives, the token as text and a row of letter slots. The slots start inactive,
// so a fresh clone is in its text state.
const engine::Template& StockSolvedWord() {
  static const engine::Template t =
      engine::Templates::Make("SolvedWord", {0, VERSE_WORD_HEIGHT}, [](SceneObject& o) {
        auto* h = o.AddComponent<engine::HorizontalLayout>();
        h->childAlignment = Align::MiddleCenter;
        // The word has no width of its own: it takes that of the text or slots it shows, and the
        // line places its neighbours by it.
        h->fitWidth = true;
        auto* word = o.AddComponent<SolvedWord>();

        SceneObject* text = look::AddObject(&o, "Text", {0, VERSE_WORD_HEIGHT});
        auto* box = look::AddText(text, Display(VERSE_FONT_SIZE, VERSE_CREAM, "verse"));
        box->direction = engine::TextDirection::Rtl;
        auto* rtl = text->AddComponent<engine::RtlText>();
        // A token stays on one line; breaking the verse into lines is done by moving whole word
        // objects, not inside a word.
        rtl->multiline = false;
        word->wText = rtl;

        SceneObject* letters = look::AddObject(&o, "Letters", {0, VERSE_WORD_HEIGHT});
        auto* row = letters->AddComponent<engine::HorizontalLayout>();
        row->childAlignment = Align::MiddleCenter;
        row->reverseArrangement = true;  // letter 0 on the right
        row->spacing = VERSE_SLOT_SPACING;
        // The row grows with its slots: three letters at the authored size take 3 x 34 + 2 x 3 =
        // 108 units.
        row->fitWidth = true;
        letters->SetActive(false);
        word->lettersContainer = letters;
      });
  return t;
}

const engine::Template& StockSolvedLetter() {
  static const engine::Template t = engine::Templates::Make(
      "SolvedLetter", {VERSE_SLOT_WIDTH, VERSE_WORD_HEIGHT}, [](SceneObject& o) {
        auto* slot = o.AddComponent<SolvedLetter>();
        // The bar is 30 wide in a slot of 34, which with the spacing of 3 leaves 7 units between
        // neighbouring bars, so letters can be counted. Its centre lies at -86 / 2 + 18 = -25,
        // that is 18 above the slot's bottom edge.
        SceneObject* line = look::AddObject(&o, "Line", {VERSE_SLOT_WIDTH - 4, 4},
                                            {0, -VERSE_WORD_HEIGHT / 2 + 18});
        slot->line = look::AddShape(line, VERSE_CREAM, engine::Image::Shape::Rectangle, 0, false);
        // The letter's box is 44 wide, 5 units beyond the slot on either side, giving wide letters
        // room without widening the slot.
        SceneObject* letter = look::AddObject(&o, "Letter", {VERSE_SLOT_WIDTH + 10, 52}, {0, 6});
        slot->lettetText = look::AddText(letter, Display(28, VERSE_CREAM, "ui"));
        SceneObject* done = look::AddObject(&o, "Completed", {VERSE_SLOT_WIDTH, VERSE_WORD_HEIGHT});
        done->SetActive(false);
        slot->completedObj = done;
      });
  return t;
}

// The text size set here is also the upper limit of the fitting while FullAya's maxFontSize is 0.
const engine::Template& StockFullAya() {
  static const engine::Template t =
      engine::Templates::Make("FullAya", VERSE_DISPLAY_SIZE, [](SceneObject& o) {
        auto* full = o.AddComponent<FullAya>();
        auto* box =
            look::AddText(&o, Display(VERSE_FULL_FONT_SIZE, VERSE_CREAM, "verse", /*wraps=*/true));
        // Text shorter than the box starts at the top, where the lines of words it replaces also
        // began.
        box->verticalAlignment = engine::VerticalAlign::Top;
        box->direction = engine::TextDirection::Rtl;
        full->tx = o.AddComponent<engine::RtlText>();
      });
  return t;
}

// ---------------------------------------------------------------------------------- Hint rows

const engine::Template& StockRowContainer() {
  static const engine::Template t =
      engine::Templates::Make("HintRow", {HINT_ROWS_SIZE.x, HINT_ROW_HEIGHT}, [](SceneObject& o) {
        auto* h = o.AddComponent<engine::HorizontalLayout>();
        h->childAlignment = Align::MiddleCenter;
        h->reverseArrangement = true;  // the layer's first entry on the right
        h->spacing = HINT_WORD_GAP;
        // Lets a whole row fade as one, tiles included.
        o.AddComponent<engine::FadeGroup>();
      });
  return t;
}

// Starts with no width, and the tiles' object stretches with it, so the container must be given a
// width to suit its word.
const engine::Template& StockWordHintContainer() {
  static const engine::Template t =
      engine::Templates::Make("WordHintContainer", {0, HINT_ROW_HEIGHT}, [](SceneObject& o) {
        auto* c = o.AddComponent<WordHintContainer>();
        SceneObject* full = look::AddObject(&o, "WordFull", {0, 0});
        c->wordFull = full->AddComponent<engine::TextBox>();
        c->wordFull->SetEnabled(false);  // holds the entry's text; never drawn
        SceneObject* tiles = look::AddStretched(&o, "Tiles");
        // Not reversed, unlike the letter slots of the verse: the first tile added stands on the
        // left, so right-to-left order has to come from the order in which tiles are filled.
        auto* h = tiles->AddComponent<engine::HorizontalLayout>();
        h->childAlignment = Align::MiddleCenter;
        h->spacing = HINT_TILE_SPACING;
        c->wordContainer = tiles;
        c->horizontal = h;
      });
  return t;
}

// The blank face is always there and the shown face lies in Completed. The letter is a child of
// Completed, so switching that one object on reveals face and letter together.
const engine::Template& StockWordHintTile() {
  static const engine::Template t = engine::Templates::Make(
      "WordHintTile", {SIZE_WORD_HINT_TILE, SIZE_WORD_HINT_TILE}, [](SceneObject& o) {
        auto* tile = o.AddComponent<WordHintTile>();
        look::AddShape(&o, kTileBlank, engine::Image::Shape::RoundedRectangle, 12, false);

        SceneObject* done = look::AddStretched(&o, "Completed");
        look::AddShape(done, kTileShown, engine::Image::Shape::RoundedRectangle, 12, false);
        done->SetActive(false);
        tile->completedObject = done;

        SceneObject* letter = look::AddObject(done, "Letter", {46, 46});
        // Picture and text share one object, so a letter can be shown either way and rectText
        // moves or sizes both.
        auto* picture = letter->AddComponent<engine::Image>();
        picture->color = kTileLetter;
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        tile->textImage = picture;
        tile->letterText = look::AddText(letter, Display(38, kTileLetter, "ui"));
        tile->rectText = letter;
      });
  return t;
}

void InstallVerseTemplates(board::TemplateContainer& templates) {
  // A slot that already has a template keeps it, so a scene can bring its own for some objects; a
  // second call changes nothing.
  auto fill = [](engine::Template& slot, const engine::Template& stock) {
    if (!slot) slot = stock;
  };
  fill(templates.solvedGroupOfWords, StockSolvedGroupOfWords());
  fill(templates.solvedLineOfWords, StockSolvedLineOfWords());
  fill(templates.solvedWord, StockSolvedWord());
  fill(templates.solvedLetter, StockSolvedLetter());
  fill(templates.fullAya, StockFullAya());
  fill(templates.rowContainerTemplate, StockRowContainer());
  fill(templates.wordHintContainerTemplate, StockWordHintContainer());
  fill(templates.wordHintTileTemplate, StockWordHintTile());
}

// ----------------------------------------------------------------------------------- Builders

SolvedWordsManager* BuildVerseDisplay(SceneObject* parent, Vec2 size) {
  if (!parent) return nullptr;
  SceneObject* o = look::AddObject(parent, "SolvedWordsManager", size);
  auto* v = o->AddComponent<engine::VerticalLayout>();
  v->childAlignment = Align::UpperCenter;
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  v->spacing = 8;
  v->padding.top = VERSE_PADDING;
  // The lines are planned within the side margin; the column keeps the full text there too.
  v->padding.left = v->padding.right = VERSE_SIDE_MARGIN / 2;
  return o->AddComponent<SolvedWordsManager>();
}

WordHintTileManager* BuildHintRows(SceneObject* parent, Vec2 size) {
  if (!parent) return nullptr;
  SceneObject* o = look::AddObject(parent, "WordHintTileManager", size);
  auto* v = o->AddComponent<engine::VerticalLayout>();
  v->childAlignment = Align::UpperCenter;
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  // Rows keep their authored height, since this column controls only their width.
  v->spacing = HINT_ROW_SPACING;
  return o->AddComponent<WordHintTileManager>();
}

ShowWordSelected* BuildShowWordSelected(SceneObject* parent) {
  if (!parent) return nullptr;
  SceneObject* o = look::AddObject(parent, "ShowWordSelected", {900, 96});
  auto* group = o->AddComponent<engine::FadeGroup>();
  // Invisible until a word is selected, and never in the way of touches meant for what lies
  // beneath.
  group->alpha = 0;
  group->blocksRaycasts = false;
  auto* shown = o->AddComponent<ShowWordSelected>();
  shown->canvasGroup = group;
  // The component is added before the pill because the pill's starting width is read from it.
  SceneObject* pill = look::AddObject(o, "Background", {shown->backgroundMinWidth, 96});
  look::AddShape(pill, kPill, engine::Image::Shape::RoundedRectangle, 44, false);
  shown->background = pill;
  SceneObject* text = look::AddObject(o, "Text", {900, 96});
  look::AddText(text, Display(56, kTileShown, "ui"));
  auto* rtl = text->AddComponent<engine::RtlText>();
  rtl->multiline = false;
  shown->selectedWordText = rtl;
  return shown;
}

TextShowEffect* BuildTextShowEffect(SceneObject* parent) {
  if (!parent) return nullptr;
  SceneObject* o = look::AddObject(parent, "TextShowEffect", {760, 220});
  auto* effect = o->AddComponent<TextShowEffect>();
  // Each picture is made when it is first shown.
  effect->praiseTexts = PraiseTexts();
  // One empty entry per praise text, so the same index serves both lists.
  effect->textEffects.resize(effect->praiseTexts.size());
  SceneObject* shown = look::AddObject(o, "Picture", {760, 220});
  auto* image = shown->AddComponent<engine::Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  shown->AddComponent<PopIn>();
  auto* hide = shown->AddComponent<DestroyByTime>();
  // Hiding instead of destroying keeps the object for the next praise; showing it again also
  // replays the grow-in.
  hide->hideObject = true;
  hide->destroyTime = PRAISE_SHOW_SECONDS;
  shown->SetActive(false);
  effect->textImage = image;
  return effect;
}

VerseAndHintObjects BuildVerseAndHints(const VerseAndHintParents& parents, IHintHost* host) {
  VerseAndHintObjects out;
  out.solvedWords = BuildVerseDisplay(parents.verse);
  out.hintRows = BuildHintRows(parents.hintRows);
  out.selectedWord = BuildShowWordSelected(parents.selectedWord);
  out.praise = BuildTextShowEffect(parents.praise);
  // A missing parent leaves that display null and the others are still built. Without a verse
  // parent the hint rows get a null manager, and host may be null as well.
  if (out.hintRows) {
    out.hintRows->host = host;
    out.hintRows->solvedWordsManager = out.solvedWords;
  }
  return out;
}

}  // namespace level
