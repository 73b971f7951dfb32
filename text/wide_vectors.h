#pragma once

namespace narrowtab {

// The processor takes thirty-two bytes a step (AVX2): a line is classified,
// and its end looked for, so.
inline bool hasWideVectors() {
#if defined(__GNUC__) && defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace narrowtab
