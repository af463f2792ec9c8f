// The settings column: folding out and in under the gear, what each button does when tapped,
// and the music and sound switches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "screens/SettingsIcons.h"
#include "settings_popup_fixture.h"
#include "ui/ui_animation.h"

using settings_test::SettingsPopupTest;

// The column's y falls from positionHide to positionShow as it folds out, so a value strictly
// between the two proves an animation and not a jump. Together the two runs last 0.4 seconds, the
// same settling time ToggleColumn allows.
TEST_F(SettingsPopupTest, StartsClosedAndTheGearFoldsTheColumnOutAndIn) {
  EXPECT_FALSE(popup->isOpenSetting);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide);

  Tap(column.gear);
  EXPECT_TRUE(popup->isOpenSetting);
  Run(0.1f);
  EXPECT_LT(ColumnY(), popup->positionHide);  // on its way
  EXPECT_GT(ColumnY(), popup->positionShow);
  engine::SceneObject* gear = popup->settingIcons[0].get();
  // The remainder by 360 is compared instead of the raw angle, because a gear that has made a full
  // turn may rest at 360 or at 0 and look the same.
  EXPECT_NE(std::fmod(gear->rect.rotationZ, 360.0f), 0.0f) << "the gear turns while folding";
  Run(0.3f);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionShow);
  EXPECT_NEAR(std::fmod(gear->rect.rotationZ, 360.0f), 0.0f, 1e-3) << "one whole turn";

  ToggleColumn();
  EXPECT_FALSE(popup->isOpenSetting);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide);
}

// The second tap comes about 0.05 seconds into the fold, so the column is still between its ends
// when the direction changes. isOpenSetting flips with the press, while the position catches up
// over the following frames.
TEST_F(SettingsPopupTest, APressWhileFoldingTurnsBackFromWhereTheColumnIs) {
  Tap(column.gear);
  Run(0.05f);
  Tap(column.gear);
  EXPECT_FALSE(popup->isOpenSetting);
  EXPECT_GT(ColumnY(), popup->positionShow) << "no jump to either end";
  EXPECT_LT(ColumnY(), popup->positionHide);
  Run(0.4f);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide);
}

TEST_F(SettingsPopupTest, TheClosedColumnIsOutOfReach) {
  // The help button sits in the bottom row; closed, that row lies in the top bar, clipped.
  const engine::Vec2 closedHelp = Button("help")->gameObject().CanvasPosition();
  // Canvas y is measured from the middle, so half the height is the upper edge. Without this check
  // a tap beyond the edge would hit nothing and the test would pass for the wrong reason.
  ASSERT_LT(closedHelp.y, scene.canvasSize().y / 2) << "the spot is on the canvas";
  TapAt(closedHelp);
  EXPECT_EQ(screensManager->CurrentScreenId(), "menu");
}

struct ScreenCase {
  const char* button;
  const char* screen;
};

// Runs once for each button and screen pair, on top of the whole popup fixture. The names differ
// in one case: "chapter" opens "levels".
class SettingsScreensTest : public SettingsPopupTest,
                            public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SettingsScreensTest, EachScreenButtonOpensItsScreenAndFoldsTheColumnAway) {
  ToggleColumn();
  // Taken while the column is open, because the button moves away with the column as soon as a
  // screen is chosen.
  const engine::Vec2 openHelp = Button("help")->gameObject().CanvasPosition();
  Tap(Button(GetParam().button));
  EXPECT_EQ(screensManager->CurrentScreenId(), GetParam().screen);
  // Opening a screen must leave the saved state, the audio and the browser alone, so none of the
  // recording hooks may have been called.
  EXPECT_TRUE(saves.empty());
  EXPECT_TRUE(mutes.empty());
  EXPECT_TRUE(launches.empty());

  // Closed at once: nothing of the column lies over the screen it opened.
  EXPECT_FALSE(popup->isOpenSetting);
  // Only the frames of the tap have passed here, too few for the animated fold the gear starts.
  // The exact hidden position therefore shows that the screen buttons place the column directly.
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide);
  Run(0.4f);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide) << "no fold left running";
  TapAt(openHelp);
  EXPECT_EQ(screensManager->CurrentScreenId(), GetParam().screen)
      << "where the open column's help button was, the new screen takes the tap";
  // The gear opens it again from there.
  ToggleColumn();
  EXPECT_TRUE(popup->isOpenSetting);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionShow);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsScreensTest,
                         ::testing::Values(ScreenCase{"chapter", "levels"},
                                           ScreenCase{"about", "about"}, ScreenCase{"help", "help"},
                                           ScreenCase{"settings", "settings"}));

