// The first screen until the game's own screens are wired: a verse in the Quranic face, a label
// in the interface face, a scrolled list of suras and an animation caught halfway.
#include "app/sample_scene.h"

#include <memory>
#include <string>

#include "app/app_context.h"
#include "content/localization_helper.h"
#include "content/quran_index.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_scroll.h"
#include "ui/recycling_list_view.h"
#include "ui/ui_animation.h"

namespace hexaya {
using content::QuranIndex;
namespace {

using engine::Color;
using engine::SceneObject;

// Escape (the back key) leaves the stand-in scene.
class QuitOnBack : public engine::Component {
 protected:
  void Update(float) override {
    if (scene().backKeyPressed) scene().quitRequested = true;
  }
};

// Scrolls a list to a row once its rows are built (after the list's first frame).
class ScrollOnce : public engine::Component {
 public:
  ScrollOnce(RecyclingListView* list, int row) : list_(list), row_(row) {}

 protected:
  void Update(float) override {
    if (list_) list_->ScrollToRow(row_);
    SetEnabled(false);
  }

 private:
  engine::Ref<RecyclingListView> list_;
  int row_;
};

engine::TextBox* AddText(SceneObject* o, const std::string& text, const std::string& font,
                         float size, Color color) {
  auto* box = o->AddComponent<engine::TextBox>(text);
  box->font = font;
  box->fontSize = size;
  box->color = color;
  return box;
}

SceneObject* Panel(engine::Scene& scene, SceneObject* parent, const char* name, engine::Vec2 pos,
                   engine::Vec2 size, Color color) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->rect.anchoredPosition = pos;
  o->rect.sizeDelta = size;
  auto* img = o->AddComponent<engine::Image>();
  img->shape = engine::Image::Shape::RoundedRectangle;
  img->color = color;
  img->raycastTarget = false;
  return o;
}

}  // namespace

void BuildSampleScene(engine::Scene& scene, AppContext& app) {
  SceneObject* background = scene.CreateObject("Background");
  background->rect.Stretch();
  auto* bg = background->AddComponent<engine::Image>();
  bg->color = Color::Hex(0x1d4e45);
  bg->raycastTarget = false;
  background->AddComponent<QuitOnBack>();

  // Header label in the interface face.
  SceneObject* header =
      Panel(scene, background, "Header", {0, 820}, {1000, 160}, Color::Hex(0xe9dcc0));
  SceneObject* title = scene.CreateObject("Title", header);
  title->rect.Stretch();
  engine::TextBox* titleBox = AddText(title, "", "ui", 64, Color::Hex(0x1d4e45));
  titleBox->alignment = engine::TextAlign::Center;
  engine::SetArabicText(*titleBox, content::LocalizationHelper::localized().at("LevelTitle"));

  // The verse of the throne in the Quranic face.
  SceneObject* verse =
      Panel(scene, background, "Verse", {0, 320}, {1000, 780}, Color::Hex(0xfaf6ea));
  SceneObject* verseText = scene.CreateObject("Text", verse);
  verseText->rect.Stretch();
  verseText->rect.sizeDelta = {-60, -40};
  std::string aya = "اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ";
  if (auto text = engine::Resources::Default().ReadText("quran/002/255"))
    aya = *text.text;
  else
    engine::Log::Warning("sample screen: " + text.path + ": " + text.reason);
  AddText(verseText, aya, "verse", 40, Color::Hex(0x20302c));

  // A list of suras scrolled part of the way down.
  SceneObject* view =
      Panel(scene, background, "SuraList", {-200, -520}, {560, 700}, Color::Hex(0x2f6b5f));
  view->GetComponent<engine::Image>()->raycastTarget = true;
  view->AddComponent<engine::RectMask>();
  auto* scroll = view->AddComponent<engine::ScrollView>();
  SceneObject* content = view->AddChild("Content");
  scroll->content = content;
  auto* list = view->AddComponent<RecyclingListView>();
  list->scrollRect = scroll;
  list->RowPadding = 12;
  list->ChildObj = [](SceneObject* parent) {
    SceneObject* row = parent->AddChild("Row");
    row->rect.sizeDelta = {520, 88};
    auto* img = row->AddComponent<engine::Image>();
    img->shape = engine::Image::Shape::RoundedRectangle;
    img->color = Color::Hex(0xe9dcc0);
    SceneObject* label = row->AddChild("Label");
    label->rect.Stretch();
    label->rect.sizeDelta = {-40, 0};
    AddText(label, "", "ui", 40, Color::Hex(0x1d4e45));
    return row;
  };
  auto owned = std::make_shared<QuranIndex>();  // lives as long as the list's callback
  try {
    owned->loadQuranIndex();
  } catch (const engine::ContentError& e) {
    engine::Log::Error(std::string("sample screen: ") + e.what());
  }
  list->ItemCallback = [owned](RecyclingListViewItem* item, int row) {
    auto* box = item->gameObject().FindChild("Label")->GetComponent<engine::TextBox>();
    const auto& suras = owned->quranIndexList;
    std::string name = row < int(suras.size()) ? suras[size_t(row)].sura_name : "";
    box->text = std::to_string(row + 1) + " - " + name;
  };
  list->SetRowCount(owned->quranIndexList.empty() ? 20 : int(owned->quranIndexList.size()));
  view->AddComponent<ScrollOnce>(list, 40);

  // A hexagon that grows and turns over two seconds; a screenshot taken after one second shows
  // it halfway.
  SceneObject* hex = scene.CreateObject("Hexagon", background);
  hex->rect.anchoredPosition = {290, -520};
  hex->rect.sizeDelta = {300, 300};
  auto* hexImage = hex->AddComponent<engine::Image>();
  hexImage->shape = engine::Image::Shape::HexagonFlat;
  hexImage->color = Color::Hex(0xf2c14e);
  SceneObject* letter = hex->AddChild("Letter");
  letter->rect.Stretch();
  AddText(letter, "ق", "ui", 140, Color::Hex(0x1d4e45))->alignment = engine::TextAlign::Center;
  UIAnimation::ScaleX(hex, 0.4f, 1.2f, 2.0f)->Play();
  UIAnimation::ScaleY(hex, 0.4f, 1.2f, 2.0f)->Play();
  UIAnimation::RotationZ(hex, 0, 60, 2.0f)->Play();
  (void)app;
}

}  // namespace hexaya
