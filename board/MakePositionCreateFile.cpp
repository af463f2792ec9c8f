/*
 * Turns the finished boards of a level's generators into one text and writes it to disk.
 * CreateFileJson collects the text, checks the level name, writes, then tells the game manager. A
 * step that fails logs its reason and returns before the next, so an unfinished board or a bad
 * name leaves an existing file untouched.
 */
#include "board/MakePositionCreateFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "board/TesselCell.h"
#include "board/TesselContainerCreateLevelPosition.h"
#include "build_config.h"
#include "engine/log.h"

namespace board {
namespace {
constexpr const char* kCreateFileTag = "[MakePositionCreateFile] ";
}

void MakePositionCreateFile::Awake() {
#ifdef HEXAYA_SOURCE_ASSETS
  if (originPath.empty()) originPath = std::string(HEXAYA_SOURCE_ASSETS) + "/LevelPosition";
#endif
}

bool MakePositionCreateFile::IsPlainName(const std::string& name) {
  // The name becomes part of a path: a separator would lead into another folder, and a NUL would
  // end the path early in system calls.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string MakePositionCreateFile::LevelFileJson(
    const std::vector<TesselContainerCreateLevelPosition*>& generators) {
  std::vector<std::string> layers;
  for (const auto* g : generators) {
    // One unfinished generator empties the whole result. Skipping it would move the later layers
    // up one place in the file.
    if (!g || !g->LoadBoardSuccess) return {};
    layers.push_back(g->jsonData);
  }
  return WrapStrings(layers);
}

bool MakePositionCreateFile::CreateGameLevelJson(const std::string& jsonFile,
                                                 const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path file(path);
  // A bare file name has no parent, so nothing is created and ec stays clear. Folders that already
  // exist are no error either.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    if (error) *error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << jsonFile;
  // Closing flushes the buffer, so a late write error shows in the stream state tested next, as
  // does a failed open.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool MakePositionCreateFile::CreateFileJson() {
  if (!tesselContainerManager) {
    engine::Log::Error(std::string(kCreateFileTag) + "no board manager");
    return false;
  }
  std::string text = LevelFileJson(tesselContainerManager->GetTesselsMakeLevelPosition());
  if (text.empty()) {
    engine::Log::Error(std::string(kCreateFileTag) +
                       "a layer has not made its boards; nothing written");
    return false;
  }
  // Without a game manager the name is empty, which IsPlainName rejects.
  std::string name = gameManager ? gameManager->CurrentLevelResourceName() : std::string();
  if (!IsPlainName(name)) {
    engine::Log::Error(std::string(kCreateFileTag) + "level resource name \"" + name +
                       "\" is not a plain file name; nothing written");
    return false;
  }
  std::string path = originPath + "/" + name + "_Position.json";
  std::string error;
  if (!CreateGameLevelJson(text, path, &error)) {
    engine::Log::Error(std::string(kCreateFileTag) + error);
    return false;
  }
  engine::Log::Info(std::string(kCreateFileTag) + "wrote " + path);
  if (gameManager) gameManager->OnLevelPositionFileWritten();
  return true;
}

}  // namespace board