// The current screen stays the same here, so the folding has to come from the button press itself
// and cannot depend on a change of screen.
TEST_F(SettingsPopupTest, TheColumnFoldsAwayEvenWhenItsScreenIsShownAlready) {
  screensManager->Show("help");
  scene.Frame(settings_test::kFrame);
  ToggleColumn();
  Tap(Button("help"));
  EXPECT_EQ(screensManager->CurrentScreenId(), "help");
  EXPECT_FALSE(popup->isOpenSetting);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide);
}

// The size is asserted before the first entry is read, since indexing an empty record would be
// undefined. One tap must give exactly one header call with the single entry "levels".
TEST_F(SettingsPopupTest, TheSuraListSetsTheHeaderTitleFirst) {
  ToggleColumn();
  Tap(Button("chapter"));
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0], (std::vector<std::string>{"levels"}));
}

// The action is called directly, without a tap and with the column closed, so it must not depend
// on the column being open.
TEST_F(SettingsPopupTest, TheAboutTheMakerActionOpensItsScreen) {
  popup->OnEventDorerUvazar();
  EXPECT_EQ(screensManager->CurrentScreenId(), "dorerUvazar");
}

// The popup keeps one entry per built column in each of these lists, and the fixture builds a
// single column. Building another adds to them, as the reload test below shows with two music
// icons.
TEST_F(SettingsPopupTest, ThereAreTenButtonsInOneColumnPerGear) {
  EXPECT_EQ(column.buttons.size(), 10u);
  EXPECT_EQ(popup->buttonsSettingContainer.size(), 1u);
  EXPECT_EQ(popup->settingIcons.size(), 1u);
  EXPECT_EQ(popup->musicIcons.size(), 1u);
  EXPECT_EQ(popup->soundIcons.size(), 1u);
}

// Sprite 0 is the muted picture and sprite 1 the playing one. The value recorded in mutes tells
// which player to update, not whether it is muted: it is false for music on both taps, although
// muteMusic goes to true and back to false.
TEST_F(SettingsPopupTest, MusicSwitchFlipsStoresAndRestartsTheMusic) {
  ToggleColumn();
  Tap(Button("music"));
  EXPECT_TRUE(data.muteMusic);
  EXPECT_FALSE(data.muteSound);
  EXPECT_EQ(popup->musicIcons[0]->sprite, popup->musicSprites[0].sprite) << "muted look";
  EXPECT_EQ(saves, (std::vector<std::string>{"setting"}));
  EXPECT_EQ(mutes, (std::vector<bool>{false}));  // the music player, restarted

  Tap(Button("music"));
  EXPECT_FALSE(data.muteMusic);
  EXPECT_EQ(popup->musicIcons[0]->sprite, popup->musicSprites[1].sprite) << "playing look";
  EXPECT_EQ(saves.size(), 2u);
  EXPECT_EQ(mutes, (std::vector<bool>{false, false}));
  EXPECT_TRUE(popup->isOpenSetting) << "the switches leave the column open";
}

// The counterpart of the music test: muteSource gets true, which names the effects player, and the
// music icon has to keep its playing picture.
TEST_F(SettingsPopupTest, SoundSwitchFlipsStoresAndMutesTheEffectsOnly) {
  ToggleColumn();
  Tap(Button("sound"));
  EXPECT_TRUE(data.muteSound);
  EXPECT_FALSE(data.muteMusic);
  EXPECT_EQ(popup->soundIcons[0]->sprite, popup->soundSprites[0].sprite);
  EXPECT_EQ(popup->musicIcons[0]->sprite, popup->musicSprites[1].sprite);
  EXPECT_EQ(saves, (std::vector<std::string>{"setting"}));
  EXPECT_EQ(mutes, (std::vector<bool>{true}));
}

