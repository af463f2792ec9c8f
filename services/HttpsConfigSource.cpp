/*
 * Gets a JSON object of strings over HTTP, checks it, keeps it in a cache file and serves its
 * values by key. Fetch ends in Finish, either at once or later through OnAnswer, and leaves usable
 * values in fetched_; Activate then moves them into active_, or falls back to the cache or the
 * shipped document. GetString sees nothing of a fetch until Activate has run. Documents from the
 * network and from the cache file pass the same CheckDocument test, so a damaged cache cannot
 * become active.
 */
#include "services/HttpsConfigSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/file_ops.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "services/InitialData.h"
#include "services/ServicesSettings.h"

namespace services {
namespace {

using Json = nlohmann::json;
constexpr const char* kSourceTag = "[HttpsConfigSource] ";
// The cache holds one document of at most the body limit, plus its wrapping.
constexpr std::size_t kMaxCacheBytes = std::size_t(3) << 20;

// The keys and string values of a JSON object; none when it is not one.
std::optional<std::map<std::string, std::string>> StringMap(const Json& j, std::string* why) {
  if (!j.is_object()) {
    *why = "not a JSON object";
    return std::nullopt;
  }
  std::map<std::string, std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // One value that is not a string refuses the whole object, so callers get a complete map or
    // none.
    if (!it.value().is_string()) {
      *why = "the value of \"" + it.key() + "\" is not a string";
      return std::nullopt;
    }
    out[it.key()] = it.value().get<std::string>();
  }
  return out;
}

}  // namespace

const char* ToString(HttpsConfigSource::FetchResult result) {
  using R = HttpsConfigSource::FetchResult;
  switch (result) {
    case R::None:
      return "none";
    case R::ShippedOnly:
      return "shipped only";
    case R::Fetched:
      return "fetched";
    case R::NotModified:
      return "not modified";
    case R::Throttled:
      return "cached copy still fresh";
    case R::Failed:
      return "failed";
    case R::Rejected:
      return "rejected";
  }
  return "?";
}

HttpsConfigSource::HttpsConfigSource(engine::Scene& scene, HttpsConfigOptions options,
                                     const engine::Resources& resources)
    : scene_(scene), options_(std::move(options)), resources_(resources) {
  std::string why;
  if (!options_.url.empty() && !IsAllowedServiceUrl(options_.url, &why)) {
    engine::Log::Error(kSourceTag + std::string("configuration address refused (") + why +
                       "); the cached or shipped configuration is used");
    // Clearing the address keeps Fetch from making a request; refusedUrl_ remembers that one was
    // given, so Fetch reports Failed instead of ShippedOnly and Activate may still use the cache.
    options_.url.clear();
    refusedUrl_ = true;
  }
}

HttpsConfigSource::~HttpsConfigSource() {
  request_.Cancel();
  http_.reset();  // joins the worker before the members it reports to go
}

// An empty path means that caching is off; Cache and StoreCache test for it before they touch the
// disk.
std::filesystem::path HttpsConfigSource::cacheFile() const {
  return options_.cacheDir.empty() ? std::filesystem::path() : options_.cacheDir / kCacheFile;
}

std::filesystem::path HttpsConfigSource::rejectedFile() const {
  return options_.cacheDir.empty() ? std::filesystem::path() : options_.cacheDir / kRejectedFile;
}

int64_t HttpsConfigSource::Now() const {
  if (options_.now) return options_.now();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The other keys are not examined, so an unknown key does not refuse a document.
std::string HttpsConfigSource::CheckDocument(const std::map<std::string, std::string>& values) {
  auto it = values.find(kKey);
  if (it == values.end() || it->second.empty()) return std::string("no \"") + kKey + "\"";
  InitialDataResult parsed = ParseInitialData(it->second);
  if (!parsed) return std::string("\"") + kKey + "\" is no configuration document: " + parsed.error;
  return {};
}

void HttpsConfigSource::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (done) done(DependencyStatus::Available);
}

void HttpsConfigSource::SetConfigSettings(const ConfigSettings& settings, Done done) {
  settings_ = settings;
  if (done) done(true);
}

void HttpsConfigSource::SetDefaults(const std::map<std::string, std::string>& defaults, Done done) {
  defaults_ = defaults;
  if (done) done(true);
}

