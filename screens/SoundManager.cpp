/*
 * Plays effects, looping music and recitations on three separate sources. Settings start from
 * built-in defaults, take over the usable values of a JSON document and go to the constructor;
 * Awake turns them into sources, clips, the HTTP client and the optional cache, so it has to run
 * before anything plays. A recitation goes from the id queue to an address and then to one
 * routine, which tries the cache first and downloads otherwise. Reading and decoding happen on
 * other threads, and the routine polls for the outcome before it touches the source. loadingSound
 * is set by a request and cleared when a clip plays or the recitation is stopped.
 */
#include "screens/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/json_number.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "player/data_in_game.h"

namespace screens {

namespace {

constexpr const char* kSoundConfigPath = "config/sound";
constexpr const char* kTag = "[SoundManager] ";

void Warn(const std::string& line) { engine::Log::Warning(kTag + line); }

// A level id is six digits; nothing else may reach the recitation address.
bool IsLevelId(const std::string& id) {
  // "002255" passes, "2255" and "00225a" do not. The lambda takes unsigned char because isdigit is
  // undefined for negative char values.
  return id.size() == 6 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The last path segment of an address without its extension ("002255"), to name the clip.
std::string ClipNameOf(const std::string& url) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is taken.
  std::string name = url.substr(url.find_last_of('/') + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  // An address ending in a slash leaves no name; the whole address then stands in for it.
  return name.empty() ? url : name;
}

// Reads a number from lo to hi at key of obj into out; logs and keeps out otherwise.
template <class T>
void ReadNumber(const nlohmann::json& obj, const char* key, T& out, T lo, T hi,
                const std::string& source) {
  // A missing key is no fault and keeps the default silently. T is deduced from out, lo and hi
  // together, so callers must pass exactly matching types, hence 0.0f and size_t(1).
  if (!obj.contains(key)) return;
  const auto& v = obj[key];
  if (const engine::NumberFault fault = engine::ReadJsonNumber(v, out, lo, hi);
      fault != engine::NumberFault::None) {
    Warn(source + ": \"" + key + "\": " + engine::NumberFaultText(fault, v, lo, hi) + "; keeping " +
         std::to_string(out));
  }
}

// A host name, or "*." and a domain: letters, digits, hyphens and dots, no empty label.
bool IsHostPattern(std::string host) {
  // Only a leading "*." is a wildcard: "*.example.org" is checked as "example.org", while a star
  // anywhere else fails the character test below.
  if (host.starts_with("*.")) host.erase(0, 2);
  if (host.empty() || host.size() > 253) return false;
  // Length of the label being read. A dot at length 0 means an empty label, as in "a..b" or ".a";
  // the final test refuses a trailing dot, as in "a.".
  size_t label = 0;
  for (char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
      ++label;
    } else {
      return false;
    }
  }
  return label > 0;
}

// The bounds of the download settings: past them a value is a mistake, not a wish (a timeout
// of 1e300 seconds would overflow into a timeout of a millisecond).
constexpr double kMinSeconds = 0.001;
constexpr double kMaxConnectSeconds = 300;
constexpr double kMaxTransferSeconds = 3600;
constexpr size_t kMaxClipBytes = size_t(64) << 20;  // a quarter hour at the highest bitrate
constexpr size_t kMinCacheBytes = size_t(1) << 20;
// 20 GiB. The shift is done in size_t because 20 << 30 overflows an int; the value needs a 64-bit
// size_t.
constexpr size_t kMaxCacheBytes = size_t(20) << 30;

}  // namespace

const std::vector<std::string>& SoundEffectIds() {
  // Awake checks the loaded table against this list, so a new effect belongs here as well as in
  // the default table.
  static const std::vector<std::string> ids{kSoundButton, level::kSoundWordCorrect,
                                            level::kSoundWordWrong, kSoundHintUsed,
                                            level::kSoundCompleteLevel};
  return ids;
}

// ------------------------------------------------------------------------------ settings

SoundConfig DefaultSoundConfig() {
  SoundConfig c;
  c.soundClipInfors = {{kSoundButton, "sounds/Button.ogg", 1},
                       {level::kSoundWordCorrect, "sounds/word_correct.wav", 1},
                       {level::kSoundWordWrong, "sounds/word_wrong.wav", 1},
                       {kSoundHintUsed, "sounds/hint_used.ogg", 1},
                       {level::kSoundCompleteLevel, "sounds/complete_level.wav", 1}};
  c.music = "sounds/music.ogg";
  return c;
}

SoundConfig ParseSoundConfig(std::string_view json, const std::string& source) {
  // Starting from the defaults lets each return below hand back complete settings, whatever was
  // refused.
  SoundConfig c = DefaultSoundConfig();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    Warn(source + " is not valid JSON (" + e.what() + "); using the built-in sound settings");
    return c;
  }
  if (!doc.is_object()) {
    Warn(source + " is not a JSON object; using the built-in sound settings");
    return c;
  }

