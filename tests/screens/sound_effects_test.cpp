// Sound effects and music: the shipped effect table and track, one-shot play by id, the
// looping music, the mute switches of the saved state, the button sound, and the settings
// document with its refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "build_config.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/platform/sdl_audio.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "player/data_in_game.h"
#include "screens/SoundManager.h"

using engine::SilentAudio;
using screens::SoundConfig;
using screens::SoundManager;

namespace {

// Runs SoundManager on a SilentAudio, which records what is played, on which source and with which
// loop and mute flags, so the tests read sounds back as a list. The settings go from the shipped
// document through LoadSoundConfig into the manager, whose music begins with the first frame. Most
// tests clear the record before the step they check, as the start-up music is already in it. The
// SoundConfig tests need no manager and look only at the settings that come out of a document.
constexpr float kFrame = 1.0f / 60;

// The environment variable wins over the folder fixed at build time.
std::filesystem::path AssetsRoot() {
  const char* env = std::getenv("HEXAYA_ASSETS");
  return env ? env : HEXAYA_SOURCE_ASSETS;
}

SoundConfig ShippedConfig() {
  return screens::LoadSoundConfig(engine::Resources::AtFolder(AssetsRoot()));
}

// All players of a manager write into one record; this picks out those of one source and keeps the
// order in which they played.
std::vector<SilentAudio::Played> PlayedOn(const SilentAudio& audio, const std::string& source) {
  std::vector<SilentAudio::Played> out;
  for (const auto& p : audio.played())
    if (p.source == source) out.push_back(p);
  return out;
}

class SoundEffectsTest : public ::testing::Test {
 protected:
  // dataInGame is set before the frame, because that frame runs Start and the saved switches have
  // to be there when the music begins.
  void Build(SoundConfig config) {
    manager = scene.CreateObject("SoundManager")->AddComponent<SoundManager>(audio, config);
    manager->dataInGame = &data;
    scene.Frame(kFrame);  // Start: the music begins
  }
  void SetUp() override { Build(ShippedConfig()); }

  SilentAudio audio;  // outlives the scene and the players made from it
  // The manager in the scene points at this, so it is declared before the scene and destroyed
  // after it.
  player::DataInGame data;
  engine::Scene scene;
  // Owned by its object in the scene, so it is never deleted here.
  SoundManager* manager = nullptr;
};

TEST(SoundTableTest, EveryEffectIdAndTheMusicNameAShippedClipThatDecodes) {
  const SoundConfig shipped = ShippedConfig();
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device without a sound card; a set driver wins
  // Opened only after the driver variable is set, since SDL chooses its driver when audio starts.
  std::unique_ptr<engine::Audio> mixer = engine::OpenAudio();
  std::vector<std::string> files;
  for (const std::string& id : screens::SoundEffectIds()) {
    SCOPED_TRACE(id);
    auto it = std::find_if(shipped.soundClipInfors.begin(), shipped.soundClipInfors.end(),
                           [&](const auto& e) { return e.id == id; });
    // Stops here when the id is missing, because the next line reads through the iterator.
    ASSERT_NE(it, shipped.soundClipInfors.end());
    files.push_back(it->audioClip);
  }
  files.push_back(shipped.music);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::filesystem::path path = AssetsRoot() / file;
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    // Without an audible device only the presence of the files is checked, not that they decode.
    if (mixer->audible()) {
      EXPECT_NE(mixer->LoadClip(path.string()), nullptr);
    }
  }
  // The settings built into the code are the shipped ones, so a lost file changes nothing.
  const SoundConfig builtIn = screens::DefaultSoundConfig();
  // The loop below indexes both tables together, so a difference in length has to stop the test
  // first.
  ASSERT_EQ(builtIn.soundClipInfors.size(), shipped.soundClipInfors.size());
  for (size_t i = 0; i < builtIn.soundClipInfors.size(); ++i) {
    EXPECT_EQ(builtIn.soundClipInfors[i].id, shipped.soundClipInfors[i].id);
    EXPECT_EQ(builtIn.soundClipInfors[i].audioClip, shipped.soundClipInfors[i].audioClip);
  }
  EXPECT_EQ(builtIn.music, shipped.music);
  EXPECT_EQ(builtIn.recitation.baseAddress, shipped.recitation.baseAddress);
}

