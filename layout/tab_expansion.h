#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "streams/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// The report with the tabs of its table lines turned into blanks, to tab
// stops every `tabSize` columns from the first column after the line's
// printer-control prefix; every other byte as it is. Table lines are those
// of ParagraphTracker's candidates: every candidate's with `tables` null,
// else only those of the candidates starting at the lines listed
// (ascending). A line over DecodedLine::MaxDecodedBytes keeps its tabs.
class TabExpandedSource : public ByteSource {
 public:
  TabExpandedSource(ByteSource& report, Encoding encoding, uint32_t tabSize, const std::vector<uint64_t>* tables);
  ~TabExpandedSource() override;
  TabExpandedSource(const TabExpandedSource&) = delete;
  TabExpandedSource& operator=(const TabExpandedSource&) = delete;
  void rewind() override;
  size_t read(uint8_t* buf, size_t cap) override;

  // After a whole reading: the first lines of the candidates a tab was
  // expanded in and whose box arms up and down still meet, ascending (a box
  // drawn for other tab stops does not line up once expanded).
  const std::vector<uint64_t>& expanded() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace narrowtab
