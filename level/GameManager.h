// The level controller: sets a level up from its identifier, judges the player's selection
// letter by letter, removes found words, moves on part by part, and wins. It also fills the
// header lines other screens use and shows the sura start message.
//
// Sections: set-up · judging a selection · found word · win and parts · header, sura start
// and visibility · what the board and the hint rows ask.
//
// GameManager is the one-instance controller every Part reaches by name. The play of a level
// lives here; analytics, saving, boosters and sound go through the hooks of GameHooks.h, whose
// defaults keep a level playable on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardHost.h"
#include "board/TesselContainer.h"
#include "board/TesselContainerManager.h"
#include "board/TesselObj.h"
#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "level/GameHooks.h"
#include "level/HintHost.h"
#include "player/data_in_game.h"
#include "ui/singleton_component.h"

namespace level {

class SolvedWordsManager;
class WordHintTileManager;
class ShowWordSelected;
class TextShowEffect;

class GameManager : public ScreenObjFrameWork::SingletonComponent<GameManager>,
                    public content::LevelHost,
                    public board::IBoardGameManager,
                    public IHintHost {
 public:
  static constexpr int32_t MAX_WORD_ON_ONE_TESSEL_CONTAINER =
      content::LayerSplit::MAX_WORD_ON_ONE_TESSEL_CONTAINER;
  static constexpr int32_t MAX_WORD_ON_ONE_ROW = 14;
  static constexpr float SIZE_WORD_HINT_TILE = 60.0f;

  // Delays of the play, seconds.
  static constexpr float COMPLETE_WORD_DELAY_SECONDS = 0.01f;
  static constexpr float COMPLETE_BOOSTER_WORD_DELAY_SECONDS = 0.5f;
  static constexpr float FREE_SHUFFLE_DELAY_SECONDS = 1.0f;
  static constexpr float SHOW_SELECTED_AFTER_FOUND_SECONDS = 0.3f;
  static constexpr float SHOW_SELECTED_AFTER_END_SECONDS = 0.02f;
  static constexpr float WIN_DELAY_SECONDS = 1.2f;

  static constexpr const char* kGameScreen = "game";
  static constexpr const char* kWinPopup = "win";
  static constexpr const char* kSuraStartPopup = "suraStart";

  // One cell of a selection with its letter, in selection order.
  using SelectedCells = std::vector<std::pair<engine::Ref<board::TesselObj>, std::string>>;

  // ---- authored (set when the scene is built) ----
  bool hasHelp_ = false;  // guided help still to be offered at the first opening of a board
  bool helpAdvance = false;
  int32_t helpSteps = 0;
  engine::Ref<board::TesselObj> helpCuTar;
  engine::Ref<engine::SceneObject> nextPartBt;
  std::vector<engine::Ref<engine::TextBox>> textInfors;
  engine::Ref<engine::RtlText> suraStartMessageTitle;
  engine::Ref<engine::SceneObject> basmalah;
  std::vector<engine::Ref<engine::SceneObject>> objsNotShowOnMenu;
  std::vector<engine::Ref<engine::SceneObject>> objsNotShowOnGame;
  bool makeLevelPositionMode = false;  // template-generation mode
  int32_t totalShuffleGirdOneLevel = 10;

  // The managers of the game screen; the scene's instances when unset.
  engine::Ref<board::TesselContainerManager> tesselContainerManager;
  engine::Ref<SolvedWordsManager> solvedWordsManager;
  engine::Ref<WordHintTileManager> wordHintTileManager;
  engine::Ref<ShowWordSelected> showWordSelected;
  engine::Ref<TextShowEffect> textShowEffect;

  // Hooks; the defaults of GameHooks.h unless set. They must outlive this component.
  LevelAnalytics* analytics = nullptr;
  LevelSaving* saving = nullptr;
  LevelBoosters* boosters = nullptr;
  LevelSound* sound = nullptr;

  // ---- play state ----
  std::unique_ptr<content::LevelData> currentLevelData;
  std::string selectedWord;
  SelectedCells tesselsSelected;
  std::map<std::string, std::vector<engine::Ref<board::TesselObj>>> tesselsLayer;
  int32_t textEffectIndex = 0;

  // ---- set-up ----
  // Starts a level, or with ayaPart the next part of the level in play. A level whose content
  // is damaged is not played at all (no board, no win, nothing booked): levelSetUpError says
  // why, naming the file, and the caller tells the player and moves on.
  void SetUpGame(const std::string& level, bool dailyChallenge, bool ayaPart);
  // Makes (or, with ayaPart, advances) the level record and builds the verse display. False
  // when the record could not be set up.
  bool SetCurrentLevelData(const std::string& level, bool ayaPart);
  // Why the level last set up cannot be played; empty when it is in play.
  const std::string& levelSetUpError() const { return levelSetUpError_; }
  // Splits the level's entries into board layers.
  void LoadLayerLevelData();
  // The Quran index; loaded from the game's resources on first use. Throws
  // engine::ContentError when it cannot be read.
  void loadQuranIndex();
  const content::QuranIndex& quranIndex() const { return quranIndex_; }
  const std::vector<content::QuranIndexSura>& quranIndexList() const {
    return quranIndex_.quranIndexList;
  }

  // ---- judging a selection ----
  // A cell joined the selection. True when that completed a word to find, which is taken.
  bool ShowWord(board::TesselObj* tessel, bool useBooster) override;
  // A cell left the selection.
  void RemoveWord(board::TesselObj* tessel) override;
  // The selection ends: cells shake back, the selected text clears.
  void SelectedWrongWord() override;
  void CancelSelection() override;
  // Position of the selected word among the open words of the layer in play, or -1.
  int IsWordInLevel() const;

  // ---- win and parts ----
  void WinGame() override;
  void ClickNextPartBut();

  // ---- header, sura start, visibility ----
  void ShowHeaderInfor(const std::vector<std::string>& infors);
  void SuraStartMessage(bool show);
  engine::Routine ScaleAnimation(engine::SceneObject* rect, float scale) override;
  void VisibleShowObjOnMenu(bool visible);
  void VisibleShowObjOnGame(bool visible);

  // ---- board ----
  void AddTesselLayer(const board::TesselsLayer& map) override;
  std::vector<content::WordList> allWordsInLevel() const override {
    return layerSplit_.allWordsInLevel;
  }
  const std::vector<content::WordList>& GetAllWordsInLevel() const {
    return layerSplit_.allWordsInLevel;
  }
  // The split of the level in play. Its layers may be rearranged until the end of the frame of
  // the set-up, when the boards are built from them.
  content::LayerSplit& layerSplit() { return layerSplit_; }
  bool Play() const override { return play_; }
  bool hasHelp() const override { return hasHelp_; }
  void getAdvanceHelp() override;
  // The guided help and the purchase check live with the boosters; these forward to them.
  void resetHandAdvance() { Boosters().resetHandAdvance(); }
  void getHelp() { Boosters().getHelp(); }
  bool CanBuy(int32_t value) { return Boosters().CanBuy(value); }
  void useHelpEvent(HelpUseKind kind) { Boosters().useHelpEvent(kind); }
  bool makeLevelPosition() const override { return makeLevelPositionMode; }
  bool GetMakeLevelPosition() const { return makeLevelPositionMode; }
  int TOTAL_SHUFFLE_GIRD_ONE_LEVEL() const override { return totalShuffleGirdOneLevel; }
  std::string CurrentLevelResourceName() const override;

  // ---- saved state and level host ----
  player::DataInGame& GetDataInGame() { return *dataInGame_; }
  const player::DataInGame& GetDataInGame() const { return *dataInGame_; }
  // Plays on this record from now on (the saved state's); it must outlive this component.
  void UseDataInGame(player::DataInGame& data) { dataInGame_ = &data; }
  content::LevelData* GetCurrentLevelData() const { return currentLevelData.get(); }
  bool DailyChallengeMode() const override { return dailyChallengeMode_; }
  // The daily level is over (won and rewarded, or left): saving goes on as usual.
  void EndDailyChallenge() { dailyChallengeMode_ = false; }
  bool randomLevels() const override { return dataInGame_->randomLevels; }
  int diffLevel() const override { return dataInGame_->diffLevel; }
  void updateCurrentAya(const std::string& id) override;
  void addAyatProgress(int sura, const std::vector<int>& ayat) override;
  int32_t GetWordHintTileShowPosition() const override {
    return dataInGame_->wordHintTileShowPosition;
  }
  void SetWordHintTileShowPosition(int32_t position) override {
    dataInGame_->wordHintTileShowPosition = position;
  }
  void SaveData(const std::string& caller) override;

  // Set when the scene is built; the record's calls into the reading position and the
  // progress database go there (the level selection and the database own them).
  std::function<void(const std::string&)> onUpdateCurrentAya;
  std::function<void(int, const std::vector<int>&)> onAddAyatProgress;

  // The hooks in force: those set, else the defaults.
  LevelBoosters& Boosters();
  LevelAnalytics& AnalyticsHook() { return analytics ? *analytics : defaultAnalytics_; }
  LevelSound& Sound();

  // The first aya of the level (the group's first for a joined group) as a position text.
  std::string LevelPosition() const;

  // Wins seen by the delayed step (the popup or the next-part button), for checks.
  int winsShown() const { return winsShown_; }

  // ---- the level in progress ----
  // The boards of the level draw from the level's own generator, seeded from its seed.
  engine::Random* LevelRandom() override { return &levelRandom_; }
  // The seed of the level in play, and whether its set-up put back a stored progress.
  uint32_t levelSeed() const { return levelSeed_; }
  bool resumedLevel() const { return resumed_; }
  // The level key progress is stored under: the group's first aya for joined ayat, else the
  // identifier itself; empty when it names no aya.
  std::string LevelKey(const std::string& level) const;

 protected:
  void Awake() override;

 private:
  // The completion of a found word: its own snapshot and targeted layer.
  void CompleteWord(const SelectedCells& snapshot,
                    const engine::Ref<board::TesselContainer>& layer);
  // Un-highlights and forgets the selection, without a sound; with shake the cells wobble as
  // for a wrong word.
  void EndSelection(bool shake = true);
  void WinAfterDelay();
  // A new record for `level` from `seed`, advanced to `part`; false when the level has fewer
  // parts.
  bool SetUpRecord(const std::string& level, uint32_t seed, int32_t part);
  // Marks the stored words found and hinted on the record; false (nothing changed) when the
  // record's words to find are not the stored ones.
  bool PutBack(const player::LevelProgress& progress);
  // The level in play, as it stands, into the saved state (not written).
  void RecordLevelProgress();
  std::string CurrentScreenId() const;
  board::TesselContainer* CurrentLayer() const;
  board::TesselContainerManager* BoardManager() const;
  SolvedWordsManager* Verse() const;
  WordHintTileManager* HintRows() const;
  ShowWordSelected* Selected() const;
  TextShowEffect* Praise() const;
  void ShowSelectedText(const std::string& text);
  void ShowSelectedTextLater(float seconds);

  content::QuranIndex quranIndex_;
  content::LayerSplit layerSplit_;
  player::DataInGame ownDataInGame_;
  player::DataInGame* dataInGame_ = &ownDataInGame_;
  bool play_ = false;
  std::string levelSetUpError_;
  bool dailyChallengeMode_ = false;
  // The selection in progress spelled a word: its end is not a wrong one.
  bool selectionAccepted_ = false;
  int winsShown_ = 0;
  uint64_t setUps_ = 0;  // set-ups so far; a delayed win belongs to one

  // The level in progress: its generator and what its stored progress is made of.
  engine::Random levelRandom_{0};
  uint32_t levelSeed_ = 0;
  int32_t levelPart_ = 0;
  int32_t levelDifficulty_ = 0;
  std::string levelKey_;
  bool settingUpDaily_ = false;
  bool recordProgress_ = false;  // the level in play keeps its progress in the saved state
  bool resumed_ = false;

  LevelAnalytics defaultAnalytics_;
  LevelSaving defaultSaving_;
  LevelBoosters defaultBoosters_;
  LevelSound defaultSound_;
};

}  // namespace level
