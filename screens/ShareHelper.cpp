/*
 * Sends share requests to a share sheet and tells the player how they ended. A share tap reports
 * its event, then a routine waits for the end of the frame, builds the request and hands it to the
 * sheet with a callback. That callback ends in Report, which keeps the result and picks the text
 * for the notice. Failed links use the same notice, so a new message replaces the one on screen.
 * The link settings are parsed apart from this and returned to the caller; sharing reads only
 * storeLink.
 */
#include "screens/ShareHelper.h"

#include <nlohmann/json.hpp>

#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/rtl_text.h"
#include "engine/widgets.h"
#include "level/GameManager.h"
#include "services/RemoteConfigManager.h"
#include "ui/timer.h"
#include "ui/ui_animation.h"

namespace screens {

using ScreenObjFrameWork::Timer;
using ScreenObjFrameWork::UIAnimation;

// ----------------------------------------------------------------------------------- Links

AppLinks ParseAppLinks(std::string_view json, const std::string& source) {
  AppLinks links;
  // Checked before parsing because the fault text can go into the log; the parse below throws
  // nothing and yields only a discarded value.
  if (std::string fault = engine::JsonTextFault(json); !fault.empty()) {
    engine::Log::Error(std::string(ShareHelper::kTag) + source + ": not a JSON object (" + fault +
                       "); no links are set");
    return links;
  }
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error(std::string(ShareHelper::kTag) + source +
                       ": not a JSON object; no links are set");
    return links;
  }
  // Each early return leaves out untouched, so the field keeps its empty default. A null counts as
  // absent (warning), a number such as 5 is an error, and "" is only noted.
  auto read = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) {
      engine::Log::Warning(std::string(ShareHelper::kTag) + source + ": no \"" + key + "\"");
      return;
    }
    if (!it->is_string()) {
      engine::Log::Error(std::string(ShareHelper::kTag) + source + ": \"" + key +
                         "\" is not a string; left empty");
      return;
    }
    std::string reason;
    // get_ref throws on another type, so the string test has to come first. The reference points
    // into doc, hence the copy into out at the end.
    const std::string& value = it->get_ref<const std::string&>();
    if (value.empty()) {
      engine::Log::Info(std::string(ShareHelper::kTag) + source + ": \"" + key +
                        "\" is empty; nothing links to it");
      return;
    }
    if (!engine::IsAllowedUrl(value, &reason)) {
      engine::Log::Error(std::string(ShareHelper::kTag) + source + ": \"" + key +
                         "\" is not a usable address (" + reason + "); left empty");
      return;
    }
    out = value;
  };
  read("store", links.store);
  return links;
}

AppLinks LoadAppLinks(const engine::Resources& resources) {
  engine::TextResult text = resources.ReadText("config/links");
  if (!text) {
    engine::Log::Error(std::string(ShareHelper::kTag) + "cannot read " + text.path + ": " +
                       text.reason + "; no links are set");
    return {};
  }
  return ParseAppLinks(*text.text, text.path);
}

// ----------------------------------------------------------------------------- ShareHelper

std::string ShareHelper::LevelPosition() const {
  // A set hook wins even when it returns an empty text; the scene is then not searched.
  if (levelPosition) return levelPosition();
  auto* game = scene().Find<level::GameManager>();
  const content::LevelData* level = game ? game->GetCurrentLevelData() : nullptr;
  if (!level) return {};
  // A joined group is reported by its first aya.
  const int aya = level->joinedAyat.empty() ? level->cuAya.second : level->joinedAyat.front();
  // A level is found only through game, so game cannot be null here. With joinedAyat {5, 6} the
  // aya is 5; with an empty list it is cuAya.second.
  return game->quranIndex().posToStringPos(level->cuAya.first, aya);
}

// The event goes out before the active check in StartShareURL, so it is reported even when an
// inactive helper then shares nothing.
void ShareHelper::ShareBut(ShareAppWhere where) {
  const std::string path = LevelPosition();
  if (EventShareApp) EventShareApp(where, path);
  StartShareURL();
}

void ShareHelper::StartShareURL() {
  if (!IsActiveAndEnabled()) {
    engine::Log::Warning(std::string(kTag) + "inactive; nothing shared");
    return;
  }
  StartRoutine(ShareURL());
}

void ShareHelper::StartShareText(std::string tx) {
  if (!IsActiveAndEnabled()) {
    engine::Log::Warning(std::string(kTag) + "inactive; nothing shared");
    return;
  }
  // The routine takes its text by value, so the text lives in the routine's own frame across the
  // wait; a reference could dangle by then.
  StartRoutine(ShareText(std::move(tx)));
}

engine::ShareRequest ShareHelper::UrlShareRequest() const {
  // Points at the helper's own message or into the configuration document, without a copy, so it
  // must not be kept beyond this call.
  const services::ShareMessage* message = shareMessage ? &*shareMessage : nullptr;
  if (!message) {
    services::RemoteConfigManager* config = services::RemoteConfigManager::Instance(scene());
    if (config && config->initialData) message = &config->initialData->shareMessage;
  }
  engine::ShareRequest request;
  request.link = storeLink;
  if (message) {
    request.text = message->message.Get(scene());
    request.subject = message->subject.Get(scene());
  } else {
    engine::Log::Warning(std::string(kTag) + "no share message configured; sharing the link only");
  }
  return request;
}