TEST_F(SoundEffectsTest, EffectsPlayByExactIdAndOverlap) {
  ASSERT_EQ(manager->soundClipInfors.size(), 5u);
  for (const auto& e : manager->soundClipInfors) EXPECT_NE(e.audioClip, nullptr) << e.id;
  audio.ClearPlayed();

  manager->SoundPlayOneShot("word_correct");
  manager->SoundPlayOneShot("word_correct");  // same frame: both sound
  // Goes through the same table under the id "Button", as the third effect below shows.
  manager->ButtonClickedSound();
  manager->SoundPlayOneShot("hint_used");
  auto effects = PlayedOn(audio, "soundSource");
  ASSERT_EQ(effects.size(), 4u);
  EXPECT_EQ(effects[0].clip, "word_correct");
  EXPECT_EQ(effects[1].clip, "word_correct");
  EXPECT_EQ(effects[2].clip, "Button");
  EXPECT_EQ(effects[3].clip, "hint_used");
  for (const auto& p : effects) EXPECT_TRUE(p.oneShot);

  // Ids compare exactly; an unknown one is logged and nothing plays.
  engine::Log::Capture log;
  // Emptied so that the check for silence speaks only of the two calls that follow.
  audio.ClearPlayed();
  // Differs from the real id "Button" only in its first letter's case.
  manager->SoundPlayOneShot("button");
  manager->SoundPlayOneShot("");
  EXPECT_TRUE(audio.played().empty());
  EXPECT_TRUE(log.Contains("\"button\""));
}

TEST(SoundTableTest, TheFirstEntryOfAnIdWinsAndABrokenEntryStaysSilent) {
  SilentAudio otherAudio;
  engine::Scene other;
  SoundConfig config = ShippedConfig();
  // The two "Button" entries name different files, so the clip that plays tells which entry won.
  // The other ids are left out on purpose, to bring up the message about complete_level.
  config.soundClipInfors = {{"Button", "sounds/hint_used.ogg", 1},
                            {"Button", "sounds/Button.ogg", 1},
                            {"word_wrong", "sounds/no_such_file.ogg", 1}};
  engine::Log::Capture log;
  // The log capture is already in place, because a missing file and a missing id are reported
  // while the manager is being made. No frame runs here, so the effects have to work before Start.
  auto* m = other.CreateObject("s")->AddComponent<SoundManager>(otherAudio, config);
  EXPECT_TRUE(log.Contains("no_such_file.ogg"));
  EXPECT_TRUE(log.Contains("no entry for \"complete_level\""));
  otherAudio.ClearPlayed();
  m->ButtonClickedSound();
  m->SoundPlayOneShot("word_wrong");
  // One play for two calls: the button sounds, while word_wrong has an entry but no clip and stays
  // silent.
  ASSERT_EQ(otherAudio.played().size(), 1u);
  EXPECT_EQ(otherAudio.played()[0].clip, "hint_used");
}

TEST_F(SoundEffectsTest, MusicLoopsFromStartUpAndEveryMusicMuteChangeRestartsIt) {
  auto music = PlayedOn(audio, "musicSource");
  // The single play so far comes from the frame run in Build.
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].clip, "music");
  EXPECT_TRUE(music[0].loop);
  EXPECT_FALSE(music[0].muted);
  EXPECT_TRUE(manager->musicSource->IsPlaying());

  data.muteMusic = true;
  // False means the music switch and true the effect switch. The call reads the saved state, so
  // the flag has to change first.
  manager->MuteSource(false);
  data.muteMusic = false;
  manager->MuteSource(false);
  music = PlayedOn(audio, "musicSource");
  // One play from the start and one for each of the two changes. PlayedOn returns a copy, hence
  // the fresh read above.
  ASSERT_EQ(music.size(), 3u);
  EXPECT_TRUE(music[1].muted);   // silenced, yet playing on
  EXPECT_FALSE(music[2].muted);  // from its beginning again
  EXPECT_TRUE(music[2].loop);
  EXPECT_TRUE(manager->musicSource->IsPlaying());
  // The effect switch leaves the music alone.
  manager->MuteSource(true);
  EXPECT_EQ(PlayedOn(audio, "musicSource").size(), 3u);
}