TEST_F(SettingsPopupTest, ReloadShowsTheStoredSwitchesOnEveryColumnAndClosesThem) {
  engine::SceneObject* other = scene.CreateObject("gameScreen");
  other->rect.Stretch();
  // The new column is registered with the same popup, so both share one open state and one pair of
  // switches.
  screens::SettingColumn second = screens::BuildSettingColumn(*popup, other);
  ToggleColumn();
  ASSERT_FLOAT_EQ(second.container->rect.anchoredPosition.y, popup->positionShow)
      << "one gear moves every column";

  // The state is changed behind the popup's back, with no switch pressed, so the icons can only be
  // right if Reload reads it again. With music muted and sound on, the expected sprites are 0 and
  // 1.
  data.muteMusic = true;
  data.muteSound = false;
  popup->Reload();
  EXPECT_FALSE(popup->isOpenSetting);
  for (auto& c : popup->buttonsSettingContainer)
    EXPECT_FLOAT_EQ(c->rect.anchoredPosition.y, popup->positionHide);
  ASSERT_EQ(popup->musicIcons.size(), 2u);
  for (auto& icon : popup->musicIcons) EXPECT_EQ(icon->sprite, popup->musicSprites[0].sprite);
  for (auto& icon : popup->soundIcons) EXPECT_EQ(icon->sprite, popup->soundSprites[1].sprite);
  Run(0.4f);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide) << "no fold left running";
}

TEST_F(SettingsPopupTest, WithoutASavedStateTheSwitchesOnlyLog) {
  // With the binding gone and no game manager in this scene, there is no state to flip. Both
  // switches must then return before they save or touch the audio.
  popup->dataInGame = nullptr;
  engine::Log::Capture log;
  popup->OnEventMusic();
  popup->OnEventSound();
  EXPECT_TRUE(log.Contains("[SettingPopup] no saved state"));
  EXPECT_TRUE(saves.empty());
  EXPECT_TRUE(mutes.empty());
}

TEST_F(SettingsPopupTest, AScreenMissingFromTheSceneChangesNothing) {
  // Index 5 follows the order in which the fixture registers its screens, counted from 0 with
  // "Splash". A change to that list must be carried over here. The scene object stays; only the
  // manager forgets it.
  screensManager->screens.erase(screensManager->screens.begin() + 5);  // "help"
  engine::Log::Capture log;
  ToggleColumn();
  Tap(Button("help"));
  EXPECT_EQ(screensManager->CurrentScreenId(), "menu");
}

// Every column shows the same icon pictures: one copy each, not one per button.
TEST(SettingsIconsTest, TheSamePictureIsSharedWhileItIsShown) {
  engine::TexturePtr gear = screens::MakeSettingsIcon(screens::SettingsIcon::Gear);
  ASSERT_TRUE(gear);
  // The same request must return the very same texture, while a different size or muted flag must
  // lead to a separate one.
  EXPECT_EQ(screens::MakeSettingsIcon(screens::SettingsIcon::Gear), gear);
  EXPECT_NE(screens::MakeSettingsIcon(screens::SettingsIcon::Gear, 64), gear) << "another size";
  engine::TexturePtr muted = screens::MakeSettingsIcon(screens::SettingsIcon::Music, 128, true);
  EXPECT_NE(screens::MakeSettingsIcon(screens::SettingsIcon::Music), muted) << "the slash";
  // Once nobody shows it, it is gone; asking again draws it anew, pixel for pixel.
  const std::vector<uint8_t> pixels = gear->pixels().rgba;
  // The id is kept instead of the pointer, because a new texture could be given the old one's
  // address after the release.
  const uint64_t id = gear->id();
  // Drops the last reference the test holds to the picture. If the icon store kept an owning
  // reference of its own, the next request would return the old id.
  gear.reset();
  engine::TexturePtr again = screens::MakeSettingsIcon(screens::SettingsIcon::Gear);
  EXPECT_NE(again->id(), id);
  EXPECT_EQ(again->pixels().rgba, pixels);
}
