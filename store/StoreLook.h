// The parts every store screen shares: the test store's badge, the note that nothing can be
// bought here, the support button, a coin drawn from shapes, and arrow pictures.
#pragma once

#include <functional>
#include <string>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace store::look {

inline constexpr const char* kTestStoreText = "متجر تجريبي";
inline constexpr const char* kUnavailableText = "لا يوجد متجر على هذا الجهاز، فالشراء غير متاح.";
inline constexpr const char* kSupportText = "ادعمنا عبر موقعنا";
inline constexpr const char* kBackText = "رجوع";
inline constexpr unsigned kTestStore = 0xa8560c;  // burnt orange: plainly not the real store
inline constexpr unsigned kCoin = 0xf2c14e;
inline constexpr unsigned kCoinRim = 0xc9962a;

struct StoreState {
  engine::SceneObject* testStoreBadge = nullptr;
  engine::SceneObject* unavailableNote = nullptr;
  engine::Button* supportButton = nullptr;
};

// The badge under the title at badgeY, the note and the support button at noteY and below.
StoreState AddStoreState(engine::SceneObject* root, float badgeY, float noteY);

// A gold coin of `diameter` at position: a rim, a face and a raised ring.
engine::SceneObject* AddCoin(engine::SceneObject* parent, const std::string& name, float diameter,
                             engine::Vec2 position);

// A white chevron pointing left (or right), for the card arrows.
engine::TexturePtr MakeChevron(bool pointsLeft, int sizePx = 96);

// The screen's back button: the menu.
engine::Button* AddBackButton(engine::SceneObject* root, engine::Vec2 position);

}  // namespace store::look