TEST_F(SoundEffectsTest, SetupAppliesEachSwitchToItsOwnPlayer) {
  struct Case {
    bool muteSound, muteMusic;
  };
  // The two mixed cases are the ones that would catch the switches being crossed; with equal
  // values a mix-up would go unseen.
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "muteSound " << c.muteSound << " muteMusic " << c.muteMusic);
    data.muteSound = c.muteSound;
    data.muteMusic = c.muteMusic;
    audio.ClearPlayed();
    // Setup starts the music again, which is why one music play is expected after the record was
    // cleared. Muted sounds are recorded as well, so both counts stay at 1 in every case.
    manager->Setup();
    manager->SoundPlayOneShot("word_wrong");
    auto music = PlayedOn(audio, "musicSource");
    auto effects = PlayedOn(audio, "soundSource");
    ASSERT_EQ(music.size(), 1u);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(music[0].muted, c.muteMusic);
    EXPECT_EQ(effects[0].muted, c.muteSound);
    EXPECT_EQ(manager->soundSource->mute(), c.muteSound);
    EXPECT_EQ(manager->musicSource->mute(), c.muteMusic);
    EXPECT_FALSE(manager->audioSource->mute());  // the recitation has no switch
  }
}

TEST_F(SoundEffectsTest, PressingASoundButtonPlaysTheButtonEffect) {
  engine::SceneObject* o = scene.CreateObject("play");
  auto* button = o->AddComponent<engine::Button>();
  // Gets no manager from the test; it finds the one in the scene by itself.
  o->AddComponent<screens::SoundButton>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  audio.ClearPlayed();
  // Only the press is sent, with no release, so a sound tied to the click would be missing here.
  button->OnPointerDown({});
  auto effects = PlayedOn(audio, "soundSource");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].clip, "Button");
  EXPECT_EQ(clicks, 0);  // the sound is on the press, the action on the click

  // A button that is not interactable makes no sound.
  button->OnPointerUp({});
  button->SetInteractable(false);
  button->OnPointerDown({});
  // Still the one from the first press, as the record was not cleared in between.
  EXPECT_EQ(PlayedOn(audio, "soundSource").size(), 1u);
}

