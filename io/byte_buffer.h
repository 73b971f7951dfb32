#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace narrowtab {

// An allocator whose vectors leave the elements they grow by unset, as a
// plain array would: room for bytes that are always written before they are
// read costs nothing till it is used. A run over many short reports makes
// and frees such room many times for each.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <typename U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Bytes read into or gathered for writing: what lies past the bytes put
// there is unset, never read.
using ByteBuffer = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

}  // namespace narrowtab