// Reads the file on the first call and answers from memory afterwards. The result is a reference
// to cache_, so a later StoreCache changes what the caller sees.
const std::optional<HttpsConfigSource::Cached>& HttpsConfigSource::Cache() {
  if (cacheRead_) return cache_;
  // Set before the reading, so a missing or unusable file is not read, or warned about, again on
  // the next call.
  cacheRead_ = true;
  const std::filesystem::path file = cacheFile();
  std::error_code ec;
  // Nothing cached yet is no news; a folder that cannot be looked into is told below.
  if (file.empty() || (!std::filesystem::exists(file, ec) && !ec)) return cache_;
  std::string why;
  std::optional<std::string> text = engine::ReadWholeFile(file, kMaxCacheBytes, &why);
  // With exceptions off, broken text gives a discarded value instead of throwing. The steps below
  // run while why is empty, which keeps the lookups away from such a value.
  Json doc = text ? Json::parse(*text, nullptr, false) : Json();
  std::optional<std::map<std::string, std::string>> values;
  if (text && (doc.is_discarded() || !doc.is_object())) why = "not a JSON object";
  if (why.empty()) {
    auto v = doc.find("values");
    if (v == doc.end()) why = "no values";
    if (why.empty()) values = StringMap(*v, &why);
    if (values) why = CheckDocument(*values);
  }
  if (!why.empty()) {
    // A cache that cannot serve is no loss: the shipped document stands behind it.
    engine::Log::Warning(kSourceTag + std::string("cached configuration ") + file.string() +
                         " ignored: " + why);
    return cache_;
  }
  Cached c;
  c.values = std::move(*values);
  // The three fields from here on may be missing without spoiling the values. No url matches no
  // configured address, so the next Fetch asks without an ETag; no fetchedAt leaves 0, which with
  // a present-day clock counts as very old and leads to a request.
  if (auto u = doc.find("url"); u != doc.end() && u->is_string()) c.url = u->get<std::string>();
  if (auto e = doc.find("etag"); e != doc.end() && e->is_string()) c.etag = e->get<std::string>();
  if (auto t = doc.find("fetchedAt"); t != doc.end() && t->is_number_integer())
    c.fetchedAt = t->get<int64_t>();
  cache_ = std::move(c);
  return cache_;
}

void HttpsConfigSource::StoreCache(const Cached& cached) {
  // Memory is updated before the file, so when the write fails this run still has the document and
  // only the next start misses it.
  cache_ = cached;
  cacheRead_ = true;
  const std::filesystem::path file = cacheFile();
  if (file.empty()) return;
  Json doc = {{"url", cached.url},
              {"etag", cached.etag},
              {"fetchedAt", cached.fetchedAt},
              {"values", cached.values}};
  std::string error;
  if (!engine::WriteFileAtomically(file, doc.dump(2), &error))
    engine::Log::Error(kSourceTag + std::string("the fetched configuration is not cached: ") +
                       error);
}

void HttpsConfigSource::Fetch(std::chrono::seconds cacheExpiration, Done done) {
  // Drops values that were fetched but not activated, so after a failure Activate cannot pick up
  // the leftovers of an earlier fetch.
  fetched_.reset();
  if (options_.url.empty()) {
    Finish(refusedUrl_ ? FetchResult::Failed : FetchResult::ShippedOnly, std::move(done));
    return;
  }
  const std::optional<Cached>& cached = Cache();
  const bool sameUrl = cached && cached->url == options_.url;
  // The longer of the two waits counts: an expiration of 0 s with a minimum interval of 3,600,000
  // ms gives 3600 s.
  const int64_t interval = std::max<int64_t>(
      cacheExpiration.count(), int64_t(settings_.minimumFetchIntervalInMilliseconds / 1000));
  // Negative when the cache belongs to another address, or when the clock was set back since the
  // document was stored. With an interval of 3600, an age of 100 is served from the cache, while
  // -50 or 3600 leads to a request; without the test for negative ages, a clock set back would
  // hold off requests until it caught up.
  const int64_t age = sameUrl ? Now() - cached->fetchedAt : -1;
  if (sameUrl && age >= 0 && age < interval) {
    fetched_ = cached->values;
    Finish(FetchResult::Throttled, std::move(done));
    return;
  }
  // Made on the first real request and then reused; a source that has no address or is served by
  // its cache does not create one.
  if (!http_) {
    engine::HttpOptions http;
    http.totalTimeoutSeconds = options_.timeLimitSeconds;
    http.connectTimeoutSeconds = options_.timeLimitSeconds;
    http.maxBodyBytes = options_.maxBodyBytes;
    http_ = std::make_unique<engine::HttpClient>(scene_, http);
  }
  engine::HttpCall call{.url = options_.url, .headers = {"Accept: application/json"}};
  // The ETag is sent only to the address it came from. Otherwise a 304 could confirm a document
  // that another address had supplied.
  if (sameUrl && !cached->etag.empty()) call.headers.push_back("If-None-Match: " + cached->etag);
  // The callback holds this, which is why the destructor cancels the request and ends the client
  // first.
  request_ = http_->Send(std::move(call), [this, done = std::move(done)](engine::HttpResponse r) {
    OnAnswer(std::move(r), done);
  });
}

