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
      {"ranges_settings", &hexaya_fuzz::ranges_settings::Run},
      {"booster_settings", &hexaya_fuzz::booster_settings::Run},
      {"position_template", &hexaya_fuzz::position_template::Run},
      {"board_grid", &hexaya_fuzz::board_grid::Run},
      {"quran_index", &hexaya_fuzz::quran_index::Run},
      {"aya_text", &hexaya_fuzz::aya_text::Run},
      {"letters_table", &hexaya_fuzz::letters_table::Run},
      {"http_answer", &hexaya_fuzz::http_answer::Run},
      {"recitation_clip", &hexaya_fuzz::recitation_clip::Run},
      {"automation_request", &hexaya_fuzz::automation_request::Run},
      {"achievements_list", &hexaya_fuzz::achievements_list::Run},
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
      {"ranges_settings", "config/ranges.json"},
      {"booster_settings", "config/boosters.json"},
      {"position_template", "LevelPositionTemplates/10/1.json"},
      {"position_template", "LevelPositionTemplates/25/50.json"},
      {"board_grid", "board/grid.json"},
      {"quran_index", "quran/quran_index"},
      {"letters_table", "quran/ayat_letters_count"},
      {"aya_text", "quran/002/255"},
      {"aya_text", "quran/002/282"},
      {"recitation_clip", "sounds/hint_used.ogg"},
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

// The kinds of hostile input every reader meets: nesting far deeper than any document of the
// game, numbers no field can hold, bytes that are not UTF-8, and NUL bytes (inside a string, and
// after a whole document, where the JSON parser would stop reading). Each is refused, or taken
// with what was left out named; never taken silently, never a crash.
TEST_F(FuzzInputs, HostileInputsGetAClearError) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string nul(1, '\0');
  const std::vector<std::string> values = {
      deep,       "1e300",        "-1e300",           "123456789012345678901234567890",
      "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"a" + nul + "b\"",
  };
  // Each document with @ where a value the reader uses goes.
  const struct {
    const char* target;
    std::string document;
  } documents[] = {
      {"saved_record", R"({"gold": @})"},           {"saved_state", R"({"gold": @})"},
      {"initial_data", R"({"helpToolsDelay": @})"}, {"remote_answer", R"({"helpToolsDelay": @})"},
      {"links_settings", R"({"store": @})"},        {"automation_request", "{\"cmd\": @}\n"},
  };
  for (const auto& d : documents) {
    for (const std::string& value : values) {
      std::string input = d.document;
      input.replace(input.find('@'), 1, value);
      SCOPED_TRACE(std::string(d.target) + " on " + input.substr(0, 60));
      const Verdict v = Run(d.target, input, input.substr(0, 60));
      EXPECT_FALSE(v.error.empty()) << (v.accepted ? "taken silently" : "refused without a word");
    }
  }
  // A whole document, a NUL and more.
  for (const char* target : {"initial_data", "remote_answer", "links_settings"}) {
    SCOPED_TRACE(target);
    const Verdict v =
        Run(target, R"({"helpToolsDelay": 3, "store": "https://h.example/"})" + nul + "{\"x\":",
            "a NUL after a document");
    EXPECT_FALSE(v.error.empty());
  }
  const Verdict request = Run("automation_request", "{\"cmd\":\"tree\"}" + nul + "x\n", "NUL");
  EXPECT_FALSE(request.accepted);
  // Deep nesting under a key no reader knows, before one it does: an ordered object copies the
  // deep value when it grows, one stack frame per level.
  const std::string hidden = "{\"x\": " + std::string(30000, '[') + std::string(30000, ']') + ", ";
  for (const auto& [target, rest] : std::vector<std::pair<const char*, std::string>>{
           {"initial_data", "\"helpToolsDelay\": 3}"},
           {"remote_answer", "\"helpToolsDelay\": 3}"},
           {"links_settings", "\"store\": \"https://h.example/\"}"},
           {"automation_request", "\"cmd\": \"tree\"}\n"},
       }) {
    SCOPED_TRACE(target);
    const Verdict v = Run(target, hidden + rest, "deep nesting under an unknown key");
    EXPECT_FALSE(v.error.empty());
  }

  // An aya text that is not UTF-8 or holds a NUL: the level still sets up from the letters it has.
  // An HTTP answer: numbers past any limit, a NUL in a header.
  const struct {
    const char* target;
    std::string input;
  } answers[] = {
      {"http_answer", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc"},
      {"http_answer", "HTTP/1.1 99999999999999999999 OK\r\nContent-Length: 3\r\n\r\nabc"},
      {"http_answer", "HTTP/1.1 200 OK\r\nContent-Length: 3" + nul + "\r\n\r\nabc"},
      {"http_answer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n"},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.input.substr(0, 60));
    const Verdict v = Run(a.target, a.input, a.input.substr(0, 60));
    EXPECT_FALSE(v.accepted);
    EXPECT_FALSE(v.error.empty());
  }
}

// The clip fuzzer's mutator seals every page it touched; on a real clip, whose checksums are
// right, sealing changes nothing, and a changed page gets its checksum back.
TEST_F(FuzzInputs, SealingOggPagesKeepsRightChecksumsAndMendsWrongOnes) {
  const std::string clip = ReadFile(Assets() / "sounds/hint_used.ogg");
  ASSERT_GT(clip.size(), 100u);
  std::vector<uint8_t> bytes(clip.begin(), clip.end());
  hexaya_fuzz::recitation_clip::SealOggPages(bytes.data(), bytes.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), clip);
  bytes[23] ^= 0xff;  // the first page's checksum
  hexaya_fuzz::recitation_clip::SealOggPages(bytes.data(), bytes.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), clip);
}
