/*
 * Turns the JSON document into entries, builds the screen's objects, and fills the list from those
 * entries at the first showing. Data runs from LoadAboutDocument through ParseAboutDocument into
 * BuildAboutScreen, which moves the entries and title pictures into the screen; Show later makes
 * cells through entryTemplate and has SetUp fill them. A tap goes from the button's listener to
 * ClickLink, which opens the link SetUp stored. Faults in the document are logged and cost an
 * entry, a picture or a link, while the screen itself can still be built.
 */
#include "screens/AboutScreen.h"

#include <nlohmann/json.hpp>
#include <typeindex>

#include "content/localization_helper.h"
#include "engine/bitmap_png.h"
#include "engine/log.h"
#include "engine/share.h"
#include "engine/widgets_layout.h"
#include "level/GameManager.h"
#include "screens/SoundManager.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

namespace {

constexpr const char* kAboutTag = "[AboutScreen] ";

// A missing picture leaves the image in place but fully transparent. The colour is chosen before
// the move, since `sprite` cannot be relied on after it.
void ShowPicture(engine::Image* image, engine::TexturePtr sprite) {
  if (!image) return;
  image->color = sprite ? engine::Color::White() : engine::Color{1, 1, 1, 0};
  image->sprite = std::move(sprite);
}

}  // namespace

// ---------------------------------------------------------------------------------- AboutCell

void AboutCell::SetUp(const AboutObject& obj) {
  const bool arabic = services::IsArabicLanguage(scene().language);
  // One box is switched on and the other off at each call, so a cell can be set up again in
  // another language. A missing translation shows as empty text; the other language does not stand
  // in for it.
  if (engine::TextBox* ar = textBox.get()) {
    ar->gameObject().SetActive(arabic);
    if (arabic) look::SetRtl(*ar, obj.text.AR.value_or(""));
  }
  if (engine::TextBox* en = textBoxEn.get()) {
    en->gameObject().SetActive(!arabic);
    if (!arabic) en->text = obj.text.EN.value_or("");
  }
  ShowPicture(img.get(), obj.image);
  storeLink = obj.link.general;
}

void AboutCell::ClickLink() {
  if (storeLink.empty()) {
    engine::Log::Info(std::string(kAboutTag) + "an entry without a link; nothing to open");
    return;
  }
  if (openUrl)
    openUrl(storeLink);
  else
    engine::OpenUrl(storeLink);
}

// -------------------------------------------------------------------------------- AboutScreen

void AboutScreen::Show(bool back, bool immediate) {
  // The header is filled at each showing, outside the isSet block that guards the list.
  const std::vector<std::string> header{content::LocalizationHelper::Localize(kHeaderKey)};
  if (showHeaderInfor) {
    showHeaderInfor(header);
  } else if (auto* game = static_cast<level::GameManager*>(
                 scene().Registered(std::type_index(typeid(level::GameManager))))) {
    game->ShowHeaderInfor(header);
  }
  // Without this guard a second showing would add the same entries to the grid again.
  if (!isSet) {
    engine::SceneObject* grid = prodGrid.get();
    for (const AboutObject& obj : aboutObjects) {
      if (!grid) break;
      auto* cell = engine::Templates::Instantiate<AboutCell>(entryTemplate, grid);
      if (!cell) break;
      // An opener the template has already set is kept. Otherwise the screen's is handed down, and
      // if that is unset too, ClickLink falls back to the engine's.
      if (!cell->openUrl) cell->openUrl = openUrl;
      cell->SetUp(obj);
      cell->gameObject().SetActive(true);
    }
    // Placed now, so the entries take touches where they show before the next draw.
    if (grid) engine::RebuildLayoutTree(*grid);
    const bool arabic = services::IsArabicLanguage(scene().language);
    ShowPicture(textImage.get(), arabic ? ARTx : ENTx);
    isSet = true;
  }
  // The base call comes last, when header and list are in place.
  ScreenObj::Show(back, immediate);
}

