// The saved state across starts: first play, stored records and their repairs, recovery of
// unreadable saves, history crescents, and what a save writes. Runs on a real store file in a
// temporary folder and a fixed clock.
#include "player/saved_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fault_file_ops.h"
#include "content/quran_index.h"
#include "engine/log.h"
#include "engine/resources.h"

using namespace player;
namespace fs = std::filesystem;

namespace {

// The start-up steps of the other parts, recorded in the order they are called.
struct FakeHost : LoadDataHost {
  // Tests read entries by index: [3] is the range, [5] the first screen, [6] the sound. These
  // positions count the two entries of creatAndFillDB, so recording one more step shifts them.
  std::vector<std::string> calls;
  std::vector<AyaReadCount> history;
  content::QuranLetters letters;
  bool lettersFail = false;
  // Makes creatAndFillDB suspend between its two entries, so that a test can look at the state
  // while the database set-up is still open.
  bool dbWaitsAFrame = false;
  // Not cleared by Start(), unlike calls, so it adds up over several starts of one test and shows
  // whether the history was read a second time.
  int historyReads = 0;

  void loadQuranIndex() override { calls.push_back("loadQuranIndex"); }
  engine::Routine creatAndFillDB() override {
    calls.push_back("creatAndFillDB");
    if (dbWaitsAFrame) co_await engine::NextFrame{};
    calls.push_back("creatAndFillDB done");
  }
  void setCurrentRange(Ranges r) override {
    calls.push_back("setCurrentRange " + std::string(RangeName(r)));
  }
  void RefreshBoosterLabels() override { calls.push_back("RefreshBoosterLabels"); }
  void ShowFirstScreen(bool onboarding) override {
    calls.push_back(onboarding ? "show onboarding" : "show home");
  }
  void SetUpSound(bool muteSound, bool muteMusic) override {
    calls.push_back(std::string("SetUpSound ") + (muteSound ? "1" : "0") + (muteMusic ? "1" : "0"));
  }
  void RefreshSettingsPopup() override { calls.push_back("RefreshSettingsPopup"); }
  std::vector<AyaReadCount> CountOldReadAyat() override {
    ++historyReads;
    return history;
  }
  content::QuranLetters LoadAyatCounts() override {
    // Stands for a letters table that cannot be loaded. The exception goes to whoever asks for the
    // table, here the crediting of the history.
    if (lettersFail) throw engine::ContentError("quran/ayat_letters_count", "missing");
    return letters;
  }
};

// The record handed to each SavedState in place of the shipped one. Tests compare against these
// numbers, for example hearts 5 and boosterWordHintTile 3, so changing one changes what a first
// start must show.
DataInGame FirstPlay() {
  DataInGame d;
  d.diffLevel = 1;
  d.hearts = 5;
  d.boosterShuffle = 3;
  d.boosterWordHintTile = 3;
  d.boosterShowFullWord = 2;
  d.rangesProgress = RangesProgress{};
  d.rangesProgress->FQ = RangeProgress{};
  d.rangesProgress->Q1 = RangeProgress{};
  d.motivationMessageParams = MotivationMessageParams{};
  return d;
}

// Holds one simulated installation: the folder is the disk, and each OpenStores() is a new process
// on it. Whatever should survive a restart has to go through the files, since the stores and the
// state are rebuilt.
class SavedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id make the folder unique, so tests running in parallel processes do
    // not share a store. A leftover folder of the same name is emptied before use.
    dir = fs::temp_directory_path() / ("hexaya_saved_" + std::string(info->test_suite_name()) +
                                       "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    OpenStores();
  }
  void TearDown() override {
    // The state was given the store and a plain pointer to the last good store, so it goes before
    // them. The folder is removed last, when no store object is left.
    state.reset();
    store.reset();
    lastGood.reset();
    fs::remove_all(dir);
  }

  fs::path StoreFile() const { return dir / "store.json"; }
  fs::path LastGoodFile() const { return dir / SavedState::kLastGoodFileName; }