  if (doc.contains("soundClipInfors")) {
    const auto& list = doc["soundClipInfors"];
    if (!list.is_array()) {
      Warn(source + ": \"soundClipInfors\" is not a list; using the built-in effect table");
    } else {
      // A list in the document replaces the built-in table rather than adding to it. An empty list
      // therefore leaves no effects, and Awake warns about each missing id.
      c.soundClipInfors.clear();
      for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = source + ": effect " + std::to_string(i);
        // value() throws on anything but an object, so that test comes first. With a null default,
        // a missing key and one of the wrong type fail the same way.
        if (!e.is_object() || !e.value("id", nlohmann::json()).is_string() ||
            !e.value("audioClip", nlohmann::json()).is_string()) {
          Warn(where + " needs a text \"id\" and \"audioClip\"; left out");
          continue;
        }
        SoundConfig::Effect effect{e["id"].get<std::string>(), e["audioClip"].get<std::string>()};
        // Awake joins this path to the assets root, so it is checked before it enters the table.
        if (effect.id.empty() || !engine::Resources::IsSafeResourcePath(effect.audioClip)) {
          Warn(where + " has an empty id or an unusable path \"" + effect.audioClip +
               "\"; left out");
          continue;
        }
        // An unusable volume does not cost the entry: 1.5 is logged and the effect stays with
        // volume 1.
        ReadNumber(e, "clipVolume", effect.clipVolume, 0.0f, 1.0f, where);
        c.soundClipInfors.push_back(std::move(effect));
      }
    }
  }

  if (doc.contains("music")) {
    const auto& m = doc["music"];
    if (m.is_string() && engine::Resources::IsSafeResourcePath(m.get<std::string>()))
      c.music = m.get<std::string>();
    else
      Warn(source + ": \"music\" is not a usable resource path; keeping " + c.music);
  }

  if (doc.contains("recitation")) {
    const auto& r = doc["recitation"];
    if (!r.is_object()) {
      Warn(source + ": \"recitation\" is not an object; keeping the built-in archive settings");
    } else {
      RecitationSettings& rs = c.recitation;
      if (r.contains("baseAddress")) {
        const auto& a = r["baseAddress"];
        if (a.is_string() && engine::HttpClient::IsAllowedUrl(a.get<std::string>()))
          rs.baseAddress = a.get<std::string>();
        else
          Warn(source + ": \"baseAddress\" must be an http or https address; keeping " +
               rs.baseAddress);
      }
      ReadNumber(r, "connectTimeoutSeconds", rs.http.connectTimeoutSeconds, kMinSeconds,
                 kMaxConnectSeconds, source);
      ReadNumber(r, "timeoutSeconds", rs.http.totalTimeoutSeconds, kMinSeconds, kMaxTransferSeconds,
                 source);
      ReadNumber(r, "maxClipBytes", rs.http.maxBodyBytes, size_t(1), kMaxClipBytes, source);
      ReadNumber(r, "cacheMaxBytes", rs.cacheMaxBytes, kMinCacheBytes, kMaxCacheBytes, source);
      if (r.contains("redirectHosts")) {
        const auto& hosts = r["redirectHosts"];
        std::vector<std::string> list;
        // All or nothing: one bad entry ends the loop and the built-in list stays whole. An empty
        // array is usable and replaces the list with none.
        bool usable = hosts.is_array();
        for (size_t i = 0; usable && i < hosts.size(); ++i) {
          usable = hosts[i].is_string() && IsHostPattern(hosts[i].get<std::string>());
          if (usable) list.push_back(hosts[i].get<std::string>());
        }
        if (usable)
          rs.http.redirectHosts = std::move(list);
        else
          Warn(source +
               ": \"redirectHosts\" must be a list of host names (\"*.\" and a domain for"
               " all hosts under it); keeping the built-in list");
      }
    }
  }
  return c;
}

