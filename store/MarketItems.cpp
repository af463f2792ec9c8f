/*
 * Turns the market's item configuration and its picture files into records and textures, logging
 * what fails and carrying on. LoadMarketItemData reads the text and hands it with its path to
 * ParseMarketItemData, which uses the path only in log lines. LoadOfferIcons works from a fixed
 * list and shares just the picture loader and the log tag.
 */
#include <nlohmann/json.hpp>

#include "engine/bitmap_png.h"
#include "engine/log.h"
#include "store/MarketScreenObj.h"

namespace store {

namespace {
constexpr const char* kItemsTag = "[MarketItemData] ";
}  // namespace

std::vector<MarketItemData> ParseMarketItemData(std::string_view json,
                                                const engine::Resources& resources,
                                                const std::string& source) {
  std::vector<MarketItemData> out;
  using Json = nlohmann::json;
  // With exceptions off, a syntax error gives a discarded value, which the test below catches.
  const Json doc = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  // The iterator is dereferenced only after the checks below have shown that doc is an object with
  // this key.
  auto items = doc.is_object() ? doc.find("items") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || items == doc.end() || !items->is_array()) {
    engine::Log::Error(std::string(kItemsTag) + source +
                       ": no \"items\" list; the cards stay bare");
    return out;
  }
  for (size_t i = 0; i < items->size(); ++i) {
    const Json& item = (*items)[i];
    const std::string where = source + ": items[" + std::to_string(i) + "]";
    // A missing key and a value of another type both read as empty, so a group_id of 7 is skipped
    // like an absent one.
    auto text = [&](const char* key) {
      auto it = item.find(key);
      return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!item.is_object() || text("group_id").empty()) {
      engine::Log::Error(std::string(kItemsTag) + where + " has no group_id; skipped");
      continue;
    }
    MarketItemData data;
    data.group_id = text("group_id");
    data.title = text("title");
    data.description = text("description");
    if (const std::string sprite = text("sprite"); !sprite.empty()) {
      std::string error;
      data.sprite = engine::LoadPicture(resources, sprite, &error);
      if (!data.sprite) engine::Log::Error(std::string(kItemsTag) + where + ": " + error);
    }
    out.push_back(std::move(data));
  }
  return out;
}

std::vector<MarketItemData> LoadMarketItemData(const engine::Resources& resources) {
  engine::TextResult text = resources.ReadText("config/market_items");
  if (!text) {
    engine::Log::Error(std::string(kItemsTag) + "cannot read " + text.path + ": " + text.reason);
    return {};
  }
  return ParseMarketItemData(*text.text, resources, text.path);
}

std::vector<engine::TexturePtr> LoadOfferIcons(const engine::Resources& resources) {
  // A failed picture leaves no null behind: if the second fails, index 1 holds the third.
  std::vector<engine::TexturePtr> icons;
  for (const char* path : {"store/coins_1.png", "store/coins_2.png", "store/coins_3.png"}) {
    std::string error;
    if (engine::TexturePtr t = engine::LoadPicture(resources, path, &error))
      icons.push_back(std::move(t));
    else
      engine::Log::Error(std::string(kItemsTag) + error);
  }
  return icons;
}

}  // namespace store
