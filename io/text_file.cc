#include "io/text_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "io/system_copy.h"

namespace narrowtab {

TextFile::~TextFile() {
  syncer_.reset();  // it syncs through the handle
  if (state_ != FileState::Closed) fs_.close(handle_);
}

void TextFile::setFileName(const char* name) {
  name_ = name;
  count_ = 0;
  pos_ = 0;
  state_ = FileState::Closed;
}

void TextFile::openForReading(Site site) {
  if (state_ != FileState::Closed) closeFile(site);
  count_ = 0;
  pos_ = 0;
  eof_ = false;
  if (int err = fs_.openRead(name_, &handle_)) throw RunError(err, site, FileOp::Open);
  state_ = FileState::Reading;
}

void TextFile::openForWriting(Site site, CreateMode mode) {
  if (state_ != FileState::Closed) closeFile(site);
  count_ = 0;
  pos_ = 0;
  unsynced_ = 0;
  written_ = 0;
  if (int err = fs_.create(name_, mode, &handle_)) throw RunError(err, site, FileOp::Create);
  state_ = FileState::Writing;
  if (fs_.syncsWhileWriting()) syncer_ = std::make_unique<SyncBehind>([this] { return fs_.sync(handle_); });
}

// A file closed unsynced was promised to no disk: what its syncs on the way
// met is not asked.
void TextFile::closeFile(Site site) {
  if (state_ == FileState::Writing) flush(site);
  syncer_.reset();
  state_ = FileState::Closed;
  if (int err = fs_.close(handle_)) throw RunError(err, site, FileOp::Close);
}

// A sync on the way that failed fails this one, whatever the last sync says.
void TextFile::syncFile(Site site) {
  if (state_ == FileState::Writing) flush(site);
  if (syncer_) {
    if (int err = syncer_->finish()) throw RunError(err, site, FileOp::Sync);
  }
  if (int err = fs_.sync(handle_)) throw RunError(err, site, FileOp::Sync);
}

void TextFile::eraseFile(Site site) {
  if (int err = fs_.remove(name_)) throw RunError(err, site, FileOp::Erase);
}

void TextFile::discardFile() noexcept {
  syncer_.reset();
  if (state_ != FileState::Closed) fs_.close(handle_);
  state_ = FileState::Closed;
  pos_ = 0;
  count_ = 0;
  fs_.remove(name_);
}

bool TextFile::refill(Site site) {
  if (eof_) return false;
  size_t got = 0;
  if (int err = fs_.read(handle_, transfer_.data(), transfer_.size(), &got)) {
    throw RunError(err, site, FileOp::Read);
  }
  pos_ = 0;
  count_ = got;
  const void* eot = std::memchr(transfer_.data(), CtrlZ, got);
  ctrlZ_ = eot != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(eot) - transfer_.data()) : got;
  eof_ = got == 0;
  return !eof_;
}

// No byte at or after a Ctrl-Z is ever taken, so pos_ never passes ctrlZ_.
size_t TextFile::lineEndWithin(size_t n) const {
  const uint8_t* from = transfer_.data() + pos_;
  const size_t limit = std::min(n, ctrlZ_ - pos_);
  const void* cr = std::memchr(from, CR, limit);
  return cr != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - from) : limit;
}

size_t TextFile::readLine(LineBuf& buf, Site site) {
  // Most lines lie whole in the transfer buffer, their CR and the byte after
  // it included: such a line is taken in one step. Any other line, and one
  // that ends in Ctrl-Z, goes the long way, from the same place.
  if (pos_ < count_) {
    const uint8_t* from = transfer_.data() + pos_;
    const size_t avail = std::min(count_ - pos_, MaxLineLen);
    const size_t i = lineEndWithin(avail);
    if (i < avail && from[i] == CR && pos_ + i + 1 < count_) {
      std::memcpy(buf.data(), from, i);
      buf[i] = 0;
      pos_ += i + 1;
      if (transfer_[pos_] == LF) ++pos_;
      lastLineCut_ = false;
      return i;
    }
  }
  size_t k = 0;
  for (;;) {
    if (pos_ == count_ && !refill(site)) break;
    const uint8_t* from = transfer_.data() + pos_;
    const size_t n = std::min(count_ - pos_, MaxLineLen - k);
    const size_t i = lineEndWithin(n);
    std::memcpy(buf.data() + k, from, i);
    k += i;
    pos_ += i;
    if (i < n || k == MaxLineLen) break;
  }
  buf[k] = 0;
  lastLineCut_ = skipRestOfLine(site) > 0;
  return k;
}

// Takes bytes up to and including the next CR and one LF right after it;
// stops in front of Ctrl-Z and at the end of the file. Returns the number of
// bytes passed over in front of the line end: the part of a long line that is
// not stored.
size_t TextFile::skipRestOfLine(Site site) {
  size_t passed = 0;
  for (;;) {
    if (pos_ == count_ && !refill(site)) return passed;
    const uint8_t* from = transfer_.data() + pos_;
    const size_t n = count_ - pos_;
    // After a line shorter than MaxLineLen the CR is the next byte.
    const size_t i = from[0] == CR ? 0 : lineEndWithin(n);
    pos_ += i;
    passed += i;
    if (i == n) continue;
    if (from[i] == CtrlZ) return passed;
    ++pos_;  // the CR
    break;
  }
  if (pos_ == count_ && !refill(site)) return passed;
  if (transfer_[pos_] == LF) ++pos_;
  return passed;
}

bool TextFile::atEnd(Site site) {
  if (pos_ == count_ && !refill(site)) return true;
  return transfer_[pos_] == CtrlZ;
}

void TextFile::writeLine(const LineBuf& buf, size_t n, Site site) {
  static constexpr uint8_t LineEnd[] = {CR, LF};
  if (transfer_.size() - pos_ > n + sizeof LineEnd) {
    uint8_t* to = transfer_.data() + pos_;
    std::memcpy(to, buf.data(), n);
    to[n] = CR;
    to[n + 1] = LF;
    pos_ += n + sizeof LineEnd;
    return;
  }
  put(buf.data(), n, site);
  put(LineEnd, sizeof LineEnd, site);
}

bool TextFile::copyFrom(TextFile& from, uint64_t size, Site site) {
  return copyInSystem(fs_, from.handle_, handle_, size, site, false, written_);
}

void TextFile::put(const uint8_t* bytes, size_t n, Site site) {
  while (n > 0) {
    const size_t room = transfer_.size() - pos_;
    const size_t take = std::min(room, n);
    std::memcpy(transfer_.data() + pos_, bytes, take);
    pos_ += take;
    bytes += take;
    n -= take;
    if (pos_ == transfer_.size()) flush(site);
  }
}

void TextFile::flush(Site site) {
  if (pos_ == 0) return;
  const size_t n = pos_;
  pos_ = 0;
  written_ += n;
  unsynced_ += n;
  if (unsynced_ >= WritebackStep) {
    fs_.startWriteback(handle_);
    unsynced_ = 0;
  }
  if (int err = fs_.write(handle_, transfer_.data(), n)) throw RunError(err, site, FileOp::Write);
  if (syncer_) syncer_->wrote(n);
}

}  // namespace narrowtab