  // A new run: stores read afresh from disk, a new SavedState.
  void OpenStores(bool withLastGood = true) {
    // The state goes first because it was built on both stores. Dropping the old stores before
    // making new ones means that unsaved values are gone, as they would be after a real exit.
    state.reset();
    store.reset();
    lastGood.reset();
    store = std::make_unique<engine::KeyValueStore>(StoreFile());
    // Without it the pointer stays null, and SavedState gets nullptr: a run with no place for a
    // good copy. That differs from a last good store that exists but is empty.
    if (withLastGood) lastGood = std::make_unique<engine::KeyValueStore>(LastGoodFile());
    // The clock reads the fixture's now at each call, so a test moves time on by adding to now,
    // without building a new state.
    state = std::make_unique<SavedState>(
        *store, FirstPlay(), [this] { return now; }, lastGood.get());
    // Callbacks belong to one SavedState and have to be set again for each run. The list itself is
    // not cleared here, so it gathers the values of several runs.
    state->ShowHilals = [this](int32_t n) { shownHilals.push_back(n); };
  }

  // Runs the start-up routine to its end.
  void Start() {
    // A second start in the same test would otherwise append to the first one's entries, and the
    // fixed indexes would point at the old run.
    host.calls.clear();
    engine::RoutineRunner runner;
    runner.Start(this, state->LoadData(host));
    // Starting the routine already runs it up to its first wait, so a start without waits needs no
    // pass here. The limit of nine frames turns a routine that never ends into a failure of the
    // check below instead of a hang.
    for (uint64_t frame = 1; runner.Count() > 0 && frame < 10; ++frame) {
      runner.BeginFrame(static_cast<double>(frame) * 0.016, frame);
      runner.TickTime();
      runner.TickEndOfFrame();
    }
    ASSERT_TRUE(state->appIsReady);
  }

  // The record as it is on disk now.
  DataInGame StoredOnDisk() {
    // A separate store object reads the file again, so a value that was set in memory but not
    // saved does not show up here.
    engine::KeyValueStore fresh(StoreFile());
    const ReadResult r = FromStoredText(fresh.GetString(SavedState::kDataKey));
    EXPECT_TRUE(r) << r.error;
    // An unreadable text has failed the expectation already. The empty record lets the caller's
    // comparisons fail too, instead of dereferencing data that is not there.
    return r ? *r.data : DataInGame{};
  }

  // Puts a text under "Data" as an earlier run would have left it, then opens a new run.
  void PutStored(const std::string& text, bool withLastGood = true) {
    store->SetString(SavedState::kDataKey, text);
    // The text has to be on disk before OpenStores() drops this store. Other keys already in the
    // store are written with it, so this changes the record only.
    ASSERT_TRUE(store->Save());
    OpenStores(withLastGood);
  }

  // Files kept beside the store, by name.
  std::vector<std::string> KeptBeside(const std::string& tag) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 tests for a prefix: the tag ".broken-" matches names starting with
      // "store.json.broken-", and the store file itself does not match.
      if (name.rfind(StoreFile().filename().string() + tag, 0) == 0) names.push_back(name);
    }
    // Directory iteration has no promised order, and tests pick names by index.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> KeysAside() const { return KeptBeside(".Data.unreadable-"); }
  std::vector<std::string> StoresAside() const { return KeptBeside(".broken-"); }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A good start whose record becomes the last good copy: 77 crescents, onboarding passed.
  void StartWithAGoodCopy() {
    // The history flag is already set, so no crescents are added to the 77, and difficulty 2 needs
    // no repair. A later 77 can therefore come only from this record.
    PutStored(
        R"({"diffLevel":2,"hilals":77,"hasCountHistoryHilals":true,"onboardingPassed":true})");
    Start();
    ASSERT_EQ(state->GetDataInGame().hilals, 77);
  }
  void ExpectRestoredFromTheGoodCopy() {
    EXPECT_EQ(state->GetDataInGame().hilals, 77);
    EXPECT_TRUE(state->GetDataInGame().onboardingPassed);
    // The restored record has onboardingPassed set. A first-play record would have given "show
    // onboarding" at this place.
    EXPECT_EQ(host.calls[5], "show home");
    // Taking the notice also clears it, so a test that calls this helper finds none left
    // afterwards.
    auto notice = state->TakeRecoveryNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->kind, RecoveryNotice::Kind::RestoredLastGoodCopy);
    EXPECT_FALSE(notice->message.empty());
    // The good copy is the text as it was read, without the visit counts and dates the start then
    // adds to the record. That is why it can be compared with the literal of StartWithAGoodCopy().
    EXPECT_EQ(engine::KeyValueStore(LastGoodFile()).GetString(SavedState::kDataKey),
              R"({"diffLevel":2,"hilals":77,"hasCountHistoryHilals":true,"onboardingPassed":true})")
        << "the good copy is not replaced by what was not read well";
    EXPECT_EQ(StoredOnDisk().hilals, 77);
  }
  // Writes the store file as it is, then opens a new run.
  void PutStoreFile(const std::string& content) {
    state.reset();
    store.reset();
    // Bypasses KeyValueStore, so that the file may hold bytes it would not write itself. The
    // temporary stream is closed at the end of this statement, before OpenStores() reads the file.
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << content;
    OpenStores();
  }

  fs::path dir;
  LocalDateTime now = MakeLocalDateTime(2024, 3, 7, 16, 5, 9);  // a Thursday
  std::unique_ptr<engine::KeyValueStore> store, lastGood;
  // Declared after the stores, so that destruction in reverse order also drops the state before
  // what it was built on.
  std::unique_ptr<SavedState> state;
  FakeHost host;
  std::vector<int32_t> shownHilals;
};

