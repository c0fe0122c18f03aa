/*
 * Turns stored lines into printer output, or a whole document into a source file. PrintDocument
 * reads through DecodedLines, keeps the previous, current and next line at hand, lets
 * PreparePrintLine split text from line end, and hands the result to OutputLine or, with hits to
 * mark, to OutputMarkedLine. It sets job.page.listKind for the time of the print, which decides
 * whether those writers break pages. OutputSourceFile takes a separate path: it asks for a name,
 * calls WriteSourceFile and shows failures in a box.
 */
#include "output/document_output.h"

#include <algorithm>
#include <vector>

#include "archive/document_kind.h"
#include "archive/source_file.h"
#include "document/decoded_lines.h"
#include "output/line_output.h"
#include "output/output_boxes.h"
#include "output/prepare_job.h"
#include "screen/frame.h"

namespace bvx {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::vector<uint8_t> MarksOf(const HitMarker& marker, const std::string& line, const std::string* previous,
                             const std::string* next, size_t visible) {
  std::vector<uint8_t> marks(visible, 0);
  const std::string_view nextView = next ? std::string_view(*next) : std::string_view();
  // Spans gets the next line to see hits that run on into it; ContinuationSpans below adds the
  // part of a hit begun in the previous line. Overlapping spans do no harm, as they set the same
  // bytes to 1.
  std::vector<HitSpan> spans = marker.Spans(line, next ? &nextView : nullptr);
  if (previous) {
    const std::vector<HitSpan> more = marker.ContinuationSpans(*previous, line);
    spans.insert(spans.end(), more.begin(), more.end());
  }
  for (const HitSpan& span : spans) {
    // Spans are clipped to the visible part: with 80 visible characters, column 78 and length 5
    // mark 78 and 79, and column -2 with length 5 marks 0 to 2.
    const size_t from = static_cast<size_t>(std::max(span.column, 0));
    const size_t to = std::min(visible, static_cast<size_t>(std::max(span.column + span.length, 0)));
    for (size_t i = from; i < to; ++i) marks[i] = 1;
  }
  return marks;
}

}  // namespace

PrintLine PreparePrintLine(std::string_view decoded, uint16_t typeWord, int width) {
  const int kind = DocumentKind(typeWord);
  std::string_view body = decoded;
  std::string_view ownEnd;
  bool lineEnd = false;
  if (kind == kKindTarvo || IsDbaseKind(kind)) {
    lineEnd = true;  // their lines carry no line end of their own
  } else if (EndsWith(body, "\r\n")) {
    ownEnd = body.substr(body.size() - 2);
    body.remove_suffix(2);
  } else if (EndsWith(body, "\n")) {
    body.remove_suffix(1);  // a bare LF never reaches the paper: the job's line end stands for it
    lineEnd = true;
  } else if (kind == kKindWord && EndsWith(body, "\f")) {
    ownEnd = body.substr(body.size() - 1);
    body.remove_suffix(1);
  } else {
    lineEnd = kind == kKindWord;  // a Word line broken at the margin; an ASCII last line stays open
  }
  // The line end was split off above, so the cut cannot lose it: 100 characters plus CR LF at
  // width 80 become 82 bytes with visible 80. A negative width counts as 0.
  if (body.size() > static_cast<size_t>(std::max(width, 0))) body = body.substr(0, static_cast<size_t>(std::max(width, 0)));
  PrintLine line;
  line.text.assign(body);
  line.text.append(ownEnd);
  line.visible = body.size();
  line.lineEnd = lineEnd;
  return line;
}

bool PrintDocument(OutputJob& job, const DocumentSource& document, int listKind, const HitMarker* marker) {
  Screen& screen = job.screen();
  const uint8_t hint = screen.Colours().hint;
  ShowStatusLine(screen, "Dokument wird gedruckt ...", hint);
  job.page.listKind = listKind;
  if (listKind == 0) job.SendControlCode(JobStart);
  // Both ways out pass through here, so that listKind is back at 0 and later output is not paged
  // as a list.
  const auto leave = [&](bool stopped) {
    ShowStatusLine(screen, "", hint);
    job.page.listKind = 0;
    return stopped;
  };

  DecodedLines lines(document.dos, document.database.Handle(DbFile::kTextStore),
                     document.database.Handle(DbFile::kLineIndex), document.record, document.utf8Lines);
  std::string previous, current, next;
  bool haveNext = lines.Next(next);
  for (uint32_t k = 0; haveNext && !job.Failed(); ++k) {
    if (job.StopRequested()) return leave(true);
    // The buffers rotate instead of being copied; next then holds the old previous line and is
    // overwritten by the read that follows.
    previous.swap(current);
    current.swap(next);
    haveNext = lines.Next(next);
    const PrintLine line = PreparePrintLine(current, document.record.typeWord, job.width());
    if (marker == nullptr || marker->Empty()) {
      OutputLine(job, line.text, line.lineEnd);
      continue;
    }
    // The first line has no predecessor and the last no successor, hence the null pointers. Marks
    // cover visible characters, so a line end kept in the text stays unmarked.
    const std::vector<uint8_t> marks =
        MarksOf(*marker, current, k > 0 ? &previous : nullptr, haveNext ? &next : nullptr, line.visible);
    OutputMarkedLine(job, line.text, marks, line.lineEnd);
  }
  if (lines.Damaged() && !job.Failed()) ShowDocumentUnreadable(screen);
  if (listKind == 0 && document.record.typeWord == kTypeTarvo) job.SendControlCode(PageFeed);
  if (listKind == 0) job.SendControlCode(JobEnd);
  return leave(false);
}

void PrintDocumentAlone(OutputJob& job, const DocumentSource& document) {
  if (!PrepareJob(job, document.database, OutputTarget::kPrinter)) return;
  PrintDocument(job, document, 0, nullptr);
  job.Finish();
}

void OutputSourceFile(Screen& screen, const DocumentSource& document) {
  const CatalogRecord& record = document.record;
  const std::string name = AskTargetFile(screen, document.dos, document.database, record.fileName);
  if (name.empty()) return;
  ShowStatusLine(screen, "In Arbeit ...", screen.Colours().hint);
  // The last argument compares names exactly: brief.txt for a stored BRIEF.TXT does not count as
  // the stored name.
  const Status status =
      WriteSourceFile(document.dos, document.database.Handle(DbFile::kTextStore),
                      document.database.Handle(DbFile::kLineIndex), record, name, name == record.fileName);
  ShowStatusLine(screen, "", screen.Colours().hint);
  switch (status.code()) {
    case StatusCode::kOk: break;
    case StatusCode::kOpenFailed: ShowOpenFailure(screen); break;
    case StatusCode::kWriteFailed: ShowWriteFailure(screen); break;
    default: ShowDocumentUnreadable(screen); break;
  }
}

}  // namespace bvx
