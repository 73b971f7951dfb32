#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace narrowtab {

// What a character is to the layout.
enum class CharClass : uint8_t {
  Blank,       // a space: filler
  Horizontal,  // a box character without an up or down arm (─ ═ ╌ ╴): filler
  Vertical,    // a box character with an up or down arm (│ ┬ ┼ ╬ ╡ ║): a divider
  BoxOther,    // a diagonal box character (╱ ╲ ╳)
  Text,        // anything printed that is not a box character, a tab or a space
  Tab,         // its columns are not known
  Control,     // takes no column: controls, combining marks, zero-width characters
};

// Makes the elements a vector grows by without setting them: a row that is
// written whole as it grows need not be filled first.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
};

// The classes of a line's columns, one a column.
using ClassRow = std::vector<CharClass, UnfilledAllocator<CharClass>>;

// Box characters are U+2500 to U+257F.
bool isBoxChar(char32_t cp);

// The arms of a box character, as the bits below; 0 for a diagonal and for
// any other code point.
constexpr uint8_t BoxArmUp = 1;
constexpr uint8_t BoxArmDown = 2;
constexpr uint8_t BoxArmLeft = 4;
constexpr uint8_t BoxArmRight = 8;
uint8_t boxArms(char32_t cp);

// The class of a code point.
CharClass classify(char32_t cp);

// Display columns of a code point, from utf8proc: a wide (East Asian)
// character 2, a combining mark or a control 0. A tab counts 1.
int displayWidth(char32_t cp);

}  // namespace narrowtab
