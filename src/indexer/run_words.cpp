#include "indexer/run_words.h"

#include "indexer/plain_text.h"

namespace bvx {

RunWords::RunWords(Dos& dos, WorkMemory tableMemory) : buckets_(dos), extractor_(tableMemory, buckets_) {}

bool RunWords::Create() { return buckets_.Create(); }

void RunWords::StartDocument(uint32_t documentNumber, int kind) {
  kind_ = kind;
  extractor_.StartDocument(documentNumber, kind);
}

int RunWords::AddLine(std::span<const uint8_t> line) {
  MakePlainText(kind_, line, plain_);
  if (plain_.empty()) return kRunOk;
  return extractor_.ExtractLine(plain_);
}

int RunWords::EndDocument() { return extractor_.FinishDocument(); }

int RunWords::Close() {
  if (buckets_.Close()) return kRunOk;
  buckets_.Delete();
  return kRunWriteError;
}

void RunWords::Abort() { buckets_.Delete(); }

}  // namespace bvx
