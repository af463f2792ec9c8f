// Sharing the app: the share message of the configuration in the device's language with the
// store link, handed to the share sheet; the share action of every share button; the game's
// links (assets/config/links.json); and the short notice that tells the player the message is
// on the clipboard.
//
// Sections: share places · links · ShareHelper · builder.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/share.h"
#include "engine/textbox.h"
#include "services/AnalyticsEvents.h"
#include "services/InitialData.h"
#include "ui/singleton_component.h"

namespace screens {

// Where the player shared from (reported with the share event) and its text.
using services::ShareAppWhere;
using services::ShareAppWhereString;

// The game's addresses. Empty when the settings file lacks one.
struct AppLinks {
  // The app's store page: rating, the update popup, and the link sent when sharing. Empty
  // while the game has no store page.
  std::string store;
};

// Parses the links document; an address that is not an allowed http(s) address is logged and
// left empty (an empty one is no store page yet). `source` names the document in the log.
AppLinks ParseAppLinks(std::string_view json, const std::string& source);
// Reads "config/links" of the assets folder; a missing or broken file is logged and gives
// empty links.
AppLinks LoadAppLinks(const engine::Resources& resources);

class ShareHelper : public ScreenObjFrameWork::SingletonComponent<ShareHelper> {
 public:
  static constexpr const char* kTag = "[ShareHelper] ";

  // The app's store link, sent with the share message.
  std::string storeLink;
  // The share message; when unset, the one of the configuration document.
  std::optional<services::ShareMessage> shareMessage;
  // The sheet the content goes to; the system clipboard's when unset.
  std::unique_ptr<engine::ShareSheet> shareSheet;

  // The share event (analytics) with the place and the level position; nothing when unset.
  std::function<void(ShareAppWhere where, const std::string& path)> EventShareApp;
  // The position text of the current level, empty when there is none; when unset, that of the
  // scene's GameManager (empty without one).
  std::function<std::string()> levelPosition;

  // The notice shown after sharing, and how long it stays.
  engine::Ref<engine::SceneObject> notice;
  engine::Ref<engine::TextBox> noticeText;
  float noticeSeconds = 2.2f;
  std::string copiedText = "تم نسخ الرسالة والرابط";
  std::string copiedTextOnly = "تم نسخ النص";
  std::string failedText = "تعذّر النسخ، حاول مرة أخرى";
  std::string linkFailedText = "تعذّر فتح الرابط";
  // Opens a web address in the browser; engine::OpenUrl when unset.
  std::function<bool(const std::string& url)> openUrl;

  // What the sheet reported last, and how many reports came.
  engine::ShareResult lastResult;
  int resultCount = 0;

  // The share action of every share button: the share event with `where` and the level's
  // position text, then ShareURL.
  void ShareBut(ShareAppWhere where);

  // Routine: at the end of the frame, shares the message and subject in the device's language
  // with the store link; the result is logged and noticed.
  engine::Routine ShareURL();
  // Routine: at the end of the frame, shares the text alone; the result is logged and noticed.
  engine::Routine ShareText(std::string tx);
  void StartShareURL();
  void StartShareText(std::string tx);

  // What ShareURL hands to the sheet now.
  engine::ShareRequest UrlShareRequest() const;

  // Opens a web address for the player (rating, the update popup); an address that cannot be
  // opened (none, refused, or the browser cannot be started) is logged and told with the
  // notice. True when it was handed to the browser.
  bool OpenLink(const std::string& url);
  // The notice that a link could not be opened.
  void TellLinkFailed();

 protected:
  void OnDestroy() override;

 private:
  std::string LevelPosition() const;
  engine::ShareSheet& Sheet();
  void Report(const engine::ShareResult& result, bool withLink);
  void ShowNotice(const std::string& text);
  engine::RoutineId noticeRoutine_ = 0;
};

// Builds the share helper under parent (the canvas) with its notice, a pill near the bottom
// of a portrait 1080 x 1920 canvas, hidden until a share reports.
ShareHelper* BuildShareHelper(engine::SceneObject* parent);

}  // namespace screens