// The cells are looked up among the grid's children at each call instead of being remembered, so
// destroyed ones drop out. The caller does not own the pointers.
std::vector<AboutCell*> AboutScreen::Cells() const {
  std::vector<AboutCell*> out;
  if (engine::SceneObject* grid = prodGrid.get())
    for (engine::SceneObject* child : grid->Children())
      if (auto* cell = child->GetComponent<AboutCell>(); cell && !child->IsDestroyed())
        out.push_back(cell);
  return out;
}

// ----------------------------------------------------------------------------------- document

AboutDocument ParseAboutDocument(std::string_view json, const engine::Resources& resources,
                                 const std::string& source) {
  AboutDocument out;
  using Json = nlohmann::json;
  // With exceptions off, a syntax error comes back as a discarded value, which is tested together
  // with a root that is not an object.
  const Json doc = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error(std::string(kAboutTag) + source + ": not a JSON object; no entries");
    return out;
  }
  // An absent key and a value of another type both give nothing, so a number under "EN" is treated
  // as a missing translation and is not logged.
  auto text = [](const Json& obj, const char* key) -> std::optional<std::string> {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  // No path or an empty one simply means no picture and stays silent; an error is logged only when
  // a named picture fails to load.
  auto picture = [&](const std::optional<std::string>& path) -> engine::TexturePtr {
    if (!path || path->empty()) return nullptr;
    std::string error;
    engine::TexturePtr t = engine::LoadPicture(resources, *path, &error);
    if (!t) engine::Log::Error(std::string(kAboutTag) + source + ": " + error);
    return t;
  };
  // The title is optional. It is read before the entries, so its pictures are kept even when the
  // list turns out to be missing.
  if (auto title = doc.find("title"); title != doc.end() && title->is_object()) {
    out.titleAR = picture(text(*title, "AR"));
    out.titleEN = picture(text(*title, "EN"));
  }
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_array()) {
    engine::Log::Error(std::string(kAboutTag) + source + ": no \"entries\" list");
    return out;
  }
  for (size_t i = 0; i < entries->size(); ++i) {
    const Json& e = (*entries)[i];
    // The index counts from 0 over the document's own list, skipped entries included, so the third
    // entry is entries[2] in the log whatever happened before it.
    const std::string where = source + ": entries[" + std::to_string(i) + "]";
    auto t = e.is_object() ? e.find("text") : e.end();
    // The text object is required, but a translation in it is not: an entry with "text": {} passes
    // and shows an empty box.
    if (!e.is_object() || t == e.end() || !t->is_object()) {
      engine::Log::Error(std::string(kAboutTag) + where + " has no text; left out");
      continue;
    }
    AboutObject obj;
    obj.text.AR = text(*t, "AR");
    obj.text.EN = text(*t, "EN");
    obj.image = picture(text(e, "image"));
    if (auto link = e.find("link"); link != e.end() && link->is_object()) {
      obj.link.ios = text(*link, "ios").value_or("");
      obj.link.android = text(*link, "android").value_or("");
      obj.link.general = text(*link, "general").value_or("");
    }
    std::string reason;
    // An empty link is allowed and goes unchecked. A refused one is cleared, which sends ClickLink
    // down its no-link path while the entry's text and picture still show.
    if (!obj.link.general.empty() && !engine::IsAllowedUrl(obj.link.general, &reason)) {
      engine::Log::Error(std::string(kAboutTag) + where + ": the link is not usable (" + reason +
                         "); the entry opens nothing");
      obj.link.general.clear();
    }
    out.entries.push_back(std::move(obj));
  }
  return out;
}

AboutDocument LoadAboutDocument(const engine::Resources& resources) {
  engine::TextResult text = resources.ReadText("config/about");
  if (!text) {
    engine::Log::Error(std::string(kAboutTag) + "cannot read " + text.path + ": " + text.reason);
    return {};
  }
  // The path goes along as the source name, so errors found while parsing point to the file.
  return ParseAboutDocument(*text.text, resources, text.path);
}

