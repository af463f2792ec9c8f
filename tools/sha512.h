// SHA-512 (FIPS 180-4) and base64, to check a downloaded package against its pinned integrity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tools {

class Sha512 {
 public:
  Sha512();
  void Update(const void* data, std::size_t size);
  std::array<uint8_t, 64> Finish();

  static std::array<uint8_t, 64> Of(std::string_view data);

 private:
  void Block(const uint8_t* block);

  std::array<uint64_t, 8> state_;
  std::array<uint8_t, 128> buffer_{};
  std::size_t buffered_ = 0;
  uint64_t totalBytes_ = 0;
};

std::string Base64(const uint8_t* data, std::size_t size);
std::string HexOf(const uint8_t* data, std::size_t size);

}  // namespace tools
