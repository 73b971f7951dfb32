#include "layout/layout_memo.h"

#include <cstring>

namespace narrowtab {
namespace {

constexpr uint64_t Mix = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * Mix;
  return h ^ (h >> 29);
}

}  // namespace

uint64_t LayoutMemo::hashOf(uint32_t context, const std::vector<CharClass>& classes) {
  static_assert(sizeof(CharClass) == 1);
  uint64_t h = mix(classes.size(), context);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(classes.data());
  size_t n = classes.size(), i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = mix(h, w);
  }
  if (i < n) {
    uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    h = mix(h, w);
  }
  return h;
}

const uint32_t* LayoutMemo::find(uint32_t context, const std::vector<CharClass>& classes) {
  if (slots_.empty() || classes.size() > MaxColumns) return nullptr;
  uint64_t h = hashOf(context, classes);
  const Slot& s = slots_[h % Slots];
  if (s.generation != generation_ || s.hash != h || s.context != context || s.classes != classes) return nullptr;
  return &s.value;
}

size_t LayoutMemo::remember(uint32_t context, const std::vector<CharClass>& classes, uint32_t value) {
  if (classes.size() > MaxColumns) return Slots;
  if (slots_.empty()) slots_.resize(Slots);
  uint64_t h = hashOf(context, classes);
  Slot& s = slots_[h % Slots];
  s.hash = h;
  s.generation = generation_;
  s.context = context;
  s.value = value;
  s.classes = classes;
  return h % Slots;
}

}  // namespace narrowtab