void HttpsConfigSource::OnAnswer(engine::HttpResponse response, Done done) {
  // Tested before ok because a 304 has no new document to parse: its answer is the cached one.
  if (response.status == 304) {
    const std::optional<Cached>& cached = Cache();
    if (!cached) {
      engine::Log::Error(kSourceTag + std::string("304 without a cached copy"));
      Finish(FetchResult::Failed, std::move(done));
      return;
    }
    // A copy, because cached refers to cache_, which StoreCache overwrites. The new time starts
    // the interval again, so the next Fetch within it needs no request.
    Cached refreshed = *cached;
    refreshed.fetchedAt = Now();
    StoreCache(refreshed);
    fetched_ = refreshed.values;
    Finish(FetchResult::NotModified, std::move(done));
    return;
  }
  if (!response.ok) {
    engine::Log::Warning(kSourceTag + std::string("fetch of ") + options_.url +
                         " failed: " + response.error);
    Finish(FetchResult::Failed, std::move(done));
    return;
  }
  const std::string body(response.body.begin(), response.body.end());
  std::string why;
  Json doc = Json::parse(body, nullptr, false);
  std::optional<std::map<std::string, std::string>> values;
  if (doc.is_discarded())
    why = "not valid JSON";
  else
    values = StringMap(doc, &why);
  if (values) why = CheckDocument(*values);
  if (!why.empty()) {
    // The body is written as it was received, apart from the cache file. Neither cache_ nor
    // fetched_ is touched, so the next Activate falls back to the last good document.
    std::string kept = "not kept";
    if (const auto file = rejectedFile(); !file.empty()) {
      std::string error;
      kept = engine::WriteFileAtomically(file, body, &error) ? "kept at " + file.string()
                                                             : "not kept (" + error + ")";
    }
    engine::Log::Error(kSourceTag + std::string("the document from ") + options_.url +
                       " is refused: " + why + "; " + kept +
                       "; the previous configuration stays in force");
    Finish(FetchResult::Rejected, std::move(done));
    return;
  }
  Cached fresh;
  fresh.url = options_.url;
  // Without this header the tag stays empty and the next request is made without If-None-Match.
  if (auto e = response.headers.find("etag"); e != response.headers.end()) fresh.etag = e->second;
  fresh.fetchedAt = Now();
  // Copied here and moved into fetched_ below, since the cache and the pending activation each
  // need the values.
  fresh.values = *values;
  StoreCache(fresh);
  fetched_ = std::move(values);
  Finish(FetchResult::Fetched, std::move(done));
}

void HttpsConfigSource::Finish(FetchResult result, Done done) {
  // Stored before done runs, so a completion can read lastFetch() or call Activate, which uses it
  // to name the origin.
  lastFetch_ = result;
  engine::Log::Info(kSourceTag + std::string("fetch: ") + ToString(result));
  // Success means that Activate has something intended to work with, not that new data came: a
  // fresh cache and a source without an address both count.
  const bool ok = result == FetchResult::Fetched || result == FetchResult::NotModified ||
                  result == FetchResult::Throttled || result == FetchResult::ShippedOnly;
  if (done) done(ok);
}

// Replaces the active values as a whole, so keys missing from the new document disappear and fall
// back to the defaults. When no source can be read, the earlier active values and origin stay as
// they were.
void HttpsConfigSource::Activate(Done done) {
  if (fetched_) {
    active_ = std::move(*fetched_);
    fetched_.reset();
    // NotModified and Throttled also fill fetched_, but with cached values, so they are told apart
    // by the last result.
    origin_ = (lastFetch_ == FetchResult::Fetched) ? Origin::Fetched : Origin::Cache;
  } else if (const bool useCache = !options_.url.empty() || refusedUrl_; useCache && Cache()) {
    // Reached when no fetched values wait, also on a second Activate without a Fetch between them;
    // the origin then becomes Cache even if the same values were first activated as Fetched. A
    // source set up without an address skips this step and reads the shipped document.
    active_ = Cache()->values;
    origin_ = Origin::Cache;
  } else if (engine::TextResult text = resources_.ReadText(kShippedPath)) {
    active_ = {{kKey, std::move(*text.text)}};
    origin_ = Origin::Shipped;
  } else {
    engine::Log::Error(kSourceTag + std::string("no configuration at all: the shipped one (") +
                       text.path + ") cannot be read: " + text.reason);
    if (done) done(false);
    return;
  }
  static constexpr const char* kOrigins[] = {"none", "the fetched document", "the cached document",
                                             "the shipped document"};
  // The enum value is the index, so the names above must keep the order of Origin.
  engine::Log::Info(kSourceTag + std::string("active: ") + kOrigins[int(origin_)]);
  if (done) done(true);
}

// An active value hides the default even when it is an empty string. Before the first successful
// Activate, only defaults can answer.
std::optional<std::string> HttpsConfigSource::GetString(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return std::nullopt;
}

}  // namespace services