SoundConfig LoadSoundConfig(const engine::Resources& resources) {
  SoundConfig c;
  engine::TextResult text = resources.ReadText(kSoundConfigPath);
  if (!text) {
    Warn("cannot read " + text.path + " (" + text.reason + "); using the built-in settings");
    c = DefaultSoundConfig();
  } else {
    c = ParseSoundConfig(*text.text, text.path);
  }
  // Set after both branches, since neither the defaults nor the parser fill it in, and Awake needs
  // it to find the clip files.
  c.assetsRoot = resources.root();
  return c;
}

// --------------------------------------------------------------------------- SoundManager

SoundManager::SoundManager(engine::Audio& audio, SoundConfig config)
    : audio_(audio), config_(std::move(config)) {}

SoundManager::~SoundManager() = default;

void SoundManager::Awake() {
  SingletonComponent::Awake();
  musicSource = audio_.CreateSource("musicSource");
  soundSource = audio_.CreateSource("soundSource");
  audioSource = audio_.CreateSource("audioSource");
  http_ = std::make_unique<engine::HttpClient>(scene(), config_.recitation.http);
  // ParseSoundConfig does not read cacheDir, so the cache exists only if the code that builds the
  // config sets a folder.
  if (!config_.recitation.cacheDir.empty())
    cache_ = std::make_shared<engine::FileCache>(config_.recitation.cacheDir,
                                                 config_.recitation.cacheMaxBytes);

  // A missing or broken file is logged by the loader; its effect stays silent.
  auto load = [&](const std::string& path) {
    return audio_.LoadClip((config_.assetsRoot / path).string());
  };
  // An entry is added even when its clip failed to load. Its id stays known, so playing it is
  // silent instead of logging an unknown id.
  soundClipInfors.clear();
  for (const auto& e : config_.soundClipInfors)
    soundClipInfors.push_back({e.id, load(e.audioClip), e.clipVolume});
  for (const auto& id : SoundEffectIds())
    if (std::none_of(soundClipInfors.begin(), soundClipInfors.end(),
                     [&](const SoundClipInfor& s) { return s.id == id; }))
      Warn("the effect table has no entry for \"" + id + "\"");
  if (!config_.music.empty()) musicClip_ = load(config_.music);
}

void SoundManager::Start() {
  // The music runs from start-up on; the mute switches only silence it.
  musicSource->clip = musicClip_;
  musicSource->loop = true;
  // Set before Play so that a muted game does not let the first moment of music through.
  // dataInGame must be assigned by now for the saved switch to count.
  musicSource->SetMute(MuteMusicFlag());
  musicSource->Play();
}

void SoundManager::OnDestroy() {
  // Stopped first, so the routine cannot add another read while the loop below waits. That wait
  // blocks this thread until the running reads have finished decoding.
  CancelDownload();
  for (auto& read : cacheReads_) read.wait();
  cacheReads_.clear();
  // The sources are null if Awake has not run.
  if (audioSource) audioSource->Stop();
  if (musicSource) musicSource->Stop();
}

bool SoundManager::MuteSoundFlag() const { return dataInGame && dataInGame->muteSound; }
bool SoundManager::MuteMusicFlag() const { return dataInGame && dataInGame->muteMusic; }

// Needs the sources made in Awake. The second call also restarts the music from its beginning.
void SoundManager::Setup() {
  MuteSource(true);
  MuteSource(false);
}

void SoundManager::MuteSource(bool sound) {
  if (sound) {
    soundSource->SetMute(MuteSoundFlag());
    return;
  }
  musicSource->SetMute(MuteMusicFlag());
  // Clip and loop are set again so that this does not depend on Start having run.
  musicSource->clip = musicClip_;
  musicSource->loop = true;
  musicSource->Play();  // from its beginning
}

