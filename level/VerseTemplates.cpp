#include "level/VerseTemplates.h"

#include "board/effects/TemplateContainer.h"
#include "engine/rtl_text.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_layout.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/WordHintTileManager.h"
#include "ui/ui_animation.h"

namespace level {

using ScreenObjFrameWork::DestroyByTime;
using ScreenObjFrameWork::UIAnimation;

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

engine::TextBox* AddText(SceneObject& o, const char* font, float size, Color color) {
  auto* box = o.AddComponent<engine::TextBox>();
  box->font = font;
  box->fontSize = size;
  box->color = color;
  box->alignment = engine::TextAlign::Center;
  box->verticalAlignment = engine::VerticalAlign::Middle;
  // The display sizes its text itself, the player's text size included.
  box->followsTextScale = false;
  return box;
}

SceneObject* Child(SceneObject& parent, const char* name, Vec2 size, Vec2 position = {}) {
  SceneObject* o = parent.AddChild(name);
  o->rect.sizeDelta = size;
  o->rect.anchoredPosition = position;
  return o;
}

// Plays a short grow-in each time the object is shown.
class PopIn : public engine::Component {
 public:
  float fromScale = 0.6f;
  float seconds = 0.25f;

 protected:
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
        h->spacing = VERSE_WORD_GAP;
        h->fitHeight = true;
      });
  return t;
}

const engine::Template& StockSolvedWord() {
  static const engine::Template t =
      engine::Templates::Make("SolvedWord", {0, VERSE_WORD_HEIGHT}, [](SceneObject& o) {
        auto* h = o.AddComponent<engine::HorizontalLayout>();
        h->childAlignment = Align::MiddleCenter;
        h->fitWidth = true;
        auto* word = o.AddComponent<SolvedWord>();

        SceneObject* text = Child(o, "Text", {0, VERSE_WORD_HEIGHT});
        auto* box = AddText(*text, "verse", VERSE_FONT_SIZE, VERSE_CREAM);
        box->wrapping = false;
        box->direction = engine::TextDirection::Rtl;
        auto* rtl = text->AddComponent<engine::RtlText>();
        rtl->multiline = false;
        word->wText = rtl;

        SceneObject* letters = Child(o, "Letters", {0, VERSE_WORD_HEIGHT});
        auto* row = letters->AddComponent<engine::HorizontalLayout>();
        row->childAlignment = Align::MiddleCenter;
        row->reverseArrangement = true;  // letter 0 on the right
        row->spacing = VERSE_SLOT_SPACING;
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
        SceneObject* line =
            Child(o, "Line", {VERSE_SLOT_WIDTH - 4, 4}, {0, -VERSE_WORD_HEIGHT / 2 + 18});
        auto* underline = line->AddComponent<engine::Image>();
        underline->color = VERSE_CREAM;
        underline->raycastTarget = false;
        slot->line = underline;
        SceneObject* letter = Child(o, "Letter", {VERSE_SLOT_WIDTH + 10, 52}, {0, 6});
        slot->lettetText = AddText(*letter, "ui", 28, VERSE_CREAM);
        slot->lettetText->wrapping = false;
        SceneObject* done = Child(o, "Completed", {VERSE_SLOT_WIDTH, VERSE_WORD_HEIGHT});
        done->SetActive(false);
        slot->completedObj = done;
      });
  return t;
}

const engine::Template& StockFullAya() {
  static const engine::Template t =
      engine::Templates::Make("FullAya", VERSE_DISPLAY_SIZE, [](SceneObject& o) {
        auto* full = o.AddComponent<FullAya>();
        auto* box = AddText(o, "verse", VERSE_FULL_FONT_SIZE, VERSE_CREAM);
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
        o.AddComponent<engine::FadeGroup>();
      });
  return t;
}