// ---- first start ----

TEST_F(SavedStateTest, FirstStartTakesTheFirstPlayRecordAndStoresIt) {
  Start();
  const DataInGame& d = state->GetDataInGame();
  EXPECT_EQ(d.boosterWordHintTile, 3);
  EXPECT_EQ(d.hearts, 5);
  EXPECT_EQ(d.dayGift, 7);
  EXPECT_EQ(d.monthGift, 3);
  EXPECT_EQ(d.yearGift, 2024);
  // Set although the history was empty: having looked is enough, and the next start need not read
  // the database again.
  EXPECT_TRUE(d.hasCountHistoryHilals);
  EXPECT_TRUE(d.hasTakeInitialHearts);
  EXPECT_FALSE(d.newLevelDailyChallenge);
  EXPECT_EQ(d.totalVisitDays, 1);
  EXPECT_EQ(d.daysVisitInSequince, 1);
  // Month first, then day, on a twelve-hour clock: 16:05:09 becomes 4:05:09 PM. Minutes and
  // seconds keep their leading zero, while month, day and hour have none.
  EXPECT_EQ(d.lastVisitDate, "3/7/2024 4:05:09 PM");
  // The fixed day is a Thursday and lands on index 3, which fits a week counted from Monday at
  // index 0.
  EXPECT_EQ(d.weeklyVisits, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(state->hasHelp);
  EXPECT_EQ(host.historyReads, 1) << "only to see that there is no history to credit";
  EXPECT_EQ(shownHilals, (std::vector<int32_t>{0}));
  EXPECT_FALSE(state->HasRecoveryNotice());
  EXPECT_EQ(StoredOnDisk(), d);
}

TEST_F(SavedStateTest, StartUpRunsItsStepsInOrderAndWaitsForTheDatabase) {
  host.dbWaitsAFrame = true;
  engine::RoutineRunner runner;
  runner.Start(this, state->LoadData(host));
  EXPECT_FALSE(state->HasData()) << "the record is read only after the database set-up";
  EXPECT_FALSE(state->appIsReady);
  // One frame has to be enough. The database wait is the single suspension, and the rest of the
  // start-up runs through in the same tick without TickEndOfFrame().
  runner.BeginFrame(0.016, 1);
  runner.TickTime();
  EXPECT_TRUE(state->appIsReady);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"loadQuranIndex", "creatAndFillDB", "creatAndFillDB done",
                                      "setCurrentRange FQ", "RefreshBoosterLabels",
                                      "show onboarding", "SetUpSound 00", "RefreshSettingsPopup"}));
}

// ---- stored records ----

TEST_F(SavedStateTest, StoredRecordIsRepairedAndShowsTheHomeScreen) {
  // Each value feeds one check below. Difficulty 0 is out of range and becomes 1 with random
  // levels on; range 5 is JAma; muteMusic alone gives "01". The last visit was 18 hours ago but on
  // the previous calendar day, so 9 visit days become 10 and the run of 2 becomes 3.
  PutStored(R"({"diffLevel":0,"hilals":50,"onboardingPassed":true,"muteMusic":true,)"
            R"("hasCountHistoryHilals":true,"currentRangeName":5,"totalVisitDays":9,)"
            R"("daysVisitInSequince":2,"lastVisitDate":"3/6/2024 10:00:00 PM"})");
  Start();
  const DataInGame& d = state->GetDataInGame();
  EXPECT_EQ(d.diffLevel, 1);
  EXPECT_TRUE(d.randomLevels);
  EXPECT_EQ(d.rangesProgress, FirstPlay().rangesProgress) << "positions of the first-play record";
  EXPECT_EQ(d.hilals, 50);
  EXPECT_EQ(d.totalVisitDays, 10);
  EXPECT_EQ(d.daysVisitInSequince, 3);
  EXPECT_FALSE(state->hasHelp);
  EXPECT_EQ(host.calls[3], "setCurrentRange JAma");
  EXPECT_EQ(host.calls[5], "show home");
  EXPECT_EQ(host.calls[6], "SetUpSound 01");
  EXPECT_EQ(StoredOnDisk(), d);
}

