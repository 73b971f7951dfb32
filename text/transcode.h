#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "streams/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// A UTF-8 report every character of which a single-byte encoding has (after
// a byte-order mark at its start) reads, transcoded to that encoding, as
// the same text a byte a character: what the engine does to it there, it
// does to the UTF-8 text, and the result transcodes back byte for byte.
// CP866 or CP437, whichever has every character (CP866 first), or Auto for
// neither: a byte that is no well-formed UTF-8, a character of neither
// (a combining mark, a wide or a Latin-1 letter CP437 lacks), a byte-order
// mark past the start. The tail after a Ctrl-Z counts too. Reads the report
// once from its first byte; `multibyte` gets whether it holds a character
// past ASCII (a report without one is read as CP866, which is ASCII there),
// and `detected` CP866 where it found a byte that is no UTF-8 in the lines
// (detectEncoding would say CP866), else Auto.
Encoding singleByteFor(ByteSource& utf8, bool* multibyte = nullptr, Encoding* detected = nullptr);

// The UTF-8 report as singleByteFor found it: every character one byte of
// `encoding`, the byte-order mark at its start left out.
class SingleByteSource : public ByteSource {
 public:
  // `lenient`: a sequence no byte stands for ends the text (see readWhole)
  // where it would otherwise throw RunError, for a reading on a guess.
  SingleByteSource(ByteSource& utf8, Encoding encoding, bool lenient = false);
  ~SingleByteSource() override;
  SingleByteSource(const SingleByteSource&) = delete;
  SingleByteSource& operator=(const SingleByteSource&) = delete;
  void rewind() override;
  size_t read(uint8_t* buf, size_t cap) override;
  // After a first read: whether the report starts with a byte-order mark.
  bool byteOrderMark() const { return mark_; }
  // Since the last rewind every byte of the report was read and had its
  // byte: the text read is the whole report transcoded.
  bool readWhole() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool mark_ = false;
};

// From the report's first piece alone: the single-byte encoding singleByteFor
// would likely find for it (a character past ASCII, and every character of
// the piece in it), else Auto. A guess: a reading through a lenient
// SingleByteSource tells whether it held.
Encoding guessSingleByte(ByteSource& utf8);

// Writes single-byte text of `encoding` to `utf8` as UTF-8, a byte-order
// mark first where `mark`.
class Utf8Sink : public ByteSink {
 public:
  Utf8Sink(ByteSink& utf8, Encoding encoding, bool mark);
  void write(const uint8_t* bytes, size_t n) override;

 private:
  ByteSink& out_;
  Encoding encoding_;
  bool mark_;
};

// Reads single-byte text of `encoding` from `inner` as UTF-8, a byte-order
// mark first where `mark`.
class Utf8Source : public ByteSource {
 public:
  Utf8Source(ByteSource& inner, Encoding encoding, bool mark);
  void rewind() override;
  size_t read(uint8_t* buf, size_t cap) override;

 private:
  ByteSource& inner_;
  Encoding encoding_;
  bool mark_;
  bool markGiven_ = false;
  uint8_t in_[1 << 12];
  uint8_t pending_[4];  // what is left of the last character's bytes
  size_t pendingSize_ = 0;
};

}  // namespace narrowtab
