#include "layout/width_steps.h"

#include <algorithm>

namespace narrowtab {

std::vector<uint32_t> goalSteps(const std::vector<uint32_t>& verticals, const std::vector<BandRoom>& bands) {
  std::vector<uint32_t> steps;
  if (verticals.size() < 2) return steps;
  size_t pairs = verticals.size() - 1;
  auto node = [&](int32_t column) -> size_t {
    if (column == LineStart) return 0;  // the leftmost vertical does not move
    auto it = std::lower_bound(verticals.begin(), verticals.end(), static_cast<uint32_t>(column));
    return static_cast<size_t>(it - verticals.begin());
  };
  // The cells spanning each pair, and the room each has left.
  std::vector<std::vector<size_t>> spanning(pairs);
  std::vector<int64_t> left;
  for (const BandRoom& b : bands) {
    size_t from = node(b.span.a), to = node(b.span.b);
    if (to <= from) continue;
    for (size_t i = from; i < to && i < pairs; ++i) spanning[i].push_back(left.size());
    left.push_back(b.room);
  }
  std::vector<int64_t> gap(pairs);  // columns the pair can still close before its verticals meet
  for (size_t i = 0; i < pairs; ++i) gap[i] = int64_t{verticals[i + 1]} - verticals[i] - 1;
  for (;;) {
    size_t best = pairs;
    int64_t bestLeast = 0, bestTotal = 0;
    for (size_t i = 0; i < pairs; ++i) {
      if (gap[i] <= 0) continue;
      int64_t least = gap[i], total = 0;
      for (size_t b : spanning[i]) {
        least = std::min(least, left[b]);
        total += left[b];
      }
      // A pair that no cell spans has only the distance of its verticals as room.
      if (least <= 0) continue;
      if (best == pairs || least > bestLeast || (least == bestLeast && total > bestTotal)) {
        best = i;
        bestLeast = least;
        bestTotal = total;
      }
    }
    if (best == pairs) break;
    steps.push_back(static_cast<uint32_t>(best));
    --gap[best];
    for (size_t b : spanning[best]) --left[b];
  }
  return steps;
}

std::vector<uint32_t> shiftsAfter(const std::vector<uint32_t>& steps, size_t k, size_t verticals) {
  std::vector<uint32_t> s(verticals, 0);
  for (size_t j = 0; j < k && j < steps.size(); ++j) {
    for (size_t v = steps[j] + size_t{1}; v < verticals; ++v) ++s[v];
  }
  return s;
}

std::vector<uint32_t> floorSteps(const std::vector<uint32_t>& removed, const std::vector<uint32_t>& verticals) {
  // The gaps, each an ascending run of removed columns.
  std::vector<std::vector<uint32_t>> gaps;
  size_t at = 0;
  for (size_t i = 0; i <= verticals.size(); ++i) {
    uint32_t end = i < verticals.size() ? verticals[i] : UINT32_MAX;
    std::vector<uint32_t> g;
    while (at < removed.size() && removed[at] < end) g.push_back(removed[at++]);
    if (!g.empty()) gaps.push_back(std::move(g));
  }
  std::vector<size_t> low(gaps.size(), 0), high(gaps.size());
  std::vector<uint8_t> fromRight(gaps.size(), 1);
  for (size_t i = 0; i < gaps.size(); ++i) high[i] = gaps[i].size();
  std::vector<uint32_t> steps;
  steps.reserve(removed.size());
  while (steps.size() < removed.size()) {
    size_t best = 0;
    for (size_t i = 1; i < gaps.size(); ++i) {
      if (high[i] - low[i] > high[best] - low[best]) best = i;
    }
    steps.push_back(fromRight[best] ? gaps[best][--high[best]] : gaps[best][low[best]++]);
    fromRight[best] ^= 1;
  }
  return steps;
}

}  // namespace narrowtab