TEST_F(SavedStateTest, StoredDifficultyIsKept) {
  // The counterpart of the repair above: a difficulty in range stays as it is, and randomLevels is
  // not switched on along with it.
  PutStored(R"({"diffLevel":3,"randomLevels":false,"hasCountHistoryHilals":true})");
  Start();
  EXPECT_EQ(state->GetDataInGame().diffLevel, 3);
  EXPECT_FALSE(state->GetDataInGame().randomLevels);
}

TEST_F(SavedStateTest, HistoryCrescentsAreCreditedOnce) {
  host.history = {{1, 1, 3}, {2, 2, 1}};
  // The table is indexed from zero by sura and aya. Aya 1:1 has 19 letters and was won 3 times,
  // aya 2:2 has 7 and was won once, so 100 + 57 + 7 = 164.
  host.letters.surasLetters = {{{19, 10}}, {{5, 7}}};
  PutStored(R"({"diffLevel":2,"hilals":100})");
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 100 + 3 * 19 + 1 * 7);
  EXPECT_TRUE(state->GetDataInGame().hasCountHistoryHilals);
  EXPECT_EQ(StoredOnDisk().hilals, 164);
  EXPECT_TRUE(StoredOnDisk().hasCountHistoryHilals);

  OpenStores();  // next start: already counted
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 164);
  // The count covers both starts, so 1 shows that the stored flag keeps the second start from
  // reading the history at all.
  EXPECT_EQ(host.historyReads, 1);
}

TEST_F(SavedStateTest, HistoryOutsideTheLettersTableAddsNothingAndIsTriedAgain) {
  // Aya 1:1 is in the table, but 1:9 is beyond its single entry. Crediting is all or nothing:
  // adding the 57 for 1:1 while the flag stays unset would add them again at each later try.
  host.history = {{1, 1, 3}, {1, 9, 1}};
  host.letters.surasLetters = {{{19}}};
  PutStored(R"({"diffLevel":2,"hilals":100})");
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 100);
  EXPECT_FALSE(StoredOnDisk().hasCountHistoryHilals);

  host.lettersFail = true;  // a missing table is no better
  // Called directly on the running state. The ContentError thrown by the host has to be caught
  // inside, since a missing table must not stop play.
  state->countHilalsFromUserHistory(host);
  EXPECT_EQ(state->GetDataInGame().hilals, 100);
  EXPECT_FALSE(state->GetDataInGame().hasCountHistoryHilals);
}

// ---- losing nothing ----

TEST_F(SavedStateTest, UnreadableTextIsKeptAsideAndTheLastGoodCopyIsUsed) {
  StartWithAGoodCopy();
  // Cut off in the middle of a key. It says 78 where the good copy says 77, so the number shows
  // which of the two was used.
  const std::string broken = R"({"diffLevel":2,"hilals":78,"hasCountHis)";
  PutStored(broken);
  engine::Log::Capture log;
  Start();
  ExpectRestoredFromTheGoodCopy();
  const auto aside = KeysAside();
  ASSERT_EQ(aside.size(), 1u);
  // The stamp comes from the fixture's clock: 7 March 2024, 16:05:09. The name also carries the
  // store file and the key the text was found under.
  EXPECT_EQ(aside[0], "store.json.Data.unreadable-20240307-160509");
  EXPECT_EQ(ReadFile(aside[0]), broken);
  EXPECT_TRUE(log.Contains(aside[0]));
  EXPECT_FALSE(state->TakeRecoveryNotice().has_value()) << "told once";
}

