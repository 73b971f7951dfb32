#include "layout/analyze_report.h"

#include "layout/pages.h"
#include "layout/paragraphs.h"
#include "layout/recognise_tables.h"
#include "layout/repeat_analysis.h"
#include "text/decoded_line.h"
#include "text/line_reader.h"

namespace narrowtab {

Analysis analyzeReport(ByteSource& report, Encoding encoding, bool keepMakings, const KnownTables* known,
                       uint8_t padding) {
  Analysis a;
  LineReader reader(report);
  ParagraphTracker tracker;
  PageJoiner pages;
  DecodedLine line;
  RepeatAwareAnalyzer analyzer(padding);
  TableRecogniser recogniser;
  bool inTable = false;
  TableSummary open;      // the page being read, while inTable
  size_t groupStart = 0;  // the first table of the pages being analysed
  bool spoilt = false;    // a page of theirs draws no table
  LineView v;
  auto finishGroup = [&] {
    if (groupStart == a.tables.size()) return;
    TableOptions o;
    analyzer.finish(o);
    o.padding = padding;
    if (spoilt) {
      o.floor = nullptr;
      o.goalChanges = false;
      o.spoilt = true;
    }
    if (!keepMakings) {
      o.makings = nullptr;
    }
    a.firstPages.push_back(groupStart);
    for (size_t i = groupStart; i < a.tables.size(); ++i) {
      TableSummary t = a.tables[i];
      t.widthBefore = o.widthBefore;
      a.tables.set(i, t);
    }
    a.options.push_back(std::move(o));
    groupStart = a.tables.size();
    spoilt = false;
  };
  auto close = [&] {
    inTable = false;
    if (!known && !recogniser.isTable()) {  // kept as it is, as the walk keeps it
      pages.notATable();
      if (groupStart < a.tables.size()) spoilt = true;  // its lines are in the pages' analysis
    } else {
      a.tables.push_back(open);
    }
  };
  while (reader.next(v)) {
    line.decode(v.body, v.bodySize, encoding, v.number == 1);
    // A line of one-column glyphs without a prefix holds no control byte,
    // so no zero byte: only the others are looked through for one.
    const bool plain = line.singleColumns() && line.prefixSize() == 0 && v.number != 1;
    if (TextKind k = plain ? TextKind::Text : textKindOf(v.body, v.bodySize, v.number == 1); k != TextKind::Text) {
      Analysis none;
      none.kind = k;
      return none;
    }
    if (line.oversized() && a.longLine == 0) a.longLine = v.number;
    const size_t next = a.tables.size() + (inTable ? 1 : 0);
    uint64_t tableAt = !known                            ? ParagraphTracker::AnyLine
                       : next < known->firstLines.size() ? known->firstLines[next]
                                                         : ParagraphTracker::NoLine;
    LineRole role = tracker.next(line, v.number, tableAt);
    if (inTable && (role != LineRole::Table || tracker.startsTable())) close();
    if (!known) pages.addLine(v, line, tracker.startsTable());
    if (role != LineRole::Table) continue;
    if (tracker.startsTable()) {
      const bool continues = known ? known->continues[next] != 0 : pages.continues() && groupStart < next;
      if (continues) {
        analyzer.continueWith();
      } else {
        finishGroup();
        analyzer.reset();
      }
      open = {v.number, 0, 0, 0, 0};
      recogniser.reset();
      inTable = true;
    }
    if (open.lineCount < UINT32_MAX) ++open.lineCount;
    if (line.hasTab() && open.tabAt == 0) open.tabAt = open.lineCount;
    if (!known) recogniser.addLine(line);
    analyzer.addLine(line);
  }
  if (inTable) close();
  finishGroup();
  // Held till the report is written: no room to spare.
  a.options.shrink_to_fit();
  return a;
}

}  // namespace narrowtab
