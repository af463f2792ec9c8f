// About the maker ("dorerUvazar"): entries read from assets/config/about.json, each with its
// text in the device's language, its picture and a link opened in the browser; the title
// picture follows the language too. The list is built at the first showing.
//
// The document:
//   { "title": { "AR": "about/title_ar.png", "EN": "about/title_en.png" },
//     "entries": [ { "text": { "EN": "...", "AR": "..." }, "image": "about/x.png",
//                    "link": { "ios": "", "android": "", "general": "https://..." } } ] }
//
// Sections: records · AboutCell · AboutScreen · document · builder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "services/InitialData.h"
#include "ui/screen_obj.h"

namespace screens {

// ------------------------------------------------------------------------------------ records

struct LinkObject {
  std::string ios, android, general;  // only general is opened
};

struct AboutObject {
  services::LocalizedString text;
  engine::TexturePtr image;
  LinkObject link;
};

// Opens a web address for the player; false when it could not be opened.
using UrlOpener = std::function<bool(const std::string& url)>;

// ---------------------------------------------------------------------------------- AboutCell

class AboutCell : public engine::Component {
 public:
  engine::Ref<engine::TextBox> textBox;    // Arabic, right to left
  engine::Ref<engine::TextBox> textBoxEn;  // English
  engine::Ref<engine::Image> img;
  std::string storeLink;
  UrlOpener openUrl;  // engine::OpenUrl when unset

  // The text in the scene's language (the other box hidden), the picture and the link.
  void SetUp(const AboutObject& obj);
  // Opens the link; an entry without one does nothing.
  void ClickLink();
};

// -------------------------------------------------------------------------------- AboutScreen

class AboutScreen : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "dorerUvazar";
  static constexpr const char* kHeaderKey = "AboutUs";

  std::vector<AboutObject> aboutObjects;
  bool isSet = false;
  engine::Ref<engine::Image> textImage;
  engine::Ref<engine::SceneObject> prodGrid;
  engine::TexturePtr ARTx, ENTx;
  engine::Template entryTemplate;  // builds one AboutCell
  UrlOpener openUrl;
  // Fills the header lines; the scene's GameManager's when unset.
  std::function<void(const std::vector<std::string>& lines)> showHeaderInfor;

  void Show(bool back, bool immediate) override;
  std::vector<AboutCell*> Cells() const;
};

// ----------------------------------------------------------------------------------- document

struct AboutDocument {
  std::vector<AboutObject> entries;
  engine::TexturePtr titleAR, titleEN;
};

// Reads the document; pictures come from `resources`. A bad document is logged and gives no
// entries; a bad entry or a missing picture is logged and left out (the picture) or skipped.
AboutDocument ParseAboutDocument(std::string_view json, const engine::Resources& resources,
                                 const std::string& source);
// "config/about" of the assets.
AboutDocument LoadAboutDocument(const engine::Resources& resources);

// ------------------------------------------------------------------------------------ builder

struct AboutObjects {
  AboutScreen* screen = nullptr;
  engine::Button* back = nullptr;
};

AboutObjects BuildAboutScreen(engine::SceneObject* parent, AboutDocument document);

}  // namespace screens
