// A private assets folder for tests that damage content: links to the shipped files, with the
// folders on the way to a changed file made real, so a test can replace, empty or remove any
// file without touching the shipped ones or copying them all.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "build_config.h"
#include "engine/resources.h"

namespace app_test {

class AssetsCopy {
 public:
  AssetsCopy() {
    const char* env = std::getenv("HEXAYA_ASSETS");
    shipped_ = env && *env ? env : HEXAYA_SOURCE_ASSETS;
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("hexaya-assets-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    LinkEntries(shipped_, root_);
  }
  ~AssetsCopy() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  AssetsCopy(const AssetsCopy&) = delete;
  AssetsCopy& operator=(const AssetsCopy&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Replaces the file at `rel` ("quran/001/001.txt" style, the name on disk) with `text`.
  void Write(const std::filesystem::path& rel, const std::string& text) {
    Remove(rel);
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // Puts an empty folder where the file `rel` was.
  void MakeFolder(const std::filesystem::path& rel) {
    Remove(rel);
    std::filesystem::create_directories(root_ / rel);
  }
  void Remove(const std::filesystem::path& rel) {
    MakeReal(rel.parent_path());
    std::filesystem::remove_all(root_ / rel);
  }

 private:
  static void LinkEntries(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& e : std::filesystem::directory_iterator(from))
      std::filesystem::create_symlink(e.path(), to / e.path().filename());
  }
  // Turns every linked folder on the way to `rel` into a real one of links.
  void MakeReal(const std::filesystem::path& rel) {
    std::filesystem::path dir = root_, source = shipped_;
    for (const auto& part : rel) {
      dir /= part;
      source /= part;
      if (std::filesystem::is_symlink(dir)) {
        std::filesystem::remove(dir);
        std::filesystem::create_directory(dir);
        LinkEntries(source, dir);
      }
    }
  }

  std::filesystem::path shipped_;
  std::filesystem::path root_;
};

// Makes the game's loaders read `folder` while it lives.
class DefaultAssets {
 public:
  explicit DefaultAssets(const std::filesystem::path& folder) {
    engine::Resources::SetDefaultFolder(folder.string());
  }
  ~DefaultAssets() { engine::Resources::SetDefaultFolder(""); }  // back to the usual search
};

}  // namespace app_test