TEST(SoundConfigTest, UnusableValuesAreLoggedAndKeepTheirDefaults) {
  const SoundConfig d = screens::DefaultSoundConfig();
  struct Case {
    std::string json, logHas;
  };
  // Where the expected text holds only the key, the wording of the refusal is left open. The
  // longer texts pin down which check refused the value: 1e300 is out of range, while 0.5 is in
  // range but not whole. One bad host refuses the whole list, so "ok.org" is not kept either.
  const std::vector<Case> cases = {
      {"{", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"recitation":{"baseAddress":"file:///etc/"}})", "baseAddress"},
      {R"({"recitation":{"baseAddress":"ftp://host/x/"}})", "baseAddress"},
      {R"({"recitation":{"baseAddress":42}})", "baseAddress"},
      {R"({"recitation":{"timeoutSeconds":-1, "connectTimeoutSeconds":"x"}})", "timeoutSeconds"},
      {R"({"recitation":{"maxClipBytes":0}})", "maxClipBytes"},
      // Huge numbers are refused before any conversion, not turned into a cap of 0 or a 1 ms
      // timeout.
      {R"({"recitation":{"maxClipBytes":1e300}})", "\"maxClipBytes\": number out of range"},
      {R"({"recitation":{"redirectHosts":"*.archive.org"}})", "redirectHosts"},
      {R"({"recitation":{"redirectHosts":["ok.org", "bad host"]}})", "redirectHosts"},
      {R"({"recitation":{"redirectHosts":["a..b"]}})", "redirectHosts"},
      {R"({"recitation":{"maxClipBytes":0.5}})", "\"maxClipBytes\": expected a whole number"},
      {R"({"recitation":{"timeoutSeconds":1e300}})", "\"timeoutSeconds\": number out of range"},
      {R"({"recitation":{"connectTimeoutSeconds":1e300}})", "\"connectTimeoutSeconds\": number"},
      {R"({"music":"../../etc/passwd"})", "music"},
      {R"({"music":"/abs/music.ogg"})", "music"},
      {R"({"soundClipInfors":{"id":"Button"}})", "not a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new capture for each case, so a message from an earlier document cannot satisfy this one.
    engine::Log::Capture log;
    SoundConfig got = screens::ParseSoundConfig(c.json, "sound.json");
    EXPECT_TRUE(log.Contains(c.logHas));
    // Everything is compared in each case, which also shows that one bad value leaves its
    // neighbours alone.
    EXPECT_EQ(got.recitation.baseAddress, d.recitation.baseAddress);
    EXPECT_EQ(got.recitation.http.totalTimeoutSeconds, d.recitation.http.totalTimeoutSeconds);
    EXPECT_EQ(got.recitation.http.connectTimeoutSeconds, d.recitation.http.connectTimeoutSeconds);
    EXPECT_EQ(got.recitation.http.maxBodyBytes, d.recitation.http.maxBodyBytes);
    EXPECT_EQ(got.recitation.http.redirectHosts, d.recitation.http.redirectHosts);
    EXPECT_EQ(got.music, d.music);
    EXPECT_EQ(got.soundClipInfors.size(), d.soundClipInfors.size());
  }

  // Entries with a bad path or id are left out, the rest kept in order.
  engine::Log::Capture log;
  // Of the five entries, 1 has a path that climbs out of the folder, 2 an empty id and 3 no id at
  // all, so 0 and 4 remain.
  SoundConfig got = screens::ParseSoundConfig(
      R"({"soundClipInfors":[{"id":"a","audioClip":"sounds/a.ogg","clipVolume":0.5},
          {"id":"b","audioClip":"../b.ogg"},{"id":"","audioClip":"sounds/c.ogg"},
          {"audioClip":"sounds/d.ogg"},{"id":"e","audioClip":"sounds/e.ogg"}],
          "recitation":{"baseAddress":"http://127.0.0.1:1/r/","timeoutSeconds":0.25,
                        "redirectHosts":["cdn.example.org","*.example.net"]}})",
      "sound.json");
  // A usable list replaces the built-in one instead of adding to it: two entries, not seven.
  ASSERT_EQ(got.soundClipInfors.size(), 2u);
  EXPECT_EQ(got.soundClipInfors[0].id, "a");
  EXPECT_FLOAT_EQ(got.soundClipInfors[0].clipVolume, 0.5f);
  EXPECT_EQ(got.soundClipInfors[1].id, "e");
  // Messages count entries from 0, so this is "b"; counted from 1 it would be the good entry "a".
  EXPECT_TRUE(log.Contains("effect 1"));
  EXPECT_TRUE(log.Contains("effect 3"));
  EXPECT_EQ(got.recitation.baseAddress, "http://127.0.0.1:1/r/");
  // Fractions of a second are kept, unlike maxClipBytes, which must be whole.
  EXPECT_DOUBLE_EQ(got.recitation.http.totalTimeoutSeconds, 0.25);
  EXPECT_EQ(got.recitation.http.redirectHosts,
            (std::vector<std::string>{"cdn.example.org", "*.example.net"}));

  // A volume outside 0..1 keeps the default.
  got = screens::ParseSoundConfig(
      R"({"soundClipInfors":[{"id":"a","audioClip":"sounds/a.ogg","clipVolume":1e300}]})",
      "sound.json");
  // A bad volume costs the entry only its volume, whereas a bad path or id drops the entry itself.
  ASSERT_EQ(got.soundClipInfors.size(), 1u);
  EXPECT_FLOAT_EQ(got.soundClipInfors[0].clipVolume, 1.0f);
  EXPECT_TRUE(log.Contains("\"clipVolume\": number out of range"));
}

TEST(SoundConfigTest, AMissingDocumentGivesTheBuiltInSettings) {
  // Nothing is ever written into this folder, so the document is missing even when the folder
  // remains from an earlier run.
  const auto empty = std::filesystem::temp_directory_path() / "hexaya_sound_no_config";
  std::filesystem::create_directories(empty);
  engine::Log::Capture log;
  SoundConfig got = screens::LoadSoundConfig(engine::Resources::AtFolder(empty));
  EXPECT_TRUE(log.Contains("config/sound"));
  EXPECT_EQ(got.soundClipInfors.size(), 5u);
  // The built-in settings still carry the folder that was asked for, so clips are looked up there.
  EXPECT_EQ(got.assetsRoot, empty);
}

}  // namespace