TEST_F(SavedStateTest, UnreadableTextWithoutAGoodCopyStartsAnewAndCreditsTheHistory) {
  host.history = {{1, 1, 3}};
  host.letters.surasLetters = {{{19}}};
  PutStored("[not a record]", /*withLastGood=*/false);
  Start();
  EXPECT_EQ(host.calls[5], "show onboarding");
  EXPECT_EQ(state->GetDataInGame().hilals, 57) << "the history in the database is credited";
  EXPECT_EQ(KeysAside().size(), 1u);
  const auto notice = state->TakeRecoveryNotice();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->kind, RecoveryNotice::Kind::StartedAnew);

  // Another unreadable text later is kept under a second name; the first copy stays.
  PutStored("{{", false);
  Start();
  // The clock has not moved between the two starts, so both texts carry the same time stamp. A
  // name made of the stamp alone would overwrite the first copy.
  EXPECT_EQ(KeysAside().size(), 2u);
}

TEST_F(SavedStateTest, UnreadableStoreFileFallsBackToTheLastGoodCopy) {
  StartWithAGoodCopy();
  PutStoreFile("{ half a file");
  // The store notices the damage while it is being opened and has moved the file aside by now,
  // before LoadData runs. Without this the test would not exercise the fallback.
  ASSERT_FALSE(store->brokenFileKeptAt().empty());
  Start();
  ExpectRestoredFromTheGoodCopy();
  EXPECT_EQ(StoresAside().size(), 1u);
  EXPECT_EQ(ReadFile(StoresAside()[0]), "{ half a file");
}

// The store was found broken and kept aside, and the game was killed before its first save: the
// next start still has the broken file to recover from, and keeps no second copy of it.
TEST_F(SavedStateTest, AStartCutOffDuringRecoveryRecoversAtTheNextStart) {
  StartWithAGoodCopy();
  PutStoreFile("{ half a file");  // kept aside now; the run dies before LoadData
  OpenStores();
  Start();
  ExpectRestoredFromTheGoodCopy();
  // The second opening met the same damage, and one kept file shows that it was recognised as
  // already kept.
  EXPECT_EQ(StoresAside().size(), 1u);
}

// No store at all, but a good copy: the save was lost, the game is not new. The next start must
// not take the first-play record for a good state either.
TEST_F(SavedStateTest, AMissingStoreWithAGoodCopyIsALostSaveNotAFirstStart) {
  StartWithAGoodCopy();
  state.reset();
  store.reset();
  fs::remove(StoreFile());
  OpenStores();
  Start();
  ExpectRestoredFromTheGoodCopy();
  // The start before has saved the restored record, so this run finds an ordinary store: the same
  // 77 and nothing to report.
  OpenStores();
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 77);
  EXPECT_FALSE(state->HasRecoveryNotice());
}

// A store that parses but whose record is not one: "Data" missing beside other keys, or holding
// an object, a number, a list. Each is kept aside byte for byte, and the good copy takes over.
TEST_F(SavedStateTest, AStoreWithoutAReadableRecordIsKeptAsideByteForByte) {
  for (const std::string content : {R"({"achievement":"3"})", R"({"Data":{"hilals":5}})",
                                    R"({"Data":12})", R"({"Data":["x"],"other":1})"}) {
    SCOPED_TRACE(content);
    // Each content needs an empty folder, or the files kept in earlier rounds would break the
    // count of one. The stores are reopened right after, because the old objects still hold the
    // last round's values.
    fs::remove_all(dir);
    fs::create_directories(dir);
    OpenStores();
    StartWithAGoodCopy();
    PutStoreFile(content);
    Start();
    ExpectRestoredFromTheGoodCopy();
    // The whole store file is kept here, not a text under "Data", since in these cases there is no
    // text under that key to keep.
    ASSERT_EQ(StoresAside().size(), 1u);
    EXPECT_EQ(ReadFile(StoresAside()[0]), content);
  }
}

// One value of the wrong type makes the record unreadable as a whole: the good copy is used and
// kept; without one, the record is kept with that value replaced rather than thrown away.
TEST_F(SavedStateTest, AWrongTypedValueIsABrokenSave) {
  StartWithAGoodCopy();
  const std::string text =
      R"({"diffLevel":2,"gold":"lots","hilals":90,"hasCountHistoryHilals":true})";
  PutStored(text);
  engine::Log::Capture log;
  Start();
  ExpectRestoredFromTheGoodCopy();
  ASSERT_EQ(KeysAside().size(), 1u);
  EXPECT_EQ(ReadFile(KeysAside()[0]), text);
  EXPECT_TRUE(log.Contains("gold"));

  // The same text once more, now with nothing to fall back on. The file can go while the old store
  // object is alive, because PutStored() reopens the last good store and finds it empty.
  fs::remove(LastGoodFile());
  PutStored(text);
  Start();
  // Only the value of the wrong type falls back to 0, while the 90 crescents beside it survive.
  EXPECT_EQ(state->GetDataInGame().gold, 0);
  EXPECT_EQ(state->GetDataInGame().hilals, 90);
  const auto notice = state->TakeRecoveryNotice();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->kind, RecoveryNotice::Kind::KeptWhatCouldBeRead);
  // A record that had a value replaced is good enough to play on, but it is not taken as the new
  // good copy.
  EXPECT_TRUE(engine::KeyValueStore(LastGoodFile()).GetString(SavedState::kDataKey).empty());
}