const engine::Template& StockWordHintContainer() {
  static const engine::Template t =
      engine::Templates::Make("WordHintContainer", {0, HINT_ROW_HEIGHT}, [](SceneObject& o) {
        auto* c = o.AddComponent<WordHintContainer>();
        SceneObject* full = Child(o, "WordFull", {0, 0});
        c->wordFull = full->AddComponent<engine::TextBox>();
        c->wordFull->SetEnabled(false);  // holds the entry's text; never drawn
        SceneObject* tiles = o.AddChild("Tiles");
        tiles->rect.Stretch();
        auto* h = tiles->AddComponent<engine::HorizontalLayout>();
        h->childAlignment = Align::MiddleCenter;
        h->spacing = HINT_TILE_SPACING;
        c->wordContainer = tiles;
        c->horizontal = h;
      });
  return t;
}

const engine::Template& StockWordHintTile() {
  static const engine::Template t = engine::Templates::Make(
      "WordHintTile", {SIZE_WORD_HINT_TILE, SIZE_WORD_HINT_TILE}, [](SceneObject& o) {
        auto* tile = o.AddComponent<WordHintTile>();
        auto* blank = o.AddComponent<engine::Image>();
        blank->shape = engine::Image::Shape::RoundedRectangle;
        blank->cornerRadius = 12;
        blank->color = kTileBlank;
        blank->raycastTarget = false;

        SceneObject* done = o.AddChild("Completed");
        done->rect.Stretch();
        auto* shown = done->AddComponent<engine::Image>();
        shown->shape = engine::Image::Shape::RoundedRectangle;
        shown->cornerRadius = 12;
        shown->color = kTileShown;
        shown->raycastTarget = false;
        done->SetActive(false);
        tile->completedObject = done;

        SceneObject* letter = Child(*done, "Letter", {46, 46});
        auto* picture = letter->AddComponent<engine::Image>();
        picture->color = kTileLetter;
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        tile->textImage = picture;
        auto* text = AddText(*letter, "ui", 38, kTileLetter);
        text->wrapping = false;
        tile->letterText = text;
        tile->rectText = letter;
      });
  return t;
}

void InstallVerseTemplates(board::TemplateContainer& templates) {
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
  SceneObject* o = Child(*parent, "SolvedWordsManager", size);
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
  SceneObject* o = Child(*parent, "WordHintTileManager", size);
  auto* v = o->AddComponent<engine::VerticalLayout>();
  v->childAlignment = Align::UpperCenter;
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  v->spacing = HINT_ROW_SPACING;
  return o->AddComponent<WordHintTileManager>();
}

ShowWordSelected* BuildShowWordSelected(SceneObject* parent) {
  if (!parent) return nullptr;
  SceneObject* o = Child(*parent, "ShowWordSelected", {900, 96});
  auto* group = o->AddComponent<engine::FadeGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  auto* shown = o->AddComponent<ShowWordSelected>();
  shown->canvasGroup = group;
  SceneObject* pill = Child(*o, "Background", {shown->backgroundMinWidth, 96});
  auto* back = pill->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::RoundedRectangle;
  back->cornerRadius = 44;
  back->color = kPill;
  back->raycastTarget = false;
  shown->background = pill;
  SceneObject* text = Child(*o, "Text", {900, 96});
  auto* box = AddText(*text, "ui", 56, kTileShown);
  box->wrapping = false;
  auto* rtl = text->AddComponent<engine::RtlText>();
  rtl->multiline = false;
  shown->selectedWordText = rtl;
  return shown;
}

TextShowEffect* BuildTextShowEffect(SceneObject* parent) {
  if (!parent) return nullptr;
  SceneObject* o = Child(*parent, "TextShowEffect", {760, 220});
  auto* effect = o->AddComponent<TextShowEffect>();
  // Each picture is made when it is first shown.
  effect->praiseTexts = PraiseTexts();
  effect->textEffects.resize(effect->praiseTexts.size());
  SceneObject* shown = Child(*o, "Picture", {760, 220});
  auto* image = shown->AddComponent<engine::Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  shown->AddComponent<PopIn>();
  auto* hide = shown->AddComponent<DestroyByTime>();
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
  if (out.hintRows) {
    out.hintRows->host = host;
    out.hintRows->solvedWordsManager = out.solvedWords;
  }
  return out;
}

}  // namespace level
