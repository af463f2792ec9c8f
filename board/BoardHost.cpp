/*
 * Supplies plain board pictures: a text-only entry for any non-empty letter, made on first request
 * and kept, and a flat colour for each selection state.
 */
#include "board/BoardHost.h"

namespace board {

const WordImageData* DefaultBoardPictures::GetWordsImage(const std::string& letter) const {
  if (letter.empty()) return nullptr;
  // Map nodes do not move, so pointers returned earlier stay valid as letters are added.
  auto [it, inserted] = known_.try_emplace(letter);
  if (inserted) it->second.word = letter;
  return &it->second;
}

BlockPicture DefaultBoardPictures::GetBlock(bool selected) const {
  BlockPicture b;
  b.color = selected ? engine::Color::Hex(0x1E7F74) : engine::Color::Hex(0xF4E9D0);
  return b;
}

DefaultBoardPictures& DefaultBoardPictures::Shared() {
  static DefaultBoardPictures pictures;
  return pictures;
}

}  // namespace board