// A record nested far deeper than a record is, and a big unreadable text: both are kept beside
// the store, so that every later save stays the size of a record.
TEST_F(SavedStateTest, DeepOrBigUnreadableTextsAreKeptBesideTheStoreNotInIt) {
  StartWithAGoodCopy();
  // The brackets balance, so this is well-formed JSON and only its depth of 20000 makes it
  // unreadable. The second text of the loop is unreadable from the start and tests size instead.
  const std::string deep =
      R"({"hilals":1,"x":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  for (const std::string& text : {deep, std::string(2'000'000, '{')}) {
    PutStored(text);
    Start();
    ExpectRestoredFromTheGoodCopy();
    // Several saves in a row, because a text left inside the store would be written out again with
    // each of them. Both texts are far above the 4096 bytes allowed below.
    for (int i = 0; i < 5; ++i) state->SaveData("notDef");
    EXPECT_LT(fs::file_size(StoreFile()), 4096u);
  }
  EXPECT_EQ(KeysAside().size(), 2u);
  // Both texts were kept under the same time stamp, so the test does not rely on which name sorts
  // first and compares the sum of the sizes.
  EXPECT_EQ(ReadFile(KeysAside()[0]).size() + ReadFile(KeysAside()[1]).size(),
            deep.size() + 2'000'000);
}

// Texts an older version kept inside the store move out beside it at the next start.
TEST_F(SavedStateTest, TextsKeptInsideTheStoreMoveOutBesideIt) {
  StartWithAGoodCopy();
  store->SetString("Data.unreadable-20240101-101010", std::string(100000, 'u'));
  ASSERT_TRUE(store->Save());
  OpenStores();
  Start();
  EXPECT_FALSE(engine::KeyValueStore(StoreFile()).HasKey("Data.unreadable-20240101-101010"));
  // The file name is the store's name, a dot and the old key, so the time stamp of the first
  // finding is kept rather than today's.
  ASSERT_EQ(KeysAside(), (std::vector<std::string>{"store.json.Data.unreadable-20240101-101010"}));
  EXPECT_EQ(ReadFile(KeysAside()[0]), std::string(100000, 'u'));
  EXPECT_FALSE(state->HasRecoveryNotice()) << "nothing new to tell";
}

// A new record while the progress database holds wins: they earn their crescents again.
TEST_F(SavedStateTest, ANewRecordBesideABookedHistoryCreditsItsCrescents) {
  host.history = {{1, 1, 3}};
  host.letters.surasLetters = {{{19}}};
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 57);
  EXPECT_TRUE(state->GetDataInGame().hasCountHistoryHilals);
  EXPECT_EQ(StoredOnDisk().hilals, 57);
  OpenStores();
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 57) << "once";
}

TEST_F(SavedStateTest, AfterClearAllDataTheNextStartIsAFirstStart) {
  PutStored(R"({"diffLevel":2,"hilals":99,"onboardingPassed":true,"hasCountHistoryHilals":true})");
  Start();
  state->clearAllData();
  OpenStores();
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 0);
  EXPECT_EQ(host.calls[5], "show onboarding");
  // A missing record beside a good copy counts as a lost save. No notice here means that clearing
  // also leaves no good copy that would bring the 99 crescents back.
  EXPECT_FALSE(state->HasRecoveryNotice());
}

TEST_F(SavedStateTest, LevelPositionModeIgnoresTheStoredState) {
  PutStored(R"({"diffLevel":2,"hilals":99,"hasCountHistoryHilals":true})");
  // Set after PutStored(), which builds a new SavedState, and before Start(), which reads the
  // flag.
  state->makeLevelPosition = true;
  Start();
  EXPECT_EQ(state->GetDataInGame().hilals, 0);
  EXPECT_FALSE(state->HasRecoveryNotice());
}