void SoundManager::SoundPlayOneShot(const std::string& nameSound) {
  // With a duplicate id in the table only the first entry can be reached.
  auto it = std::find_if(soundClipInfors.begin(), soundClipInfors.end(),
                         [&](const SoundClipInfor& s) { return s.id == nameSound; });
  if (it == soundClipInfors.end()) {
    Warn("no effect with the id \"" + nameSound + "\"");
    return;
  }
  if (it->audioClip && soundSource) soundSource->PlayOneShot(it->audioClip);
}

void SoundManager::ButtonClickedSound() { SoundPlayOneShot(kSoundButton); }

std::string SoundManager::RecitationAddress(const std::string& levelId) const {
  // The parts are joined with nothing between them, so the base address must bring its own
  // trailing slash: "files/" and "002255" give "files/002255.ogg".
  return config_.recitation.baseAddress + levelId + ".ogg";
}

std::string SoundManager::CacheName(const std::string& url) {
  uint32_t hash = 2166136261u;  // FNV-1a: stable across runs and builds
  // Unsigned arithmetic wraps at 32 bits, which the hash relies on. Changing the formula would
  // leave clips already kept unreachable under their old names.
  for (unsigned char c : url) hash = (hash ^ c) * 16777619u;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag;
  // Takes four bits at a time from the top, so leading zeros stay and the tag has eight digits:
  // 0x0012ab34 gives "0012ab34".
  for (int shift = 28; shift >= 0; shift -= 4) tag += kHex[(hash >> shift) & 0xf];
  std::string base = ClipNameOf(url);
  // The name can be a whole address with slashes when its last segment is empty. The fixed word
  // replaces it, and the hash still tells such entries apart.
  if (!engine::FileCache::IsEntryName(base)) base = "clip";
  return base + "-" + tag + ".ogg";
}

bool SoundManager::IsRecitationCached(const std::string& levelId) const {
  return cache_ && IsLevelId(levelId) && cache_->Contains(CacheName(RecitationAddress(levelId)));
}

size_t SoundManager::PendingCacheReads() const {
  return std::ranges::count_if(cacheReads_, [](const auto& f) {
    // A zero wait only asks for the state and does not block. Finished reads can stay in the list
    // until the next cached listen removes them, so they are skipped here.
    return f.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  });
}

void SoundManager::LoadAyatSequence(std::vector<std::string> ids) {
  ayatSequence = std::move(ids);
  loadingSound = true;
  LoadAyaSound();
}

void SoundManager::LoadAyaSound() {
  if (ayatSequence.empty()) return;
  // Copied because the erase below destroys the element. The id leaves the queue before it is
  // checked, so a bad one is dropped and not tried again.
  const std::string id = ayatSequence.front();
  ayatSequence.erase(ayatSequence.begin());
  if (!IsLevelId(id)) {
    Warn("not a level id, no recitation fetched: \"" + id + "\"");
    return;
  }
  CancelDownload();  // an answer for an earlier request would now be stale
  download_ = StartRoutine(GetAudioClip(RecitationAddress(id)));
  loadingSound = true;
}

