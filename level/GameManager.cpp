/*
 * Runs a level from set-up to win. SetUpGame builds the level's record from a seed, splits it into
 * layers and opens the board; ShowWord, RemoveWord and SelectedWrongWord then keep the selected
 * cells and the spelled word in step. A found word is saved at once but completed by a timer, and
 * WinGame leads, after a delay, to the next part or the win popup. Stored progress holds the seed,
 * the part and the state of the words, so resuming means building the same level again and putting
 * that state back. Timers outlive selections, layers and levels, which is why their callbacks
 * carry snapshots, references or a set-up number.
 */
#include "level/GameManager.h"

#include <algorithm>

#include "content/localization_helper.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/WordHintTileManager.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"
#include "ui/timer.h"

namespace level {

using ScreenObjFrameWork::Timer;
namespace {

constexpr const char* kTag = "[GameManager] ";

// "{0} - {1}" style formatting with positional arguments.
std::string Format(const std::string& pattern, const std::vector<std::string>& args) {
  // A brace pair holding only digits is replaced by that argument, or by nothing when the index is
  // past the end: "{0} - {1}" with the single argument "A" gives "A - ". Other braces, such as
  // "{}" or "{x}", are copied as they stand.
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i);
      if (close != std::string::npos && close > i + 1) {
        const std::string index = pattern.substr(i + 1, close - i - 1);
        if (std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          size_t k = size_t(std::stoul(index));
          if (k < args.size()) out += args[k];
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

// Each part of a long aya draws from its own stream of the level's seed, so a part can be set
// up again without replaying the boards and shuffles of the parts before it.
uint64_t PartSeed(uint32_t seed, int32_t part) {
  // The seed fills the upper 32 bits and the part the lower ones, so two different pairs never
  // start equal: seed 5, part 2 gives 5 * 2^32 + 2 = 21474836482 before the constant is added. The
  // inner cast keeps a negative part from spilling into the seed's half. Every mixing step is
  // reversible, so the results differ as well. Changing any of this would make stored seeds
  // rebuild other boards.
  uint64_t z = (uint64_t(seed) << 32) + uint64_t(uint32_t(part)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void GameManager::Awake() {
  SingletonComponent::Awake();
  // Asks for the layer at the moment of the call, so the shuffle acts on whichever layer is
  // current then.
  defaultBoosters_.currentLayer = [this] { return CurrentLayer(); };
}

// ------------------------------------------------------------------------------- Helpers

board::TesselContainerManager* GameManager::BoardManager() const {
  // A manager assigned to the field wins over one found in the scene. Both can be missing, so
  // callers test for null; the lookups below follow the same pattern.
  if (auto* m = tesselContainerManager.get()) return m;
  return scene().Find<board::TesselContainerManager>();
}

board::TesselContainer* GameManager::CurrentLayer() const {
  board::TesselContainerManager* m = BoardManager();
  return m ? m->GetCurrentTesselLayer() : nullptr;
}

SolvedWordsManager* GameManager::Verse() const {
  if (auto* v = solvedWordsManager.get()) return v;
  return scene().Find<SolvedWordsManager>();
}

WordHintTileManager* GameManager::HintRows() const {
  if (auto* h = wordHintTileManager.get()) return h;
  return scene().Find<WordHintTileManager>();
}

ShowWordSelected* GameManager::Selected() const {
  if (auto* s = showWordSelected.get()) return s;
  return scene().Find<ShowWordSelected>();
}

TextShowEffect* GameManager::Praise() const {
  if (auto* t = textShowEffect.get()) return t;
  return scene().Find<TextShowEffect>();
}

LevelBoosters& GameManager::Boosters() {
  LevelBoosters& b = boosters ? *boosters : defaultBoosters_;
  // Boosters handed in from outside may come without a layer lookup, and their inherited shuffle
  // would then do nothing. One already set is kept.
  if (!b.currentLayer) b.currentLayer = [this] { return CurrentLayer(); };
  return b;
}

LevelSound& GameManager::Sound() { return sound ? *sound : defaultSound_; }

std::string GameManager::CurrentScreenId() const {
  auto* screens = scene().Find<ScreenObjFrameWork::ScreenObjManager>();
  // A scene without screens is the game screen alone (tests, the board shot).
  return screens ? screens->CurrentScreenId() : std::string(kGameScreen);
}

void GameManager::ShowSelectedText(const std::string& text) {
  if (ShowWordSelected* s = Selected()) s->ShowWord(text);
}

void GameManager::ShowSelectedTextLater(float seconds) {
  // Reads selectedWord when the timer fires, not when it is scheduled. If a new selection has
  // begun by then, its letters are shown instead of being blanked by the old one.
  Timer::Schedule(this, seconds, [this] { ShowSelectedText(selectedWord); });
}

std::string GameManager::LevelPosition() const {
  const content::LevelData* level = currentLevelData.get();
  if (!level) return {};
  // Joined ayat are reported under the first of the group, whichever of them was asked for.
  const int aya = level->joinedAyat.empty() ? level->cuAya.second : level->joinedAyat.front();
  return quranIndex_.posToStringPos(level->cuAya.first, aya);
}

void GameManager::loadQuranIndex() {
  if (quranIndex_.quranIndexList.empty()) quranIndex_.loadQuranIndex(engine::Resources::Default());
}

// -------------------------------------------------------------------------------- Set-up

void GameManager::SetUpGame(const std::string& level, bool dailyChallenge, bool ayaPart) {
  Sound().StopAyaSound();
  if (auto* b = nextPartBt.get()) b->SetActive(false);
  textEffectIndex = 0;

  // Counted even when the set-up fails below, so a win still waiting on its delay no longer
  // matches and is dropped.
  ++setUps_;
  // Must be set before SetCurrentLevelData, which reads it to decide whether stored progress may
  // be used.
  settingUpDaily_ = dailyChallenge;
  if (!SetCurrentLevelData(level, ayaPart)) {
    // Keeps WinGame and the progress record from acting on a level that was refused.
    play_ = false;
    levelSetUpError_ = currentLevelData && !currentLevelData->contentError.empty()
                           ? currentLevelData->contentError
                           : "level " + level + " could not be set up";
    if (board::TesselContainerManager* board = BoardManager()) board->gameObject().SetActive(false);
    engine::Log::Error(std::string(kTag) + "level " + level +
                       " is not played: " + levelSetUpError_);
    return;
  }
  levelSetUpError_.clear();
  LoadLayerLevelData();
  // A daily challenge is never stored, and leaves the stored progress of another level alone.
  recordProgress_ = !dailyChallenge && !makeLevelPositionMode && currentLevelData &&
                    !currentLevelData->wordsInLevel.empty();

  // Must be true before the SaveData at the end, or RecordLevelProgress would return without
  // storing the new level.
  play_ = true;
  tesselsSelected.clear();
  selectionAccepted_ = false;
  // A resumed level goes on with the hint position it was left with.
  if (!resumed_) dataInGame_->wordHintTileShowPosition = 0;
  selectedWord.clear();

  const content::LevelData& record = *currentLevelData;
  const std::string position = LevelPosition();
  // An empty list means the level is not split, which counts as one part; the same goes for joined
  // ayat.
  const int parts = std::max<int>(int(record.partArray.size()), 1);
  const int ayat = std::max<int>(int(record.joinedAyat.size()), 1);
  if (!ayaPart) {
    // Later parts belong to a level already started, so they report no second start and show no
    // sura message.
    AnalyticsHook().EventLevelStart(position, parts, ayat);
    const int firstAya =
        record.joinedAyat.empty() ? record.cuAya.second : record.joinedAyat.front();
    if (firstAya == 1 && !dataInGame_->randomLevels) SuraStartMessage(true);
  }

  // Header: where the level is, and the title line.
  std::string line1;
  const content::QuranIndexSura* sura = quranIndex_.Sura(record.cuAya.first);
  const std::string suraName = sura ? sura->sura_name : std::string();
  if (dailyChallenge) {
    line1 = content::LocalizationHelper::Localize("daily_challenge");
  } else if (!record.joinedAyat.empty()) {
    // For a sura S with joined ayat 3, 4 and 5 the line is " S - ", the localized word, then " 3 -
    // 5".
    line1 = Format(" {0} - {1} {2} - {3}", {suraName, content::LocalizationHelper::Localize("Ayat"),
                                            std::to_string(record.joinedAyat.front()),
                                            std::to_string(record.joinedAyat.back())});
  } else {
    line1 =
        Format(" {0} - {1} {2}", {suraName, content::LocalizationHelper::Localize("Aya"),
                                  std::to_string(content::QuranIndex::IdToPos(record.ID).second)});
  }
  const std::string line2 = Format("{0}", {content::LocalizationHelper::Localize("LevelTitle")});
  ShowHeaderInfor({line1, line2});

  // The board manager makes the buttons interactable once the board has opened.
  Boosters().VisibleButtonBooster(false);
  // The argument is the visibility: true brings the buttons back after WinGame passed false.
  Boosters().hideBoosterButtons(true);

  if (board::TesselContainerManager* board = BoardManager()) {
    // Undoes the switch-off that an earlier failed set-up may have left.
    board->gameObject().SetActive(true);
    board->SetUp();
  } else {
    engine::Log::Error(std::string(kTag) + "no board manager in the scene");
  }
  if (WordHintTileManager* hints = HintRows()) hints->Reset();
  if (ShowWordSelected* s = Selected()) s->SetUp();

  // Remembered for ClickNextPartBut, which hands it to the set-up of the next part.
  dailyChallengeMode_ = dailyChallenge;
  SaveData("notDef");
}

// Either moves the present record on to its next part or builds a new record, resumed when the
// stored progress fits. False means there is nothing to play, and SetUpGame then closes the board.
bool GameManager::SetCurrentLevelData(const std::string& level, bool ayaPart) {
  resumed_ = false;
  if (ayaPart && currentLevelData) {
    // Seeded before SetUpPart so that its draws come from the new part's stream, the same one
    // SetUpRecord uses when it rebuilds this part. The part number rises only after success, so a
    // failure leaves it naming the part in play.
    levelRandom_.Seed(PartSeed(levelSeed_, levelPart_ + 1));
    if (!currentLevelData->SetUpPart()) {
      engine::Log::Warning(std::string(kTag) + "level " + currentLevelData->ID +
                           " has no part left");
      return false;
    }
    ++levelPart_;
  } else {
    try {
      loadQuranIndex();
    } catch (const std::exception& e) {
      // Not fatal here: the set-up goes on, and SetUpRecord's result decides whether the level can
      // be played.
      engine::Log::Error(std::string(kTag) + "the Quran index cannot be read: " + e.what());
    }
    // Needs the index loaded above. The key stays empty for an identifier that cannot be placed.
    levelKey_ = LevelKey(level);
    levelDifficulty_ = dataInGame_->diffLevel;
    // The stored progress is put back only on its own level at its own difficulty.
    const std::optional<player::LevelProgress>& stored = dataInGame_->levelInProgress;
    // An empty key is ruled out explicitly, so a bad identifier cannot match a stored record whose
    // ID is empty too.
    const bool ours = !settingUpDaily_ && !makeLevelPositionMode && stored && !levelKey_.empty() &&
                      stored->ID == levelKey_ && stored->diffLevel == levelDifficulty_;
    if (ours) {
      // Both steps must succeed: the stored seed has to build the level, and its words have to
      // match. After a failure the call further down replaces the record, seed and part, so
      // nothing of this attempt stays.
      resumed_ = SetUpRecord(level, stored->seed, stored->part) && PutBack(*stored);
      if (!resumed_)
        engine::Log::Warning(std::string(kTag) + "the saved progress of level " + levelKey_ +
                             " does not match its words; the level starts anew");
    }
    // Drawn from the scene's generator, so a run with a fixed seed stays reproducible. A bad
    // identifier or a damaged text leaves a record with no words; the log says why.
    if (!resumed_ && !SetUpRecord(level, uint32_t(scene().random().generator()()), 0)) return false;
  }
  // Comes after PutBack, so on a resumed level the verse is built from words that already carry
  // their completed flags and hints.
  if (!makeLevelPositionMode)
    if (SolvedWordsManager* verse = Verse()) verse->createWords(*currentLevelData);
  return true;
}

// Gives joined ayat one shared key, so progress saved from one of them is found from the others.
// With ayat 3, 4 and 5 joined, asking for 4 gives the identifier of 3. An aya on its own keeps the
// identifier it came with.
std::string GameManager::LevelKey(const std::string& level) const {
  const auto position = content::QuranIndex::TryIdToPos(level);
  if (!position || !quranIndex_.Sura(position->first)) return {};
  const std::vector<int> joined = quranIndex_.GetJoinedAyat(position->first, position->second);
  if (joined.size() < 2) return level;
  return content::QuranIndex::PosToId(position->first, joined.front());
}

// Rebuilds a part by walking to it. For part 2 it seeds stream 0 and sets up the level, then seeds
// stream 1 and sets up the next part, then the same with stream 2. A stored part beyond the last
// one fails because hasAyaParts turns false first; a part of zero or less stops after the first
// set-up.
bool GameManager::SetUpRecord(const std::string& level, uint32_t seed, int32_t part) {
  levelSeed_ = seed;
  levelPart_ = 0;
  levelRandom_.Seed(PartSeed(seed, 0));
  currentLevelData = std::make_unique<content::LevelData>(
      *this, quranIndex_, content::ResourceTextLoader(engine::Resources::Default()), levelRandom_);
  if (!currentLevelData->SetUp(level)) return false;
  while (levelPart_ < part) {
    if (!currentLevelData->hasAyaParts) return false;
    ++levelPart_;
    levelRandom_.Seed(PartSeed(seed, levelPart_));
    currentLevelData->SetUpPart();
  }
  return true;
}

// Compares the number of words and then their texts before it writes anything, so progress that
// does not fit leaves the record untouched.
bool GameManager::PutBack(const player::LevelProgress& progress) {
  std::vector<content::WordData*> words;
  for (const auto& w : currentLevelData->wordsInLevel)
    if (w && !w->isIgnored) words.push_back(w.get());
  if (words.size() != progress.words.size()) return false;
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i]->word != progress.words[i].word) return false;
  for (size_t i = 0; i < words.size(); ++i) {
    words[i]->completed = progress.words[i].completed;
    // A stored count outside the word is pulled back into range: for a word of 4 letters, 9
    // becomes 4 and -1 becomes 0.
    words[i]->hintShow =
        std::clamp(progress.words[i].hintShow, 0, content::LetterLength(words[i]->word));
  }
  return true;
}

void GameManager::RecordLevelProgress() {
  // Leaves the previously stored progress as it is for daily challenges, for position-making mode
  // and once a level is no longer in play.
  if (!recordProgress_ || !play_ || !currentLevelData) return;
  player::LevelProgress progress;
  progress.ID = levelKey_;
  progress.diffLevel = levelDifficulty_;
  progress.seed = levelSeed_;
  progress.part = levelPart_;
  // Uses the same order and skips the same ignored words as PutBack, which matches the two lists
  // index by index.
  for (const auto& w : currentLevelData->wordsInLevel)
    if (w && !w->isIgnored) progress.words.push_back({w->word, w->completed, w->hintShow});
  dataInGame_->levelInProgress = std::move(progress);
}

void GameManager::LoadLayerLevelData() {
  // Set before the split so the hook is there if the split calls it. It goes through Boosters() on
  // every call, so boosters swapped in later are the ones reached.
  layerSplit_.resetHandAdvance = [this] { Boosters().resetHandAdvance(); };
  if (currentLevelData) layerSplit_.LoadLayerLevelData(*currentLevelData);
}

std::string GameManager::CurrentLevelResourceName() const {
  const content::LevelData* level = currentLevelData.get();
  return level && level->textAsset ? level->textAsset->name : std::string();
}

// ------------------------------------------------------------------- Judging a selection

bool GameManager::ShowWord(board::TesselObj* tessel, bool useBooster) {
  if (!tessel) return false;
  // Fixed now because the timers below run later, when another layer may be current or this one
  // gone.
  const engine::Ref<board::TesselContainer> targeted(CurrentLayer());

  selectedWord += tessel->word;
  auto known = std::find_if(tesselsSelected.begin(), tesselsSelected.end(),
                            [&](const auto& entry) { return entry.first.get() == tessel; });
  if (known == tesselsSelected.end()) tesselsSelected.emplace_back(tessel, tessel->word);
  // The later steps of this word work on their own copy: a new selection started before the
  // completion runs must not change which cells it removes.
  const SelectedCells snapshot = tesselsSelected;

  ShowSelectedText(selectedWord);
  // The index of the word in the current layer, or -1. It is compared below with the word key of
  // each selected cell.
  const int i = IsWordInLevel();
  if (i >= 0) {
    if (SolvedWordsManager* verse = Verse()) verse->showWord(selectedWord);

    // A path over cells laid for other words (equal letters elsewhere) is accepted; its
    // letters still fly to the word's own tiles, and the board is reshuffled since the other
    // words lost letters.
    bool foreign = false;
    // For word 2, cells with keys 2, 2, 2 are its own. Keys 2, 2, 3 are foreign, and so are 1, 1,
    // 1, where the cells agree with each other but belong to another word. A cell that no longer
    // exists counts as foreign too.
    if (!snapshot.empty()) {
      const board::TesselObj* first = snapshot.front().first.get();
      const int32_t k = first ? first->GetKeyWord() : -1;
      for (const auto& [cellRef, letter] : snapshot) {
        const board::TesselObj* cell = cellRef.get();
        if (!cell || cell->GetKeyWord() != k || cell->GetKeyWord() != i) foreign = true;
      }
    }
    if (foreign) {
      std::vector<engine::Ref<engine::SceneObject>> targets;
      if (auto it = tesselsLayer.find(selectedWord); it != tesselsLayer.end())
        for (const auto& own : it->second)
          if (const board::TesselObj* cell = own.get()) targets.push_back(cell->Target);
      // Pairs by position: the first selected cell flies to the first tile of the word, and so on.
      // The shorter list sets the end, so surplus cells keep their old target.
      for (size_t n = 0; n < snapshot.size() && n < targets.size(); ++n)
        if (board::TesselObj* cell = snapshot[n].first.get()) cell->Target = targets[n];
      Timer::Schedule(this, FREE_SHUFFLE_DELAY_SECONDS, [this, targeted] {
        board::TesselContainer* layer = targeted.get();
        // Checked when the timer fires, since the layer may have been solved or removed during the
        // delay.
        if (layer && layer->hasNotSolved()) Boosters().OnEventBoosterShuffle(true);
      });
    }

    // Comes before SaveData, whose progress record copies the completed flag of the words.
    if (currentLevelData) currentLevelData->FoundWord(selectedWord);
    // Tells SelectedWrongWord that the letters still selected spelled a word, until EndSelection
    // resets it.
    selectionAccepted_ = true;
    // On disk at once: a word found is kept even if the game is killed the next moment.
    SaveData("notDef");
    Timer::Schedule(this,
                    useBooster ? COMPLETE_BOOSTER_WORD_DELAY_SECONDS : COMPLETE_WORD_DELAY_SECONDS,
                    [this, snapshot, targeted] { CompleteWord(snapshot, targeted); });
    // Cleared before the completion runs, so the EndSelection there does not ask for guided help
    // again.
    helpAdvance = false;
    Boosters().resetHandAdvance();
  } else if (helpAdvance && tessel == helpCuTar.get()) {
    if (board::TesselContainer* layer = targeted.get())
      Boosters().ShowAdvanceHelp(*layer, helpSteps);
    // Holds the step to show next, so it rises after the showing, and does so even when there was
    // no layer to show it on.
    ++helpSteps;
  }
  return i >= 0;
}

// Works on the cells and layer captured when the word was found. Either may be gone by now, so
// both are resolved again for every cell.
void GameManager::CompleteWord(const SelectedCells& snapshot,
                               const engine::Ref<board::TesselContainer>& targeted) {
  Boosters().VisibleButtonBooster(true);
  Sound().SoundPlayOneShot(kSoundWordCorrect);
  for (const auto& [cellRef, letter] : snapshot) {
    board::TesselObj* cell = cellRef.get();
    if (!cell) continue;
    cell->DestroyWord();
    // The layer is gone when the player left the game screen meanwhile.
    if (board::TesselContainer* layer = targeted.get()) layer->RemoveTesselFound(cell);
  }
  ShowSelectedTextLater(SHOW_SELECTED_AFTER_FOUND_SECONDS);
  if (TextShowEffect* praise = Praise()) praise->ShowTextEffect(textEffectIndex);
  // Counts the words completed since the last set-up, so the praise can vary with it; a new part
  // starts again from zero.
  ++textEffectIndex;
  // The found word ends the selection; it has sounded right above.
  EndSelection();
}

int GameManager::IsWordInLevel() const {
  const board::TesselContainer* layer = CurrentLayer();
  if (!layer) return -1;
  const content::WordList& words = layer->ActualWordDatas;
  for (size_t i = 0; i < words.size(); ++i) {
    const auto& w = words[i];
    // Completed words are passed over, so when the same text occurs twice in a layer, finding it
    // again gives the second one.
    if (w && !w->completed && !w->isIgnored && w->word == selectedWord) return int(i);
  }
  return -1;
}

void GameManager::RemoveWord(board::TesselObj* tessel) {
  std::erase_if(tesselsSelected, [&](const auto& entry) { return entry.first.get() == tessel; });
  selectedWord.clear();
  // Spelled anew from the cells that remain, since the text alone cannot tell which of two equal
  // letters was taken back: dropping the first cell of "aba" must leave "ba", not "ab".
  for (const auto& [cell, letter] : tesselsSelected) selectedWord += letter;
  ShowSelectedText(selectedWord);
}

void GameManager::SelectedWrongWord() {
  // Only letters that spelled no word sound wrong: the release after a found word is quiet,
  // whether it comes before the word's completion or after it, and so is a touch that
  // selected nothing.
  if (!tesselsSelected.empty() && !selectionAccepted_) {
    Sound().SoundPlayOneShot(kSoundWordWrong);
    if (ShowWordSelected* s = Selected()) s->ShowWrong(selectedWord);
  }
  EndSelection();
}

// Drops the selection without the wrong-word sound and without the shake.
void GameManager::CancelSelection() { EndSelection(false); }

void GameManager::EndSelection(bool shake) {
  for (const auto& [cellRef, letter] : tesselsSelected)
    if (board::TesselObj* cell = cellRef.get()) cell->SetSelected(false, shake);
  tesselsSelected.clear();
  // Emptied before the timer below reads it, so the display goes blank unless a new selection has
  // started by then.
  selectedWord.clear();
  selectionAccepted_ = false;
  ShowSelectedTextLater(SHOW_SELECTED_AFTER_END_SECONDS);
  if (helpAdvance) Boosters().getAdvanceHelp();
}

void GameManager::getAdvanceHelp() { Boosters().getAdvanceHelp(); }

// ---------------------------------------------------------------------- Win and parts

void GameManager::WinGame() {
  // Also makes the win happen once: the first call clears play_, and repeated calls return here
  // until the next set-up.
  if (!play_) return;
  Boosters().hideBoosterButtons(false);
  play_ = false;
  // A level set up meanwhile (left for the menu and played again) is not this win's.
  Timer::Schedule(this, WIN_DELAY_SECONDS, [this, setUp = setUps_] {
    if (setUp == setUps_) WinAfterDelay();
  });
}

void GameManager::WinAfterDelay() {
  // The player left the game screen: nothing is booked.
  if (CurrentScreenId() != kGameScreen) return;
  content::LevelData* record = currentLevelData.get();
  // The level is not won while parts remain: the button is offered, the stored progress stays, and
  // no end event or popup follows.
  if (record && record->hasAyaParts) {
    if (auto* b = nextPartBt.get()) b->SetActive(true);
    ++winsShown_;
    return;
  }
  // Won: nothing is left to resume. The popup's booking writes the saved state.
  if (recordProgress_) {
    dataInGame_->levelInProgress.reset();
    // Stops later saves from storing the finished level again; the next set-up decides anew.
    recordProgress_ = false;
  }
  const int parts = record ? std::max<int>(int(record->partArray.size()), 1) : 1;
  const int ayat = record ? std::max<int>(int(record->joinedAyat.size()), 1) : 1;
  AnalyticsHook().EventLevelEnd(LevelPosition(), parts, ayat);
  if (auto* popups = scene().Get<PopUpFrameWork::PopupManager>()) popups->Show(kWinPopup);
  ++winsShown_;
  if (SolvedWordsManager* verse = Verse()) verse->ShowFullAya();
}

// Passing true for the part keeps the present record, which SetCurrentLevelData advances instead
// of replacing.
void GameManager::ClickNextPartBut() {
  if (!currentLevelData) return;
  // The next part of a daily challenge is still the daily challenge.
  SetUpGame(currentLevelData->ID, dailyChallengeMode_, true);
}

// -------------------------------------------------------- Header, sura start, visibility

void GameManager::ShowHeaderInfor(const std::vector<std::string>& infors) {
  // All boxes are switched off first, so a header with fewer lines than the last leaves no old
  // line showing.
  for (auto& box : textInfors)
    if (engine::TextBox* b = box.get()) b->gameObject().SetActive(false);
  if (infors.size() > textInfors.size())
    engine::Log::Warning(std::string(kTag) + "more header lines than boxes");
  for (size_t i = 0; i < infors.size() && i < textInfors.size(); ++i) {
    engine::TextBox* b = textInfors[i].get();
    // An unassigned box loses its line; the later lines keep their own boxes.
    if (!b) continue;
    b->gameObject().SetActive(true);
    b->text = infors[i];
    engine::SetArabicText(*b, infors[i]);
  }
}

void GameManager::SuraStartMessage(bool show) {
  auto* popups = scene().Get<PopUpFrameWork::PopupManager>();
  if (!show) {
    if (popups) popups->Hide(kSuraStartPopup);
    return;
  }
  const int suraNumber = currentLevelData ? currentLevelData->cuAya.first : 0;
  const content::QuranIndexSura* sura = quranIndex_.Sura(suraNumber);
  if (engine::RtlText* title = suraStartMessageTitle.get())
    title->SetText(sura ? sura->sura_name : std::string());
  // Sura 9 opens without the basmalah.
  if (auto* b = basmalah.get()) b->SetActive(suraNumber != 9);
  if (popups) popups->Show(kSuraStartPopup);
}

engine::Routine GameManager::ScaleAnimation(engine::SceneObject* rect, float scale) {
  return ScalePulse(rect, scale);
}

void GameManager::VisibleShowObjOnMenu(bool visible) {
  for (auto& o : objsNotShowOnMenu)
    if (engine::SceneObject* obj = o.get()) obj->SetActive(visible);
}

void GameManager::VisibleShowObjOnGame(bool visible) {
  for (auto& o : objsNotShowOnGame)
    if (engine::SceneObject* obj = o.get()) obj->SetActive(visible);
}

// ------------------------------------------------------------------------------- Board

void GameManager::AddTesselLayer(const board::TesselsLayer& map) {
  // Replaced as a whole, so no word of the previous layer remains. The cells are held as
  // references that can turn null, and their order is kept because ShowWord pairs them with the
  // selected cells by position.
  tesselsLayer.clear();
  for (const auto& [text, cells] : map) {
    auto& refs = tesselsLayer[text];
    for (board::TesselObj* cell : cells) refs.emplace_back(cell);
  }
}

// ----------------------------------------------------------------- Saved state and host

void GameManager::updateCurrentAya(const std::string& id) {
  if (onUpdateCurrentAya) onUpdateCurrentAya(id);
}

void GameManager::addAyatProgress(int sura, const std::vector<int>& ayat) {
  if (onAddAyatProgress) onAddAyatProgress(sura, ayat);
}

void GameManager::SaveData(const std::string& caller) {
  // Refreshes the stored progress first, so whichever saver runs next finds the present state of
  // the words.
  RecordLevelProgress();
  (saving ? *saving : defaultSaving_).SaveData(caller);
}

}  // namespace level
