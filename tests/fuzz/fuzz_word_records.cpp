// A damaged word index read sequentially and at random: input is the word
// record file, then the word text file.
#include <cstdint>
#include <cstdlib>

#include "archive/file_stream.h"
#include "archive/word_reader.h"
#include "scratch_drive.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Pieces p = fuzz::Split(data, size, 2);
  fuzz::PutFile("W.$WX", p.data[0], p.size[0]);
  fuzz::PutFile("W.$WT", p.data[1], p.size[1]);
  Dos& dos = fuzz::ScratchDos();
  const int wx = dos.Open("C:\\W.$WX", kOpenRead);
  const int wt = dos.Open("C:\\W.$WT", kOpenRead);
  const auto wtSize = static_cast<uint32_t>(p.size[1]);
  {
    WordReader reader(dos, wx, wt, static_cast<uint32_t>(p.size[0]), wtSize);
    Word word;
    while (reader.Next(word).ok() && !reader.AtEnd()) {
      if (word.text.empty() || word.text.size() > kMaxWordLength) abort();
    }
    for (uint32_t n = 0; n < 4; ++n) ReadWordAt(dos, wx, wt, n * 7, wtSize, word);
  }
  dos.Close(wx);
  dos.Close(wt);
  return 0;
}
