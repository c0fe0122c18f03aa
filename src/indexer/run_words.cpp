/*
 * Turns each stored line into plain text and feeds it to the word extractor, which works on the
 * bucket files handed to it at construction. StartDocument must precede a document's lines,
 * because it sets the kind by which AddLine decodes them.
 */
#include "indexer/run_words.h"

#include "indexer/plain_text.h"

namespace bvx {

RunWords::RunWords(Dos& dos, WorkMemory tableMemory, bool utf8Lines)
    : buckets_(dos), extractor_(tableMemory, buckets_), utf8Lines_(utf8Lines) {}

Status RunWords::Create() { return buckets_.Create(); }

void RunWords::StartDocument(uint32_t documentNumber, int kind) {
  kind_ = kind;
  extractor_.StartDocument(documentNumber, kind);
}

Status RunWords::AddLine(std::span<const uint8_t> line) {
  MakePlainText(kind_, line, plain_, utf8Lines_);
  if (plain_.empty()) return Status::Ok();
  return extractor_.ExtractLine(plain_);
}

Status RunWords::EndDocument() { return extractor_.FinishDocument(); }

Status RunWords::Close() {
  const Status closed = buckets_.Close();
  if (!closed.ok()) buckets_.Delete();
  return closed;
}

void RunWords::Abort() { buckets_.Delete(); }

}  // namespace bvx
