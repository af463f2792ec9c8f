/*
 * Builds the pieces shared by the store screens out of shapes, labels and buttons, and computes
 * the arrow picture pixel by pixel. The badge, note and support button are created hidden and
 * returned together, so the caller decides when each is switched on. The back button finds the
 * screen manager only when it is clicked.
 */
#include "store/StoreLook.h"

#include <algorithm>
#include <cmath>

#include "screens/SoundManager.h"
#include "ui/look.h"
#include "ui/screen_obj.h"

namespace store::look {

namespace sl = ScreenObjFrameWork::look;

StoreState AddStoreState(engine::SceneObject* root, float badgeY, float noteY) {
  StoreState out;
  out.testStoreBadge = sl::AddObject(root, "testStoreBadge", {380, 84}, {0, badgeY});
  // The corner radius 42 is half the height of 84, which rounds the ends fully.
  sl::AddShape(out.testStoreBadge, kTestStore, engine::Image::Shape::RoundedRectangle, 42, false);
  sl::AddLabel(out.testStoreBadge, "label", {360, 84}, {0, 0}, 42, 0xffffff, kTestStoreText);
  out.testStoreBadge->SetActive(false);

  engine::TextBox* note = sl::AddLabel(root, "unavailableNote", {960, 120}, {0, noteY}, 40,
                                       sl::kCard, kUnavailableText);
  note->wrapping = true;
  out.unavailableNote = &note->gameObject();
  out.unavailableNote->SetActive(false);

  // Placed 140 from the note's centre; as both are 120 high, a gap of 20 remains between them.
  out.supportButton = sl::AddTextButton(root, "supportButton", {560, 120}, {0, noteY - 140},
                                        sl::kGold, kSupportText, 44);
  if (auto* label = out.supportButton->gameObject().FindChild("label"))
    if (auto* box = label->GetComponent<engine::TextBox>())
      box->color = engine::Color::Hex(sl::kInk);
  out.supportButton->gameObject().AddComponent<screens::SoundButton>();
  out.supportButton->gameObject().SetActive(false);
  return out;
}

// Nests four discs, each centred in the one before, so moving the coin moves them all. Sizes are
// shares of the full diameter, not of the parent: 100 gives 100, 84, 52 and 40, leaving a rim 8
// wide and a ring 6 wide.
engine::SceneObject* AddCoin(engine::SceneObject* parent, const std::string& name, float diameter,
                             engine::Vec2 position) {
  engine::SceneObject* coin = sl::AddObject(parent, name, {diameter, diameter}, position);
  sl::AddShape(coin, kCoinRim, engine::Image::Shape::Circle, 0, false);
  engine::SceneObject* face =
      sl::AddObject(coin, "face", {diameter * 0.84f, diameter * 0.84f}, {0, 0});
  sl::AddShape(face, kCoin, engine::Image::Shape::Circle, 0, false);
  engine::SceneObject* ring =
      sl::AddObject(face, "ring", {diameter * 0.52f, diameter * 0.52f}, {0, 0});
  sl::AddShape(ring, kCoinRim, engine::Image::Shape::Circle, 0, false);
  engine::SceneObject* inner =
      sl::AddObject(ring, "inner", {diameter * 0.4f, diameter * 0.4f}, {0, 0});
  sl::AddShape(inner, kCoin, engine::Image::Shape::Circle, 0, false);
  return coin;
}

engine::TexturePtr MakeChevron(bool pointsLeft, int sizePx) {
  // Keeps the divisions by sizePx below away from zero and bounds the bitmap's memory; a request
  // for 0 yields 8 pixels.
  sizePx = std::clamp(sizePx, 8, 512);
  engine::Bitmap bitmap(sizePx, sizePx);
  // Two thick strokes meeting at the tip, sampled 4 x 4 per pixel for smooth edges.
  auto inside = [&](float x, float y) {
    // Mirrors the sample instead of the shape, so one set of coordinates serves both directions.
    if (!pointsLeft) x = 1 - x;
    // Coordinates run from 0 to 1. With the half width added, the strokes span 0.21 to 0.77 across
    // and 0.09 to 0.91 down, so nothing is cut off at the border.
    const float tipX = 0.3f, backX = 0.68f, half = 0.09f;
    auto stroke = [&](float ax, float ay, float bx, float by) {
      const float dx = bx - ax, dy = by - ay;
      // Projects the point onto the stroke's centre line. Clamping t to its ends measures points
      // beyond them from the end point, which gives round caps and a round tip.
      float t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
      t = std::clamp(t, 0.0f, 1.0f);
      const float px = ax + t * dx - x, py = ay + t * dy - y;
      return std::sqrt(px * px + py * py) <= half;
    };
    return stroke(backX, 0.18f, tipX, 0.5f) || stroke(tipX, 0.5f, backX, 0.82f);
  };
  for (int y = 0; y < sizePx; ++y)
    for (int x = 0; x < sizePx; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside((float(x) + (float(sx) + 0.5f) / 4) / float(sizePx),
                         (float(y) + (float(sy) + 0.5f) / 4) / float(sizePx));
      uint8_t* px = bitmap.At(x, y);
      px[0] = px[1] = px[2] = 255;
      // Coverage goes into alpha alone while the colour stays white: 8 of 16 hits give 127, all 16
      // give 255.
      px[3] = uint8_t(hits * 255 / 16);
    }
  return std::make_shared<engine::Texture>(std::move(bitmap));
}

engine::Button* AddBackButton(engine::SceneObject* root, engine::Vec2 position) {
  engine::Button* back =
      sl::AddTextButton(root, "back", {440, 130}, position, sl::kAccent, kBackText);
  back->gameObject().AddComponent<screens::SoundButton>();
  // The listener keeps a Ref and tests it on each click, so a click does nothing once the root is
  // gone.
  engine::Ref<engine::SceneObject> ref(root);
  back->onClick.AddListener([ref] {
    if (engine::SceneObject* o = ref.get())
      if (auto* m = ScreenObjFrameWork::ScreenObjManager::Instance(o->scene())) m->Show("menu");
  });
  return back;
}

}  // namespace store::look
