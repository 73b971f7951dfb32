#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/table_analysis.h"
#include "layout/table_plan.h"
#include "layout/table_summary.h"
#include "streams/byte_stream.h"
#include "text/detect_encoding.h"
#include "text/encoding.h"

namespace narrowtab {

// The tables of one reading of the report, and what each could become. A
// table printed over pages is a table a page, the pages sharing their
// options, held once: memory grows with the tables, and with their pages
// only where those are not alike (PageSummaries).
struct Analysis {
  TextKind kind = TextKind::Text;
  uint64_t longLine = 0;  // the first line over DecodedLine::MaxDecodedBytes, 0 for none
  PageSummaries tables;
  std::vector<TableOptions> options;  // by table, for all its pages
  std::vector<size_t> firstPages;     // by table: the index in `tables` of its first page

  const TableOptions& of(size_t page) const { return options[tableOf(page)]; }
  // The page is the next page of the one before.
  bool continues(size_t page) const { return page > 0 && firstPages[tableOf(page)] != page; }
  // The index in `options` of the page's table.
  size_t tableOf(size_t page) const {
    return static_cast<size_t>(std::upper_bound(firstPages.begin(), firstPages.end(), page) - firstPages.begin()) - 1;
  }
  // The page's plan in `mode`.
  TablePlan planOf(size_t page, TableMode mode) const { return planFor(of(page), mode, continues(page)); }
};

// The tables the first round found, for the rounds after it: their first
// lines, and which continues the one before on the next page.
struct KnownTables {
  std::vector<uint64_t> firstLines;
  std::vector<uint8_t> continues;
};

// Without a width the goal's makings are not needed once the goal is made,
// and are let go table by table. The first round recognises the tables
// (`known` null) and joins the pages of a table (PageJoiner); the rounds
// after it take the tables it found, by their first lines, so that every
// round has the same tables. A table's pages are analysed as one, and each
// gets the same options; where a page draws no table after all, the options
// leave them as they are, and are spoilt.
Analysis analyzeReport(ByteSource& report, Encoding encoding, bool keepMakings, const KnownTables* known,
                       uint8_t padding = 0);

}  // namespace narrowtab
