/*
 * Turns configuration text into InitialData and picks the language of localized texts.
 * ParseInitialData checks the text, parses it and hands the root object to ReadDocument, which
 * walks the known keys with small typed readers. Each reader leaves its target alone when a key is
 * absent or null and throws BadValue when the type is wrong. That exception is caught in
 * ParseInitialData, so callers get an error text with the path of the bad value and no half-read
 * data.
 */
#include "services/InitialData.h"

#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/json_number.h"
#include "engine/json_text.h"
#include "engine/scene.h"

namespace services {

namespace {

using Json = nlohmann::json;

// A value of the wrong type, named by its path in the document ("packagesGroups[1].group_id").
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    // Kept apart from whole numbers so that a message can tell 2.5 from 2.
    case Json::value_t::number_float:
      return "a fractional number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

[[noreturn]] void Fail(const std::string& path, const char* expected, const Json& got) {
  throw BadValue(path + ": expected " + expected + ", found " + Describe(got));
}

// The root has an empty path, so its members get no leading dot: "" and "coinPacks" give
// "coinPacks", while "packagesGroups[1]" and "group_id" give "packagesGroups[1].group_id".
std::string Child(const std::string& path, const char* key) {
  return path.empty() ? std::string(key) : path + "." + key;
}

// The member `key` of an object, or null when absent or null.
const Json* Member(const Json& obj, const char* key) {
  // Null counts as absent here, so the readers built on this function keep the default for both.
  // The returned pointer refers into the parsed document and is valid only while that lives.
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

void ReadString(const Json& obj, const char* key, const std::string& path,
                std::optional<std::string>& out) {
  const Json* v = Member(obj, key);
  if (!v) return;
  if (!v->is_string()) Fail(Child(path, key), "a string", *v);
  out = v->get<std::string>();
}

// Range faults get their own message, because the value may well be a whole number and "expected a
// whole number" would mislead.
int32_t ToInt32(const Json& v, const std::string& path) {
  int32_t out = 0;
  switch (engine::ReadJsonNumber(v, out)) {
    case engine::NumberFault::None:
      return out;
    case engine::NumberFault::OutOfRange:
      throw BadValue(path + ": number out of range");
    default:
      Fail(path, "a whole number", v);
  }
}

// Two overloads differ in what an absent key leaves behind: this one keeps the number already in
// out, the other keeps the optional as it was, so "not given" can be told from 0.
void ReadInt(const Json& obj, const char* key, const std::string& path, int32_t& out) {
  if (const Json* v = Member(obj, key)) out = ToInt32(*v, Child(path, key));
}

void ReadInt(const Json& obj, const char* key, const std::string& path,
             std::optional<int32_t>& out) {
  if (const Json* v = Member(obj, key)) out = ToInt32(*v, Child(path, key));
}

void ReadBool(const Json& obj, const char* key, const std::string& path, bool& out) {
  const Json* v = Member(obj, key);
  if (!v) return;
  if (!v->is_boolean()) Fail(Child(path, key), "true or false", *v);
  out = v->get<bool>();
}

// The object at `key`, or null when absent; throws when present but not an object.
const Json* ReadObject(const Json& obj, const char* key, const std::string& path) {
  const Json* v = Member(obj, key);
  if (v && !v->is_object()) Fail(Child(path, key), "an object", *v);
  return v;
}

// An empty list is returned as a list, not as null; the loops of the callers then simply do not
// run.
const Json* ReadArray(const Json& obj, const char* key, const std::string& path) {
  const Json* v = Member(obj, key);
  if (v && !v->is_array()) Fail(Child(path, key), "a list", *v);
  return v;
}

std::string Index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

void Read(const Json& j, const std::string& path, LocalizedString& out) {
  ReadString(j, "EN", path, out.EN);
  ReadString(j, "AR", path, out.AR);
}

void Read(const Json& j, const std::string& path, MotivationMessageData& out) {
  if (const Json* list = ReadArray(j, "showAfterLevels", path)) {
    std::string listPath = Child(path, "showAfterLevels");
    // Entries do not pass through Member, so a null in the list is handed to ToInt32 and not
    // skipped as an absent value.
    for (size_t i = 0; i < list->size(); ++i)
      out.showAfterLevels.push_back(ToInt32((*list)[i], Index(listPath, i)));
  }
  ReadInt(j, "snoozeDaysAfterPayment", path, out.snoozeDaysAfterPayment);
}

void Read(const Json& j, const std::string& path, PackagesGroup& out) {
  ReadString(j, "group_id", path, out.group_id);
  if (const Json* list = ReadArray(j, "packages", path)) {
    std::string listPath = Child(path, "packages");
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& item = (*list)[i];
      std::string itemPath = Index(listPath, i);
      // A bad entry refuses the whole document instead of being left out, and the message names
      // its zero-based position.
      if (!item.is_object()) Fail(itemPath, "an object", item);
      PackageData package;
      ReadString(item, "id", itemPath, package.id);
      // An entry without an id is still added, with the id unset, so users of the list must allow
      // for that.
      out.packages.push_back(std::move(package));
    }
  }
}

// Builds the result from default values and overwrites what the document gives; keys not named
// here are ignored. The first bad value ends the reading, so one error is reported at a time.
InitialData ReadDocument(const Json& doc) {
  InitialData data;
  const std::string root;
  // The spelling "motivatioMessage" is the key that is looked up. Changing it here alone would
  // make documents that use it lose these settings without an error, since an absent object is
  // accepted.
  if (const Json* values = ReadObject(doc, "initialValues", root))
    if (const Json* m = ReadObject(*values, "motivatioMessage", "initialValues"))
      Read(*m, "initialValues.motivatioMessage", data.initialValues.motivatioMessage);
  if (const Json* v = ReadObject(doc, "appVersion", root)) {
    ReadString(*v, "minVersion", "appVersion", data.appVersion.minVersion);
    ReadString(*v, "currentVersion", "appVersion", data.appVersion.currentVersion);
  }
  if (const Json* groups = ReadArray(doc, "packagesGroups", root)) {
    for (size_t i = 0; i < groups->size(); ++i) {
      const Json& g = (*groups)[i];
      std::string groupPath = Index("packagesGroups", i);
      if (!g.is_object()) Fail(groupPath, "an object", g);
      PackagesGroup group;
      Read(g, groupPath, group);
      data.packagesGroups.push_back(std::move(group));
    }
  }
  if (const Json* share = ReadObject(doc, "shareMessage", root)) {
    if (const Json* m = ReadObject(*share, "message", "shareMessage"))
      Read(*m, "shareMessage.message", data.shareMessage.message);
    if (const Json* s = ReadObject(*share, "subject", "shareMessage"))
      Read(*s, "shareMessage.subject", data.shareMessage.subject);
  }
  ReadString(doc, "textInTheStore", root, data.textInTheStore);
  ReadString(doc, "defaultGroupId", root, data.defaultGroupId);
  ReadInt(doc, "helpToolsDelay", root, data.helpToolsDelay);
  ReadBool(doc, "requireNetworkToPlay", root, data.requireNetworkToPlay);
  if (const Json* packs = ReadArray(doc, "coinPacks", root)) {
    for (size_t i = 0; i < packs->size(); ++i) {
      const Json& p = (*packs)[i];
      std::string packPath = Index("coinPacks", i);
      if (!p.is_object()) Fail(packPath, "an object", p);
      CoinPack pack;
      ReadString(p, "id", packPath, pack.id);
      // A pack without this key keeps the initial value of coins and is still added to the list.
      ReadInt(p, "coins", packPath, pack.coins);
      data.coinPacks.push_back(std::move(pack));
    }
  }
  ReadString(doc, "supportAddress", root, data.supportAddress);
  return data;
}

}  // namespace

// Accepts the name or the code, in upper or lower case: "Arabic", "ar", "ar-EG" and "AR_sa" match.
// "arm" does not, because its third character is neither '-' nor '_'.
bool IsArabicLanguage(std::string_view language) {
  auto lower = [](char c) {
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  std::string l;
  for (char c : language) l += lower(c);
  if (l == "arabic") return true;
  // The length test comes first; past this line there are two characters at least, and l[2] is
  // read only when there are more.
  if (l.size() < 2 || l.compare(0, 2, "ar") != 0) return false;
  return l.size() == 2 || l[2] == '-' || l[2] == '_';
}

std::string LocalizedString::Get(std::string_view language) const {
  const std::optional<std::string>& first = IsArabicLanguage(language) ? AR : EN;
  const std::optional<std::string>& other = IsArabicLanguage(language) ? EN : AR;
  // An empty text counts as missing: with AR "" and EN "Hello", an Arabic player gets "Hello".
  // When neither language has a text the result is an empty string.
  if (first && !first->empty()) return *first;
  return other.value_or(std::string());
}

std::string LocalizedString::Get(const engine::Scene& scene) const { return Get(scene.language); }

InitialDataResult ParseInitialData(std::string_view text) {
  InitialDataResult result;
  // Runs before the parser so that its description of the fault reaches the error text; a
  // discarded parse below can say only that the JSON is not valid.
  if (std::string fault = engine::JsonTextFault(text); !fault.empty()) {
    result.error = "not valid JSON: " + fault;
    return result;
  }
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    result.error = "not valid JSON";
    return result;
  }
  if (!doc.is_object()) {
    result.error = "expected a JSON object, found " + Describe(doc);
    return result;
  }
  try {
    // Assigned after ReadDocument has returned, so a throw halfway leaves result.data untouched
    // and fills in error instead.
    result.data = ReadDocument(doc);
  } catch (const BadValue& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace services