engine::Routine SoundManager::GetAudioClip(std::string url) {
  const std::string entry = CacheName(url);
  engine::Audio* audio = &audio_;  // outlives this component and so the client's worker
  if (cache_ && cache_->Contains(entry)) {
    // Reading and decoding a clip takes longer than a frame: done on a thread of its own.
    std::erase_if(cacheReads_, [](const auto& f) {
      // Only finished reads go. One whose routine was stopped may still be running and must stay
      // listed for OnDestroy to wait on.
      return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // Shared because both the list and this routine hold it. The task copies the cache pointer,
    // entry and name, so it can go on after the routine's frame is gone.
    std::shared_future<engine::AudioClipPtr> read =
        std::async(std::launch::async, [cache = cache_, audio, entry, name = ClipNameOf(url)] {
          std::optional<std::string> bytes = cache->Read(entry);
          // The entry can disappear between Contains and Read; the empty clip then leads to the
          // download below.
          if (!bytes) return engine::AudioClipPtr();
          engine::AudioClipPtr clip =
              audio->LoadClipFromMemory(std::vector<uint8_t>(bytes->begin(), bytes->end()), name);
          if (!clip) cache->Remove(entry);  // broken: the next listen downloads it again
          return clip;
        }).share();
    cacheReads_.push_back(read);
    // Polled once the frame allows it, because calling get() on an unfinished read would block the
    // main thread.
    co_await engine::WaitUntil{
        [&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
    if (engine::AudioClipPtr clip = read.get()) {
      // Kept clips pass through myClip too, so it holds the latest recitation from either path.
      myClip = std::move(clip);
      audioSource->clip = myClip;
      audioSource->loop = false;
      audioSource->Play();
      loadingSound = false;
      co_return;
    }
    Warn("the kept recitation " + entry + " is unusable; downloading it again");
  }

  // Declared before the request, so the request is released first when the routine ends or
  // is stopped; its callback can then no longer run.
  bool completed = false;
  engine::HttpResponse response;
  // Decoding a recitation takes tens of milliseconds per minute of audio, so it is done on the
  // download worker; the slot is shared because a cancelled decode may still finish there.
  auto decoded = std::make_shared<engine::AudioClipPtr>();
  // The first callback writes into this frame by reference, which holds only while request is
  // released before those locals. The second runs on the worker and owns copies of what it uses.
  engine::HttpRequest request = http_->Get(
      url,
      [&](engine::HttpResponse r) {
        response = std::move(r);
        completed = true;
      },
      [decoded, audio, cache = cache_, entry,
       name = ClipNameOf(url)](const engine::HttpResponse& r) {
        *decoded = audio->LoadClipFromMemory(r.body, name);
        // Only a clip that plays is kept; the write stays on the worker, off the frame.
        std::string error;
        // A clip that failed to decode skips the store, and a failed store only warns: the
        // recitation still plays.
        if (*decoded && cache &&
            !cache->Store(
                entry,
                std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()),
                &error))
          Warn("recitation " + entry + " not kept for offline listening: " + error);
      });
  co_await engine::WaitUntil{[&] { return completed; }};
  request = {};

  if (!response.ok) {
    Warn("recitation " + url + " failed: " + response.error);
    // A server that answers, say with 404, gives a status other than 0, so that failure is logged
    // but not reported as a missing network.
    if (response.status == 0 && onNetworkFailure) onNetworkFailure();
    co_return;  // loadingSound stays set: nothing was played
  }
  // Reading the slot here relies on the decode having finished before completed was set. On
  // failure loadingSound stays set, as above.
  if (!*decoded) {
    Warn("recitation " + url + " is not a playable Ogg Vorbis clip");
    co_return;
  }
  myClip = std::move(*decoded);
  audioSource->clip = myClip;
  audioSource->loop = false;
  audioSource->Play();
  loadingSound = false;
}

void SoundManager::CancelDownload() {
  // The id is not cleared when a routine ends by itself, so StopRoutine may be given one that has
  // already finished.
  if (download_ != 0) StopRoutine(download_);
  download_ = 0;
}

void SoundManager::StopAyaSound() {
  // Clears the waiting ids as well, so a later LoadAyaSound has nothing to resume. A cache read
  // under way runs on, but its clip is not played.
  ayatSequence.clear();
  CancelDownload();
  loadingSound = false;
  if (audioSource) audioSource->Stop();
}

// ---------------------------------------------------------------------------- SoundButton

void SoundButton::Awake() {
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning(std::string(kTag) + "SoundButton on '" + name() + "' has no button");
    return;
  }
  // The listener belongs to the button and may be called after this component is gone, so it holds
  // a Ref and tests it first.
  engine::Ref<SoundButton> self(this);
  button->onPointerDown.AddListener([self] {
    if (!self || !self->IsActiveAndEnabled()) return;
    // Looked up at each press, so the button may be built before the manager; without one the
    // press is silent.
    if (SoundManager* sound = SoundManager::Instance(self->scene())) sound->ButtonClickedSound();
  });
}

}  // namespace screens
