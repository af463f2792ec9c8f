// The shared random generator; seedable so that a run can be reproduced.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = std::random_device{}()) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Uniform in [a, b); a when b <= a.
  int Range(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(gen_);
  }
  // Uniform in [a, b].
  float RangeF(float a, float b) { return std::uniform_real_distribution<float>(a, b)(gen_); }
  float Value() { return RangeF(0.0f, 1.0f); }
  std::mt19937_64& generator() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