bool ShareHelper::OpenLink(const std::string& url) {
  // An empty address goes to neither opener and counts as not opened.
  const bool opened = !url.empty() && (openUrl ? openUrl(url) : engine::OpenUrl(url));
  if (!opened) {
    engine::Log::Warning(std::string(kTag) + "link \"" + url + "\" not opened; the player is told");
    TellLinkFailed();
  }
  return opened;
}

void ShareHelper::TellLinkFailed() { ShowNotice(linkFailedText); }

engine::ShareSheet& ShareHelper::Sheet() {
  // Made on first use, so a sheet assigned before the first share is taken instead.
  if (!shareSheet) shareSheet = std::make_unique<engine::ClipboardShareSheet>();
  return *shareSheet;
}

engine::Routine ShareHelper::ShareURL() {
  co_await engine::EndOfFrame{};
  // Built after the wait, so changes made earlier in the frame still count. withLink is fixed here
  // too, so the notice matches what was sent even if storeLink changes before the answer.
  const engine::ShareRequest request = UrlShareRequest();
  const bool withLink = !request.link.empty();
  // The answer may come after the helper is gone; the Ref then gives null and the result is
  // dropped.
  engine::Ref<ShareHelper> self(this);
  Sheet().Share(request, [self, withLink](const engine::ShareResult& result) {
    if (ShareHelper* h = self.get()) h->Report(result, withLink);
  });
}

engine::Routine ShareHelper::ShareText(std::string tx) {
  co_await engine::EndOfFrame{};
  engine::Ref<ShareHelper> self(this);
  engine::ShareRequest request;
  request.text = std::move(tx);
  Sheet().Share(request, [self](const engine::ShareResult& result) {
    if (ShareHelper* h = self.get()) h->Report(result, false);
  });
}

void ShareHelper::Report(const engine::ShareResult& result, bool withLink) {
  lastResult = result;
  // Failures count as well, so a caller can see that an answer came whatever it was.
  ++resultCount;
  if (result.success) {
    engine::Log::Info(std::string(kTag) + "shared, result success, chosen app \"" +
                      result.chosenApp + "\"");
    ShowNotice(withLink ? copiedText : copiedTextOnly);
  } else {
    engine::Log::Warning(std::string(kTag) + "not shared: " + result.error);
    ShowNotice(failedText);
  }
}

void ShareHelper::ShowNotice(const std::string& text) {
  engine::SceneObject* o = notice.get();
  if (!o) return;
  if (engine::TextBox* box = noticeText.get()) engine::SetArabicText(*box, text);
  // A hide timer still pending from an earlier notice would cut this one short: shown 1 s after
  // the first, it would start fading after 1.2 s instead of 2.2 s.
  if (noticeRoutine_) StopRoutine(noticeRoutine_);
  o->SetActive(true);
  o->SetAsLastSibling();  // over whatever opened since it was built
  UIAnimation* in = UIAnimation::Alpha(o, 0, 1, 0.15f);
  in->Play();
  engine::Ref<engine::SceneObject> ref(o);
  // The time runs from the start of the fade-in, so with the defaults the notice is gone after
  // about 2.2 + 0.3 = 2.5 s.
  noticeRoutine_ = Timer::Schedule(this, noticeSeconds, [ref] {
    engine::SceneObject* n = ref.get();
    if (!n) return;
    UIAnimation* out = UIAnimation::Alpha(n, 1, 0, 0.3f);
    // Deactivated only when the fade has finished; doing it right after Play would make the notice
    // vanish at once.
    out->OnAnimationFinished = [](engine::SceneObject* element) { element->SetActive(false); };
    out->Play();
  });
}

void ShareHelper::OnDestroy() { noticeRoutine_ = 0; }

// --------------------------------------------------------------------------------- Builder

ShareHelper* BuildShareHelper(engine::SceneObject* parent) {
  engine::SceneObject* root = parent->AddChild("shareHelper");
  root->rect.Stretch();
  auto* helper = root->AddComponent<ShareHelper>();

  engine::SceneObject* pill = root->AddChild("notice");
  // Both anchors sit on one point, the middle of the bottom edge, so sizeDelta below is the pill's
  // full size and not a margin.
  pill->rect.anchorMin = pill->rect.anchorMax = {0.5f, 0};
  pill->rect.anchoredPosition = {0, 260};
  pill->rect.sizeDelta = {900, 130};
  auto* back = pill->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::RoundedRectangle;
  // Half of the height of 130, which makes the ends half circles.
  back->cornerRadius = 65;
  back->color = engine::Color::Hex(0x1f3b34).WithAlpha(0.92f);
  back->raycastTarget = false;  // a notice never takes the touch meant for the screen

  engine::SceneObject* label = pill->AddChild("text");
  label->rect.Stretch();
  // On a stretched rect sizeDelta is added to the parent's size: 900 - 60 leaves 840 for the text.
  label->rect.sizeDelta = {-60, 0};
  auto* text = label->AddComponent<engine::TextBox>();
  text->fontSize = 40;
  text->color = engine::Color::White();
  text->alignment = engine::TextAlign::Center;
  engine::SetArabicText(*text, helper->copiedText);

  pill->SetActive(false);
  // ShowNotice does nothing without this reference, so a helper made without the builder shares
  // silently until notice is set.
  helper->notice = pill;
  helper->noticeText = text;
  return helper;
}

}  // namespace screens
