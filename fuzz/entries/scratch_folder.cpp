#include "fuzz/entries/scratch_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "fuzz/entries/shared.h"

namespace hexaya_fuzz {

const std::filesystem::path& ScratchFolder() {
  // Never destroyed: the exit handler below still needs it after static destructors ran.
  static const std::filesystem::path* folder = [] {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    std::string dir = (base / "hexaya-fuzz-XXXXXX").string();
    Expect(mkdtemp(dir.data()) != nullptr, "a private scratch folder");
    // Memory is not given back by itself: the folder goes when the run ends.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return new std::filesystem::path(dir);
  }();
  return *folder;
}

void ClearScratchFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace hexaya_fuzz