// ---- saving ----

TEST_F(SavedStateTest, SaveWritesTheRecordAndRefreshesTheUserProperties) {
  Start();
  int refreshed = 0;
  // Hooked up after the start, so that the saves of the start-up itself are not counted.
  state->RefreshUserProperties = [&](const DataInGame&) { ++refreshed; };
  state->GetDataInGame().boosterShuffle = 42;
  now += std::chrono::seconds(30);
  state->SaveData("notDef");
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(StoredOnDisk().boosterShuffle, 42);
  EXPECT_EQ(engine::KeyValueStore(StoreFile()).GetString("Data"),
            ToStoredText(state->GetDataInGame()));
}

TEST_F(SavedStateTest, DailyChallengeCountsTimeButWritesNothing) {
  Start();
  bool daily = true;
  state->DailyChallengeMode = [&] { return daily; };
  // Brings the counted time up to now, so the 12 seconds added below are measured from this point.
  state->CalculateUsingTime();
  const int32_t before = state->GetDataInGame().totalUsingSeconds;
  state->GetDataInGame().gold = 500;
  now += std::chrono::seconds(12);
  state->SaveData("notDef");
  // Time is counted before the save is skipped. The gold stays in memory as well, and the first
  // save after the mode ends writes it.
  EXPECT_EQ(state->GetDataInGame().totalUsingSeconds, before + 12);
  EXPECT_EQ(StoredOnDisk().gold, 0);

  daily = false;
  state->SaveData("notDef");
  EXPECT_EQ(StoredOnDisk().gold, 500);
}

TEST_F(SavedStateTest, CrescentsShowOnTheHeaderAndAreStored) {
  Start();
  shownHilals.clear();
  state->UpdateHilals(20);
  state->UpdateHilals(5);
  // The header gets the new total, not the amount added: 0 + 20, then 20 + 5. The list was cleared
  // because the start had already shown 0.
  EXPECT_EQ(shownHilals, (std::vector<int32_t>{20, 25}));
  EXPECT_EQ(StoredOnDisk().hilals, 25);
}

TEST_F(SavedStateTest, SaveBeforeTheStateExistsWritesNothing) {
  // No LoadData has run, so there is no record yet. These calls can arrive that early and must
  // neither crash nor store an empty record over a real one.
  state->SaveData("notDef");
  state->UpdateHilals(3);
  state->OnApplicationFocus(true);
  EXPECT_FALSE(store->HasKey(SavedState::kDataKey));
}

// ---- current range progress ----

TEST_F(SavedStateTest, CurrentProgressPointsIntoTheRecordAndIsCreatedWhenAbsent) {
  PutStored(R"({"diffLevel":2,"hasCountHistoryHilals":true,"currentRangeName":2,)"
            R"("rangesProgress":{"FQ":{"current":"002255","lastAllowed":"002255"}}})");
  Start();
  DataInGame& d = state->GetDataInGame();
  RangeProgress* q2 = state->assignCurrentProgress();
  ASSERT_NE(q2, nullptr);
  EXPECT_TRUE(d.rangesProgress->Q2.has_value());
  // Writing through the pointer and reading through the record proves that it is no copy; progress
  // made through a copy would never be saved.
  q2->current = "007001";
  EXPECT_EQ(d.rangesProgress->Q2->current, "007001");

  d.currentRangeName = Ranges::FQ;
  EXPECT_EQ(state->assignCurrentProgress()->current, "002255");

  // 9 names no range, so there is no slot to point to. The pointer from the call before, to FQ,
  // stays in use instead of becoming null.
  d.currentRangeName = static_cast<Ranges>(9);
  EXPECT_EQ(state->assignCurrentProgress(), &*d.rangesProgress->FQ) << "unchanged";
}

// ---- the authored first-play record ----

TEST(FirstPlayRecord, TheShippedRecordLoads) {
  // Reads the real resource, so an edit of the authored record that breaks a new player's start
  // fails here.
  const DataInGame d = LoadFirstPlayRecord(engine::Resources::Default());
  ASSERT_TRUE(d.rangesProgress.has_value());
  for (Ranges r : kAllRanges) EXPECT_TRUE(d.rangesProgress->Slot(r)->has_value()) << RangeName(r);
  EXPECT_TRUE(d.motivationMessageParams.has_value());
  EXPECT_GE(d.diffLevel, 1);
  EXPECT_LE(d.diffLevel, 3);
  EXPECT_TRUE(d.lastVisitDate.empty()) << "a first visit must count as one";
}

