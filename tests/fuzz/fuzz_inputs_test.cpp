// The fuzz targets' inputs replayed through the same entry functions the fuzzers call, in the
// plain and the sanitizer builds: every input a fuzzer once crashed on (fuzz/regressions), every
// seed (fuzz/corpus), the shipped files each target reads, and the kinds of hostile input every
// reader must refuse with a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fuzz/entries/entries.h"

namespace fs = std::filesystem;
using hexaya_fuzz::Verdict;

namespace {

using Entry = Verdict (*)(std::string_view);

const std::map<std::string, Entry>& Targets() {
  static const std::map<std::string, Entry> targets = {
      {"saved_record", &hexaya_fuzz::saved_record::Run},
      {"saved_state", &hexaya_fuzz::saved_state::Run},
      {"kvstore_file", &hexaya_fuzz::kvstore_file::Run},
      {"initial_data", &hexaya_fuzz::initial_data::Run},
      {"remote_answer", &hexaya_fuzz::remote_answer::Run},
      {"sound_settings", &hexaya_fuzz::sound_settings::Run},
      {"links_settings", &hexaya_fuzz::links_settings::Run},
      {"position_template", &hexaya_fuzz::position_template::Run},
      {"board_grid", &hexaya_fuzz::board_grid::Run},
      {"quran_index", &hexaya_fuzz::quran_index::Run},
      {"aya_text", &hexaya_fuzz::aya_text::Run},
      {"letters_table", &hexaya_fuzz::letters_table::Run},
      {"http_answer", &hexaya_fuzz::http_answer::Run},
      {"automation_request", &hexaya_fuzz::automation_request::Run},
  };
  return targets;
}

struct BrokenPromise : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::set<std::string> FoldersIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_directory()) names.insert(entry.path().filename().string());
  return names;
}

class FuzzInputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hexaya_fuzz::Prepare();
    hexaya_fuzz::SetFindingHandler([](const std::string& what) { throw BrokenPromise(what); });
  }
  static void TearDownTestSuite() {
    hexaya_fuzz::SetFindingHandler(nullptr);
    engine::Log::SetConsoleQuiet(false);
  }

  // Runs one input; a broken promise fails the test with the input named.
  static Verdict Run(const std::string& target, std::string_view input, const std::string& what) {
    try {
      return Targets().at(target)(input);
    } catch (const BrokenPromise& e) {
      ADD_FAILURE() << target << " on " << what << ": broken promise: " << e.what();
    }
    return {};
  }

  static fs::path FuzzDir() { return HEXAYA_FUZZ_DIR; }
  static fs::path Assets() { return HEXAYA_SOURCE_ASSETS_DIR; }
};

}  // namespace

TEST_F(FuzzInputs, EveryTargetHasItsSeedsItsRegressionsAndAFuzzer) {
  std::set<std::string> names;
  for (const auto& [name, entry] : Targets()) names.insert(name);
  std::set<std::string> built;
  std::istringstream list(HEXAYA_FUZZ_TARGET_LIST);
  for (std::string name; std::getline(list, name, ',');) built.insert(name);
  EXPECT_EQ(built, names) << "fuzz/CMakeLists.txt and this test list different targets";
  EXPECT_EQ(FoldersIn(FuzzDir() / "corpus"), names);
  EXPECT_EQ(FoldersIn(FuzzDir() / "regressions"), names);
  for (const std::string& name : names)
    EXPECT_FALSE(FilesIn(FuzzDir() / "corpus" / name).empty()) << name << " has no seed";
}

// Every input that once crashed a fuzzer or broke a promise, kept when its fault was fixed.
TEST_F(FuzzInputs, KeptCrashesRunClean) {
  for (const auto& [name, entry] : Targets())
    for (const fs::path& file : FilesIn(FuzzDir() / "regressions" / name))
      Run(name, ReadFile(file), file.filename().string());
}

TEST_F(FuzzInputs, SeedsRunClean) {
  for (const auto& [name, entry] : Targets())
    for (const fs::path& file : FilesIn(FuzzDir() / "corpus" / name))
      Run(name, ReadFile(file), file.filename().string());
}

// The shipped files are read whole by their targets: a target that refused them would fuzz
// nothing but its first error.
TEST_F(FuzzInputs, ShippedFilesAreAcceptedWhole) {
  const struct {
    const char* target;
    const char* file;
  } cases[] = {
      {"saved_record", "config/first_play.json"},
      {"saved_state", "config/first_play.json"},
      {"initial_data", "config/initial_parameters.json"},
      {"remote_answer", "config/initial_parameters.json"},
      {"sound_settings", "config/sound.json"},
      {"links_settings", "config/links.json"},
      {"position_template", "LevelPositionTemplates/10/1.json"},
      {"position_template", "LevelPositionTemplates/25/50.json"},
      {"board_grid", "board/grid.json"},
      {"quran_index", "quran/quran_index"},
      {"letters_table", "quran/ayat_letters_count"},
      {"aya_text", "quran/002/255"},
      {"aya_text", "quran/002/282"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " on " + c.file);
    const std::string text = ReadFile(Assets() / c.file);
    ASSERT_FALSE(text.empty());
    const Verdict v = Run(c.target, text, c.file);
    EXPECT_TRUE(v.accepted) << v.error;
    if (std::string(c.target) != "links_settings") {
      EXPECT_EQ(v.error, "");
    }
  }
}
