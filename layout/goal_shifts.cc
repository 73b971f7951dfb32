/*
 * Finds the largest shift each vertical can take, as shortest paths. Each limit between two shifts
 * is an edge, so a node's distance from the line's start is the most that all limits together
 * allow it.
 */
#include "layout/goal_shifts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace narrowtab {

std::vector<uint32_t> solveShifts(const std::vector<uint32_t>& verticals, const std::vector<BandRoom>& bands) {
  size_t n = verticals.size() + 1;  // node 0 is the line's start
  // A band's end must be LineStart or one of the verticals, since the search does not check for an
  // exact match.
  auto node = [&](int32_t column) -> size_t {
    if (column == LineStart) return 0;
    auto it = std::lower_bound(verticals.begin(), verticals.end(), static_cast<uint32_t>(column));
    return static_cast<size_t>(it - verticals.begin()) + 1;
  };
  // s(to) <= s(from) + weight
  std::vector<std::vector<std::pair<size_t, uint64_t>>> edges(n);
  if (n > 1) edges[0].push_back({1, 0});  // the leftmost vertical does not move
  // Verticals at 3 and 7 get weight 3: the right one may shift 3 more than the left, ending one
  // column after it. Columns must strictly ascend, or the unsigned weight wraps.
  for (size_t i = 1; i + 1 < n; ++i) {
    edges[i + 1].push_back({i, 0});                                              // never decreasing
    edges[i].push_back({i + 1, uint64_t{verticals[i] - verticals[i - 1]} - 1});  // never meeting
  }
  for (const BandRoom& b : bands) edges[node(b.span.a)].push_back({node(b.span.b), b.room});
  constexpr uint64_t Far = std::numeric_limits<uint64_t>::max();
  std::vector<uint64_t> dist(n, Far);
  using Item = std::pair<uint64_t, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  dist[0] = 0;
  queue.push({0, 0});
  while (!queue.empty()) {
    auto [d, u] = queue.top();
    queue.pop();
    // Skips an entry outdated by a shorter path found after it was queued.
    if (d != dist[u]) continue;
    for (auto [v, w] : edges[u]) {
      if (d + w < dist[v]) {
        dist[v] = d + w;
        queue.push({dist[v], v});
      }
    }
  }
  std::vector<uint32_t> s(verticals.size());
  for (size_t i = 1; i < n; ++i) s[i - 1] = static_cast<uint32_t>(std::min<uint64_t>(dist[i], verticals[i - 1]));
  return s;
}

}  // namespace narrowtab
