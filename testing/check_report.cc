#include "testing/check_report.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layout/outside_lines.h"
#include "layout/pages.h"
#include "layout/paragraphs.h"
#include "layout/recognise_tables.h"
#include "streams/byte_stream.h"
#include "testing/string_streams.h"
#include "text/decoded_line.h"
#include "text/detect_encoding.h"
#include "text/line_reader.h"

namespace narrowtab {
namespace {

struct HeldLine {
  std::string body, end;
};

std::vector<HeldLine> holdLines(std::string_view text, std::string& tail) {
  testing::StringSource source{std::string(text)};
  LineReader reader(source);
  std::vector<HeldLine> lines;
  LineView v;
  while (reader.next(v)) {
    lines.push_back({std::string(reinterpret_cast<const char*>(v.body), v.bodySize),
                     std::string(reinterpret_cast<const char*>(v.end), v.endSize)});
  }
  testing::StringSink rest;
  reader.copyTail(rest);
  tail = rest.bytes();
  return lines;
}

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

Violation checkReport(std::string_view before, std::string_view after, Encoding encoding, uint32_t width,
                      uint8_t padding) {
  if (encoding == Encoding::Auto) {
    testing::StringSource source{std::string(before)};
    encoding = detectEncoding(source);
  }
  std::string tailBefore, tailAfter;
  std::vector<HeldLine> b = holdLines(before, tailBefore);
  std::vector<HeldLine> a = holdLines(after, tailAfter);
  if (b.size() != a.size()) return {1, 0, "the number of lines changed"};
  if (tailBefore != tailAfter) return {1, 0, "the tail from the Ctrl-Z changed"};
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i].end != a[i].end) return {1, i + 1, "a line end changed"};
  }
  // UTF-16 and binary files are no text of ours: they stay as they are.
  for (size_t i = 0; i < b.size(); ++i) {
    if (textKindOf(bytesOf(b[i].body), b[i].body.size(), i == 0) == TextKind::Text) continue;
    for (size_t k = 0; k < b.size(); ++k) {
      if (a[k].body != b[k].body) return {1, k + 1, "a line of a file that is no text changed"};
    }
    return {};
  }
  // The tables: their lines, and their extents before and after.
  struct TableSpan {
    size_t first = 0, last = 0;
    Extent before, after;
  };
  std::vector<TableSpan> tables;
  std::vector<LineRole> roles(b.size());
  // Runs of outside lines, and whether each holds a tab: such a run stays as
  // it is and follows no table.
  std::vector<size_t> runOf(b.size(), 0);
  std::vector<uint8_t> runHolds;  // or holds a box character in a plain line
  DecodedLine db, da;
  // The tables, as the text before shows them: the candidates that draw one.
  // Per table: it is the next page of the one before (PageJoiner); its
  // pages took in a candidate that draws no table, and stay as they are.
  std::vector<uint64_t> starts;
  std::vector<uint8_t> continues, spoilt;
  {
    ParagraphTracker candidates;
    TableRecogniser recogniser;
    PageJoiner pages;
    bool open = false;
    auto close = [&] {
      open = false;
      if (recogniser.isTable()) return;
      const bool joined = continues.back() != 0;
      starts.pop_back();
      continues.pop_back();
      spoilt.pop_back();
      pages.notATable();
      if (joined) spoilt.back() = 1;
    };
    for (size_t i = 0; i < b.size(); ++i) {
      db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
      LineRole role = candidates.next(db);
      if (open && (role != LineRole::Table || candidates.startsTable())) close();
      const LineView view{bytesOf(b[i].body), b[i].body.size(), nullptr, 0, i + 1};
      pages.addLine(view, db, candidates.startsTable());
      if (role != LineRole::Table) continue;
      if (candidates.startsTable()) {
        continues.push_back(pages.continues() && !starts.empty() ? 1 : 0);
        starts.push_back(i + 1);
        spoilt.push_back(0);
        recogniser.reset();
        open = true;
      }
      recogniser.addLine(db);
    }
    if (open) close();
  }
  std::vector<uint8_t> kept(b.size(), 0), follows(b.size(), 0);
  ParagraphTracker tracker;
  size_t nextStart = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
    roles[i] = tracker.next(db, i + 1, nextStart < starts.size() ? starts[nextStart] : ParagraphTracker::NoLine);
    kept[i] = tracker.kept();
    follows[i] = tracker.followsTable();
    if (tracker.startsTable()) {
      tables.push_back({i, i, {}, {}});
      ++nextStart;
    }
    if (roles[i] == LineRole::Table) tables.back().last = i;
    if (roles[i] != LineRole::Outside) continue;
    if (tracker.startsOutsideRun()) runHolds.push_back(0);
    runOf[i] = runHolds.size() - 1;
  }
  TableChecker checker(true, padding);
  std::vector<TableThrough> pages;
  for (size_t k = 0; k < tables.size(); ++k) {
    TableSpan& t = tables[k];
    checker.reset();
    uint32_t left = UINT32_MAX, right = 0;
    for (size_t i = t.first; i <= t.last; ++i) {
      db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
      da.decode(bytesOf(a[i].body), a[i].body.size(), encoding, i == 0);
      for (const Glyph& g : db.glyphs()) {
        if (g.cls != CharClass::Vertical) continue;
        left = std::min(left, g.column);
        right = std::max(right, g.column);
      }
      if (Violation v = checker.addLine({bytesOf(b[i].body), &db, bytesOf(a[i].body), &da, i + 1})) return v;
    }
    // A table's pages are narrowed as one: property 3 is theirs.
    pages.push_back(checker.through());
    if (k + 1 == tables.size() || !continues[k + 1]) {
      const size_t first = k + 1 - pages.size();
      bool asItIs = false;
      for (size_t j = first; j <= k; ++j) asItIs = asItIs || spoilt[j];
      if (!asItIs) {
        if (Violation v = finishPages(pages, tables[first].first + 1, width)) return v;
      }
      pages.clear();
    }
    t.before = {left, right + 1};
    t.after = checker.extentAfter();
  }
  // Runs that stay as they are: a line of theirs holds a tab, or is plain
  // and holds a box character.
  for (size_t i = 0, next = 0; i < b.size() && !tables.empty(); ++i) {
    while (next < tables.size() && tables[next].first <= i) ++next;
    if (roles[i] != LineRole::Outside || kept[i] || runHolds[runOf[i]]) continue;
    db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
    const TableSpan& ref = follows[i] && next > 0 ? tables[next - 1]
                           : next < tables.size() ? tables[next]
                                                  : tables.back();
    if (holdsItsRun(db, ref.before)) runHolds[runOf[i]] = 1;
  }
  LinePairChecker pair(padding);
  size_t next = 0;  // the first table that starts after line i
  for (size_t i = 0; i < b.size(); ++i) {
    while (next < tables.size() && tables[next].first <= i) ++next;
    if (roles[i] == LineRole::Table) continue;
    if (kept[i]) {
      if (a[i].body != b[i].body) return {1, i + 1, "a line of box characters that draws no table changed"};
      continue;
    }
    db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
    da.decode(bytesOf(a[i].body), a[i].body.size(), encoding, i == 0);
    LinePair p{bytesOf(b[i].body), &db, bytesOf(a[i].body), &da, i + 1};
    Violation v;
    if (tables.empty() || roles[i] == LineRole::Empty || runHolds[runOf[i]]) {
      // It follows no table: as it is.
      if (a[i].body != b[i].body) return {1, i + 1, "a line that follows no table changed"};
    } else {
      const TableSpan& ref = follows[i] && next > 0 ? tables[next - 1]
                             : next < tables.size() ? tables[next]
                                                    : tables.back();
      v = checkOutsideLine(pair, p, ref.before, ref.after);
    }
    if (v) return v;
  }
  return {};
}

}  // namespace narrowtab
