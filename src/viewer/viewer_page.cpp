#include "viewer/viewer_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/byte_order.h"
#include "archive/document_kind.h"
#include "archive/line_coding.h"
#include "indexer/plain_text.h"

namespace bvx {

DbaseLayout ReadDbaseLayout(std::span<const uint8_t> header) {
  DbaseLayout layout;
  if (header.size() >= 12) {
    const int headerLength = GetLe16(header.data() + 8);
    const int recordLength = GetLe16(header.data() + 10);
    const int fields = headerLength > 32 ? (headerLength - 32) / 32 : 0;
    layout.ruler = "*";
    int stored = 0;
    for (int f = 0; f < fields; ++f) {
      const size_t at = 32 + static_cast<size_t>(f) * 32;
      if (at + 32 > header.size()) break;
      const uint8_t* descriptor = header.data() + at;
      const size_t length = descriptor[16];
      std::string name(reinterpret_cast<const char*>(descriptor), strnlen(reinterpret_cast<const char*>(descriptor), 10));
      if (name.size() < length) name.append(length - name.size(), '#');
      name.resize(length);
      if (layout.ruler.size() < kRulerLength) layout.ruler += name + ' ';
      ++stored;
    }
    layout.lineLength = stored + recordLength - 1;
  }
  if (layout.ruler.size() > kRulerLength) layout.ruler.resize(kRulerLength);
  layout.ruler.append(kRulerLength - layout.ruler.size(), ' ');
  return layout;
}

std::string DecodeDisplayLine(std::span<const uint8_t> body, uint16_t typeWord, bool showControl,
                              int dbaseLength) {
  if (typeWord == kTypeTarvo) return ConvertTarvoLine(body);
  std::string text;
  if ((typeWord & (kSixBitFlag | kPackedFlag)) != 0) {
    std::vector<uint8_t> line;
    UnpackLine(body.data(), body.size(), typeWord, line);
    text.assign(line.begin(), line.end());
  } else {
    text.assign(body.begin(), body.end());
  }
  if (dbaseLength >= 0 && text.size() > static_cast<size_t>(dbaseLength)) text.resize(static_cast<size_t>(dbaseLength));
  if (!showControl)
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }),
               text.end());
  return text;
}

ViewerPage::ViewerPage(uint8_t* memory) : memory_(memory) { Clear(); }

void ViewerPage::Clear() {
  rows_ = 0;
  for (int row = 0; row < kPageRows; ++row) {
    lengths_[row] = 0;
    Slot(row)[0] = 0;
  }
}

void ViewerPage::Set(int row, std::string_view text) {
  if (row < 0 || row >= kPageRows) return;
  const size_t n = std::min(text.size(), kMaxRowLength);
  std::memcpy(Slot(row), text.data(), n);
  Slot(row)[n] = 0;
  lengths_[row] = static_cast<int>(n);
  rows_ = std::max(rows_, row + 1);
}

std::string_view ViewerPage::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  return {reinterpret_cast<const char*>(Slot(row)), static_cast<size_t>(lengths_[row])};
}

int ViewerPage::Length(int row) const { return row >= 0 && row < rows_ ? lengths_[row] : 0; }

void ViewerPage::ShiftUp() {
  if (rows_ == 0) return;
  std::memmove(Slot(0), Slot(1), static_cast<size_t>(kPageRows - 1) * kPageSlotSize);
  std::copy(lengths_ + 1, lengths_ + kPageRows, lengths_);
  lengths_[rows_ - 1] = 0;
  Slot(rows_ - 1)[0] = 0;
}

void ViewerPage::ShiftDown() {
  std::memmove(Slot(1), Slot(0), static_cast<size_t>(kPageRows - 1) * kPageSlotSize);
  std::copy_backward(lengths_, lengths_ + kPageRows - 1, lengths_ + kPageRows);
  lengths_[0] = 0;
  Slot(0)[0] = 0;
  rows_ = std::min(rows_ + 1, kPageRows);
}

bool ViewerPage::AnyLongerThan(int columns) const {
  for (int row = 0; row < rows_; ++row)
    if (lengths_[row] > columns) return true;
  return false;
}

}  // namespace bvx
