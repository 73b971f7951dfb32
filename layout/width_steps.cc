#include "layout/width_steps.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace narrowtab {

// Rooms only ever shrink, so a pair's standing only ever falls: the pair on
// top of a heap of standings taken earlier, once its standing is brought up
// to date and found unchanged, is the best of all. Each step so costs the
// pairs it brings up to date, not a look at every pair.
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
  std::vector<int64_t> left, width;  // by cell: its room left, its width now
  for (const BandRoom& b : bands) {
    size_t from = node(b.span.a), to = std::min(node(b.span.b), pairs);
    if (to <= from) continue;
    for (size_t i = from; i < to; ++i) spanning[i].push_back(left.size());
    left.push_back(b.room);
    width.push_back(int64_t{b.span.b} - b.span.a - 1);
  }
  std::vector<int64_t> gap(pairs);  // columns the pair can still close before its verticals meet
  for (size_t i = 0; i < pairs; ++i) gap[i] = int64_t{verticals[i + 1]} - verticals[i] - 1;
  // A pair's standing: the least room among the cells spanning it (a pair
  // that no cell spans has only the distance of its verticals), counted up
  // to EnoughRoom, so that a cell gives its last columns only where no cell
  // has three; then the width of the narrowest of those cells, so that cells
  // of one width narrow in turn and stay of one width; then the least room,
  // their total room, and the leftmost.
  constexpr int64_t EnoughRoom = 3;
  using Standing = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t>;
  auto standing = [&](size_t i) -> Standing {
    int64_t least = gap[i], total = 0, narrowest = INT64_MAX;
    for (size_t b : spanning[i]) {
      least = std::min(least, left[b]);
      total += left[b];
      narrowest = std::min(narrowest, width[b]);
    }
    return {std::min(least, EnoughRoom), narrowest, least, total, -static_cast<int64_t>(i)};
  };
  std::priority_queue<Standing> heap;
  for (size_t i = 0; i < pairs; ++i) {
    Standing s = standing(i);
    if (std::get<0>(s) > 0) heap.push(s);
  }
  while (!heap.empty()) {
    Standing top = heap.top();
    heap.pop();
    auto i = static_cast<size_t>(-std::get<4>(top));
    Standing now = standing(i);
    if (std::get<0>(now) <= 0) continue;
    if (now != top) {
      heap.push(now);
      continue;
    }
    steps.push_back(static_cast<uint32_t>(i));
    --gap[i];
    for (size_t b : spanning[i]) {
      --left[b];
      --width[b];
    }
    Standing after = standing(i);
    if (std::get<0>(after) > 0) heap.push(after);
  }
  return steps;
}

std::vector<uint32_t> shiftsAfter(const std::vector<uint32_t>& steps, size_t k, size_t verticals) {
  std::vector<uint32_t> s(verticals, 0);
  for (size_t j = 0; j < k && j < steps.size(); ++j) {
    if (steps[j] + size_t{1} < verticals) ++s[steps[j] + size_t{1}];
  }
  for (size_t v = 1; v < verticals; ++v) s[v] += s[v - 1];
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
  // The most columns left, then the leftmost gap.
  std::priority_queue<std::pair<size_t, int64_t>> heap;
  for (size_t i = 0; i < gaps.size(); ++i) {
    high[i] = gaps[i].size();
    heap.push({high[i], -static_cast<int64_t>(i)});
  }
  std::vector<uint32_t> steps;
  steps.reserve(removed.size());
  while (!heap.empty()) {
    auto best = static_cast<size_t>(-heap.top().second);
    heap.pop();
    steps.push_back(fromRight[best] ? gaps[best][--high[best]] : gaps[best][low[best]++]);
    fromRight[best] ^= 1;
    if (high[best] > low[best]) heap.push({high[best] - low[best], -static_cast<int64_t>(best)});
  }
  return steps;
}

}  // namespace narrowtab