TEST(FirstPlayRecord, ARecordWithoutWhatTheGameNeedsIsRefused) {
  // Both parts are required, and each of the first two texts lacks one. The third has both but a
  // value of the wrong type, which is repaired in a player's save and refused here. Empty objects
  // are enough to pass.
  EXPECT_THROW(FirstPlayRecordFromText(R"({"motivationMessageParams":{}})"), engine::ContentError);
  EXPECT_THROW(FirstPlayRecordFromText(R"({"rangesProgress":{}})"), engine::ContentError);
  EXPECT_THROW(
      FirstPlayRecordFromText(R"({"rangesProgress":{},"motivationMessageParams":{},"gold":"x"})"),
      engine::ContentError);
  EXPECT_THROW(FirstPlayRecordFromText("not json"), engine::ContentError);
  EXPECT_NO_THROW(FirstPlayRecordFromText(R"({"rangesProgress":{},"motivationMessageParams":{}})"));
}

// ---- the real history source ----

TEST_F(SavedStateTest, HistoryFromTheProgressDatabaseAndTheShippedLettersTable) {
  content::QuranIndex index;
  index.quranIndexList = {{1, 7, "الفاتحة", {}, 0}};
  SqliteHelper database(dir / "data", index);
  {
    engine::RoutineRunner runner;
    runner.Start(this, database.creatAndFillDB());
    for (uint64_t frame = 1; runner.Count() > 0 && frame < 100; ++frame) {
      runner.BeginFrame(static_cast<double>(frame), frame);
      runner.TickTime();
      runner.TickEndOfFrame();
    }
  }
  for (int i = 0; i < 3; ++i) database.addAyaProgress(1, 1);
  ASSERT_EQ(database.CountOldReadAyat(), (std::vector<AyaReadCount>{{1, 1, 3}}));

  PutStored(R"({"diffLevel":2,"hilals":0})");
  // Reads the record without the rest of the start-up, so the crediting below is the one step
  // tested. It also saves by itself, as no SaveData call follows.
  state->ReadStoredState();
  DatabaseHistory history(database, engine::Resources::Default());
  state->countHilalsFromUserHistory(history);
  EXPECT_EQ(state->GetDataInGame().hilals, 57) << "aya 1:1 has 19 letters, won 3 times";
  EXPECT_TRUE(StoredOnDisk().hasCountHistoryHilals);
}

// The kill test trusts these reports: a save is told only once the record is on disk.
TEST_F(SavedStateTest, SavesAreToldOnlyWhenTheRecordReachedTheDisk) {
  Start();
  std::vector<int32_t> told;
  state->OnSaved = [&](const DataInGame& d) { told.push_back(d.hilals); };
  bool daily = false;
  state->DailyChallengeMode = [&] { return daily; };

  state->UpdateHilals(7);
  EXPECT_EQ(told, (std::vector<int32_t>{7}));
  EXPECT_EQ(StoredOnDisk().hilals, 7);

  testing_support::FaultFileOps ops;
  // The store keeps using this object until it is given nullptr below. That has to happen before
  // the test ends, because ops is local and the store outlives it.
  store->SetFileOps(&ops);
  std::vector<std::string> failed;
  state->OnSaveFailed = [&](const std::string& caller) { failed.push_back(caller); };
  using Fault = testing_support::FaultFileOps;
  // Covers three stages of a save: writing, flushing and renaming. After a failure at any of them
  // the file must still hold the old record with 7.
  for (Fault::Step failing : {Fault::Step::Write, Fault::Step::Fsync, Fault::Step::Rename}) {
    ops.Fail({failing, Fault::Kind::NoSpace});
    state->UpdateHilals(1);
  }
  EXPECT_EQ(failed, (std::vector<std::string>(3, "notDef")));
  daily = true;
  state->SaveData("notDef");
  EXPECT_EQ(told, (std::vector<int32_t>{7})) << "failed and skipped saves are not told";
  EXPECT_EQ(StoredOnDisk().hilals, 7);

  daily = false;
  store->SetFileOps(nullptr);
  state->SaveData("notDef");
  // The three failed saves lost nothing in memory: 7 + 3 × 1 = 10 goes out with the first save
  // that works.
  EXPECT_EQ(told, (std::vector<int32_t>{7, 10}));
  EXPECT_EQ(failed.size(), 3u);
}

}  // namespace
