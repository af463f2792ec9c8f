// The selected-letters display and the praise picture of the game screen.
#include <gtest/gtest.h>

#include "verse_fixture.h"

namespace versetest {
namespace {

TEST_F(VerseScene, SelectedLettersFadeInWithTextAndOutWhenEmpty) {
  level::ShowWordSelected* shown = objects.selectedWord;
  ASSERT_TRUE(shown);
  engine::FadeGroup* group = shown->canvasGroup.get();
  ASSERT_TRUE(group);
  // A half-faded, inactive display is the state SetUp has to undo; from a clean one the two checks
  // below could pass without it doing anything.
  group->alpha = 0.6f;
  shown->gameObject().SetActive(false);
  shown->SetUp();
  EXPECT_TRUE(shown->gameObject().activeSelf());
  EXPECT_EQ(group->alpha, 0.0f);

  shown->ShowWord("ربن");
  auto* box = shown->selectedWordText->GetComponent<engine::TextBox>();
  // The text is there at once, before any frame has run; only the opacity takes time.
  EXPECT_EQ(box->text, "ربن");
  Run(level::SHOW_WORD_SELECTED_FADE_SECONDS + 0.05f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  // The pill is as wide as the letters.
  EXPECT_GT(shown->background->Size().x, box->PreferredSize().x);

  // An empty string is the request to hide, so the group fades back to 0.
  shown->ShowWord("");
  Run(level::SHOW_WORD_SELECTED_FADE_SECONDS + 0.05f);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(shown->Shown(), "");
}

TEST_F(VerseScene, PraisePictureIndexStopsAtTheLastPicture) {
  level::TextShowEffect* praise = objects.praise;
  ASSERT_TRUE(praise);
  const int count = int(praise->textEffects.size());
  // There is one slot for each praise text from the start, even while the slots are still empty.
  ASSERT_EQ(count, int(level::PraiseTexts().size()));
  // None is made before a word is found.
  for (const auto& picture : praise->textEffects) EXPECT_FALSE(picture);
  // An index past the end stays on the last picture: with 5 pictures, 5 and 40 both give 4.
  struct Case {
    int index, picture;
  } cases[] = {{0, 0}, {1, 1}, {count - 1, count - 1}, {count, count - 1}, {40, count - 1}};
  for (const Case& c : cases) {
    praise->ShowTextEffect(c.index);
    EXPECT_EQ(praise->ShownIndex(), c.picture) << c.index;
    // Checked before the sprite, since two empty pictures would also compare equal.
    ASSERT_TRUE(praise->textEffects[size_t(c.picture)]) << "made when shown";
    EXPECT_EQ(praise->textImage->sprite, praise->textEffects[size_t(c.picture)]);
    EXPECT_TRUE(praise->textImage->gameObject().activeSelf());
  }
  // It goes away by itself.
  Run(level::PRAISE_SHOW_SECONDS + 0.1f);
  EXPECT_FALSE(praise->textImage->gameObject().activeSelf());
}

TEST_F(VerseScene, PraiseWithoutPicturesShowsNothing) {
  level::TextShowEffect* praise = objects.praise;
  // With no slots there is no last picture to stop at, so nothing may be shown and the index reads
  // -1.
  praise->textEffects.clear();
  praise->ShowTextEffect(0);
  EXPECT_FALSE(praise->textImage->gameObject().activeSelf());
  EXPECT_EQ(praise->ShownIndex(), -1);
}

}  // namespace
}  // namespace versetest
