// The key-value store file: opened on the input, read, changed, saved, and opened again; what a
// save wrote must open as the same store. The input file is on the memory scratch folder (the
// store reads its file itself); saves go to MemoryFileOps.
#include <fstream>

#include "engine/kvstore.h"
#include "fuzz/entries/memory_file_ops.h"
#include "fuzz/entries/scratch_folder.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::kvstore_file {
namespace {

void WriteFile(const std::filesystem::path& file, std::string_view content) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(content.data(), std::streamsize(content.size()));
}

}  // namespace

Verdict Run(std::string_view input) {
  ClearScratchFolder();
  const std::filesystem::path file = ScratchFolder() / "prefs.json";
  WriteFile(file, input);

  MemoryFileOps ops;
  Verdict verdict = Accepted();
  std::string saved;
  {
    engine::KeyValueStore store(file, &ops);
    if (store.loadFailed()) verdict = Refused("the store file is unreadable");
    // What the game reads and writes at start.
    const std::string data = store.GetString("Data");
    store.GetInt("achievement");
    store.Keys();
    store.SetString("Data", data + "!");
    store.SetInt("achievement", store.GetInt("achievement") + 1);
    if (!store.Save()) return Refused("the store cannot be saved");
    saved = ops.files[file.string()];
  }
  WriteFile(file, saved);
  engine::KeyValueStore again(file, &ops);
  Expect(!again.loadFailed(), "a saved store opens again");
  Expect(again.GetString("Data").ends_with("!"), "a saved value opens again");
  again.SetInt("achievement", again.GetInt("achievement"));
  again.SetString("Data", again.GetString("Data"));
  Expect(again.Save() && ops.files[file.string()] == saved,
         "a store saved twice holds the same text");
  return verdict;
}

}  // namespace hexaya_fuzz::kvstore_file
