// The device language from the locale variables, and the pictures read from the assets.
#include "engine/system_language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/bitmap_png.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/widgets_layout.h"

namespace {

// A variable missing from env counts as unset, which is a different case from one present with an
// empty value. The language field holds the expected result, not an input.
struct LocaleCase {
  std::map<std::string, std::string> env;
  std::string language;
};

class SystemLanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(SystemLanguageTest, TheFirstSetLocaleVariableGivesTheLanguage) {
  const auto& env = GetParam().env;
  // The lookup is passed in, so the real environment of the machine running the test cannot change
  // the result. The returned pointer reaches into the parameter's own map, which outlives the
  // call.
  const std::string got = engine::SystemLanguage([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(got, GetParam().language);
}

// The encoding and the modifier are cut off, so "ar_EG.UTF-8@latin" gives "ar_EG", while a bare
// "ar" stays as it is. No variable at all, "C" and "POSIX" fall back to "en".
INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLanguageTest,
    ::testing::Values(
        LocaleCase{{}, "en"}, LocaleCase{{{"LANG", "ar_SA.UTF-8"}}, "ar_SA"},
        LocaleCase{{{"LANG", "ar"}}, "ar"}, LocaleCase{{{"LANG", "ar_EG.UTF-8@latin"}}, "ar_EG"},
        // LC_ALL wins over LC_MESSAGES, which wins over LANG; empty ones are skipped.
        LocaleCase{{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ar_SA"}, {"LANG", "ar"}}, "fr_FR"},
        LocaleCase{{{"LC_ALL", ""}, {"LC_MESSAGES", "ar_MA.UTF-8"}, {"LANG", "en_US"}}, "ar_MA"},
        LocaleCase{{{"LANG", "C.UTF-8"}}, "en"}, LocaleCase{{{"LC_ALL", "POSIX"}}, "en"},
        LocaleCase{{{"LANG", "de_DE.UTF-8"}}, "de_DE"}));

TEST(Pictures, AShippedPictureReadsAndBadPathsAreRefused) {
  const engine::Resources& resources = engine::Resources::Default();
  std::string error;
  engine::TexturePtr t = engine::LoadPicture(resources, "store/support.png", &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_GT(t->width(), 0);
  EXPECT_GT(t->pixels().At(t->width() / 2, t->height() / 2)[3], 0) << "opaque in the middle";
  // A step to the parent, an absolute path, an empty segment and an empty path are refused with
  // the same message, unlike a well-formed path that has no file.
  for (const char* bad : {"../LICENSE", "/etc/passwd", "store//support.png", ""}) {
    EXPECT_EQ(engine::LoadPicture(resources, bad, &error), nullptr) << bad;
    EXPECT_NE(error.find("not a path inside"), std::string::npos) << error;
  }
  EXPECT_EQ(engine::LoadPicture(resources, "store/none.png", &error), nullptr);
  EXPECT_NE(error.find("no such picture"), std::string::npos) << error;
  // This path gets past the path and existence checks, so the refusal comes from the contents.
  EXPECT_EQ(engine::LoadPicture(resources, "config/links.json", &error), nullptr);
  EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}

TEST(Pictures, AreDecodedWhenFirstNeededAndABrokenOneShowsAsNothing) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hexaya-pictures-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A PNG header declaring 3 x 2 pixels, then no image data.
  const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                  'I',  'H', 'D', 'R', 0,    0,    0,    3,    0, 0, 0, 2};
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the picture is loaded.
  std::ofstream(dir / "broken.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(header), sizeof header);
  const engine::Resources resources = engine::Resources::AtFolder(dir);
  engine::TexturePtr t = engine::LoadPicture(resources, "broken.png");
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->painted()) << "nothing decoded before it is needed";
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  // Capturing has to start before pixels() is called, since that call does the decoding and
  // reports the failure.
  engine::Log::Capture log;
  // A failed decode still returns a bitmap of the declared 3 x 2 size, so callers can index it
  // without a null check.
  const engine::Bitmap& pixels = t->pixels();
  EXPECT_EQ(pixels.width, 3);
  EXPECT_EQ(pixels.At(1, 1)[3], 0) << "transparent";
  EXPECT_TRUE(log.Contains("cannot read the picture"));
  std::filesystem::remove_all(dir);
}

// The ratio is width over height. Without a mode set, width leads: 840 / 1.05 = 800. With height
// leading, 200 * 1.05 = 210. None leaves both sides alone.
TEST(AspectRatioFitter, OneSideFollowsTheOther) {
  engine::Scene scene;
  engine::SceneObject* o = scene.CreateObject("panel");
  o->rect.sizeDelta = {840, 100};
  auto* fitter = o->AddComponent<engine::AspectRatioFitter>();
  fitter->aspectRatio = 1.05f;
  fitter->Layout();
  EXPECT_FLOAT_EQ(o->rect.sizeDelta.y, 800);
  fitter->aspectMode = engine::AspectRatioFitter::AspectMode::HeightControlsWidth;
  o->rect.sizeDelta.y = 200;
  fitter->Layout();
  EXPECT_FLOAT_EQ(o->rect.sizeDelta.x, 210);
  fitter->aspectMode = engine::AspectRatioFitter::AspectMode::None;
  o->rect.sizeDelta = {5, 5};
  fitter->Layout();
  EXPECT_EQ(o->rect.sizeDelta, (engine::Vec2{5, 5}));
}

}  // namespace
