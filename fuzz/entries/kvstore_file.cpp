// The key-value store file: opened on the input, read, changed, saved, and opened again; what a
// save wrote must open as the same store.
#include <fstream>
#include <iterator>

#include "engine/kvstore.h"
#include "fuzz/entries/scratch_folder.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::kvstore_file {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Verdict Run(std::string_view input) {
  ClearScratchFolder();
  const std::filesystem::path file = ScratchFolder() / "prefs.json";
  std::ofstream(file, std::ios::binary).write(input.data(), std::streamsize(input.size()));

  Verdict verdict = Accepted();
  std::string saved;
  {
    engine::KeyValueStore store(file);
    if (!store.brokenFileKeptAt().empty()) verdict = Refused("the store file is unreadable");
    // What the game reads and writes at start.
    const std::string data = store.GetString("Data");
    store.GetInt("achievement");
    store.SetString("Data", data + "!");
    store.SetInt("achievement", store.GetInt("achievement") + 1);
    if (!store.Save()) return Refused("the store cannot be saved");
    saved = ReadFile(file);
  }
  engine::KeyValueStore again(file);
  Expect(again.brokenFileKeptAt().empty(), "a saved store opens again");
  Expect(again.GetString("Data").ends_with("!"), "a saved value opens again");
  again.SetInt("achievement", again.GetInt("achievement"));
  again.SetString("Data", again.GetString("Data"));
  Expect(again.Save() && ReadFile(file) == saved, "a store saved twice holds the same text");
  return verdict;
}

}  // namespace hexaya_fuzz::kvstore_file