// ------------------------------------------------------------------------------------ builder

namespace {

using engine::SceneObject;

engine::SceneObject* BuildEntry(SceneObject* parent) {
  SceneObject* root = look::AddObject(parent, "aboutCell", {940, 230}, {0, 0});
  engine::Image* back =
      look::AddShape(root, look::kCard, engine::Image::Shape::RoundedRectangle, 40);
  auto* cell = root->AddComponent<AboutCell>();
  SceneObject* picture = look::AddObject(root, "img", {170, 170}, {350, 0});
  cell->img = look::AddShape(picture, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  cell->img->preserveAspect = true;
  // The two text boxes share one place, as SetUp shows one at a time. Each spans -445 to 255,
  // which leaves 10 units before the picture's left edge at 265.
  cell->textBox = look::AddLabel(root, "textBox", {700, 210}, {-95, 0}, 35, look::kInk, {},
                                 engine::TextAlign::Right);
  cell->textBox->wrapping = true;
  cell->textBoxEn = look::AddLabel(root, "textBoxEn", {700, 210}, {-95, 0}, 31, look::kInk, {},
                                   engine::TextAlign::Left);
  cell->textBoxEn->wrapping = true;
  cell->textBoxEn->direction = engine::TextDirection::Ltr;
  auto* button = root->AddComponent<engine::Button>();
  button->pressScale = 0.97f;
  button->targetGraphic = back;
  root->AddComponent<SoundButton>();
  // The listener holds a Ref and tests it at the tap, so it does not depend on the cell still
  // being there.
  engine::Ref<AboutCell> ref(cell);
  button->onClick.AddListener([ref] {
    if (AboutCell* c = ref.get()) c->ClickLink();
  });
  // Hidden while its texts and picture are still empty; Show switches the cell on after SetUp.
  root->SetActive(false);
  return root;
}

}  // namespace

AboutObjects BuildAboutScreen(SceneObject* parent, AboutDocument document) {
  AboutObjects out;
  SceneObject* root = look::AddStretched(parent, AboutScreen::kScreenId);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<AboutScreen>();
  screen->id = AboutScreen::kScreenId;
  screen->aboutObjects = std::move(document.entries);
  screen->ARTx = std::move(document.titleAR);
  screen->ENTx = std::move(document.titleEN);
  out.screen = screen;

  SceneObject* title = look::AddObject(root, "textImage", {900, 200}, {0, 620});
  screen->textImage = look::AddShape(title, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  screen->textImage->preserveAspect = true;
  // Transparent until Show gives it the title picture, as it has no sprite yet.
  screen->textImage->color.a = 0;

  SceneObject* grid = look::AddObject(root, "prodGrid", {940, 1180}, {0, -60});
  auto* layout = grid->AddComponent<engine::VerticalLayout>();
  // At their built height of 230, four entries with three gaps take 1004 of the grid's 1180 units;
  // five would take 1262.
  layout->spacing = 28;
  layout->childAlignment = engine::LayoutGroup::Alignment::UpperCenter;
  screen->prodGrid = grid;
  // Only stored here; no entry is built before the first Show.
  screen->entryTemplate = [](SceneObject* p) { return BuildEntry(p); };

  out.back = look::AddTextButton(root, "back", {440, 130}, {0, -840}, look::kAccent, "رجوع");
  out.back->gameObject().AddComponent<SoundButton>();
  engine::Ref<AboutScreen> ref(screen);
  out.back->onClick.AddListener([ref] {
    // The manager is looked up at the tap, not while building, and without one the tap does
    // nothing.
    if (AboutScreen* s = ref.get())
      if (auto* m = ScreenObjFrameWork::ScreenObjManager::Instance(s->scene())) m->Show("menu");
  });
  return out;
}

}  // namespace screens
