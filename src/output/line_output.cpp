/*
 * Writes single lines to the job and keeps the count of lines left on the page. Both writers pass
 * through WriteLine, which starts a page if needed, lets the caller's function write the text,
 * adds the line end and counts it. PageHeading writes its own lines through OutputLine, so the two
 * call each other; page.headingRunning stops that from recursing.
 */
#include "output/line_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bvx {
namespace {

constexpr int32_t kAsciiFileLines = 30000;  // an ASCII file has no page breaks

bool EndsWithCrLf(std::string_view text) {
  return text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n';
}

// Steps 1, 2, 4 and 5 of both writers around `writeText`.
template <typename WriteText>
void WriteLine(OutputJob& job, std::string_view text, bool lineEnd, WriteText writeText) {
  const bool ownEnd = EndsWithCrLf(text);
  PageState& page = job.page;
  // Checked before the text is written, since the heading has to come above it. Text that leaves
  // its line open passes unchecked and uncounted; the call that ends the line is the one that
  // counts.
  if (page.listKind != 0 && !page.headingRunning && (lineEnd || ownEnd) && page.linesLeft < 1)
    PageHeading(job, page.listKind);
  writeText();
  if (lineEnd) {
    if (job.target() == OutputTarget::kAsciiFile)
      job.WriteBytes("\r\n");
    else
      job.SendControlCode(LineEnd);
  }
  if (lineEnd || ownEnd) --page.linesLeft;
}

void WriteCharacters(OutputJob& job, std::string_view text) {
  if (job.target() == OutputTarget::kAsciiFile) return job.WriteBytes(text);
  for (const char c : text) job.SendCharacter(static_cast<uint8_t>(c));
}

}  // namespace

void OutputLine(OutputJob& job, std::string_view text, bool lineEnd) {
  WriteLine(job, text, lineEnd, [&] { WriteCharacters(job, text); });
}

void OutputMarkedLine(OutputJob& job, std::string_view text, std::span<const uint8_t> marks, bool lineEnd) {
  WriteLine(job, text, lineEnd, [&] {
    if (job.target() == OutputTarget::kAsciiFile) return job.WriteBytes(text);
    uint8_t state = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t mark = i < marks.size() ? marks[i] : 0;
      // Codes are sent on changes: marks 0 1 1 for abc give a, MarkOn, b, c, and the MarkOff after
      // the loop.
      if (mark != state) {
        state = mark;
        job.SendControlCode(state != 0 ? MarkOn : MarkOff);
      }
      job.SendCharacter(static_cast<uint8_t>(text[i]));
    }
    if (state != 0) job.SendControlCode(MarkOff);
  });
}

void PageHeading(OutputJob& job, int kind) {
  PageState& page = job.page;
  const bool asciiFile = job.target() == OutputTarget::kAsciiFile;
  if (asciiFile && page.number > 0) {
    // Later calls just refill the counter, so the file runs on without a second heading.
    page.linesLeft = kAsciiFileLines;
    return;
  }
  ++page.number;
  if (page.number > 1) job.SendControlCode(PageFeed);
  page.linesLeft = job.driver().pageLength;
  // The heading's own lines are not checked against the page: with a page
  // length of 0 or 1 they would start the page again and again.
  page.headingRunning = true;
  const int width = job.width();
  // The same gap is used twice to spread the title over wide paper: width 132 gives 27 blanks, 79
  // or less gives none.
  const std::string indent(static_cast<size_t>(width > 79 ? (width - 78) / 2 : 0), ' ');
  std::string name = page.heading.databaseName;
  if (name.size() < 20) name.append(20 - name.size(), ' ');
  char title[400];
  std::snprintf(title, sizeof title,
                kind == 1 ? "BELVOX Fundstellenliste   %s    Datenbank: %s   %s    Seite %4d"
                          : "BELVOX Wortverweisliste  %s     Datenbank: %s  %s     Seite %4d",
                indent.c_str(), name.c_str(), indent.c_str(), page.number);
  // The heading uses up page lines too: with a page length of 72, page 1 has 68 left after it and
  // later pages 70.
  OutputLine(job, title, true);
  OutputLine(job, std::string(static_cast<size_t>(std::max(width, 0)), '-'), true);
  if (page.number == 1) {
    // Label and search text stay open and share one line, which the first empty call ends; the
    // second gives the blank line.
    OutputLine(job, kind == 1 ? "Suchbegriff(e):" : "Suchbegriff:", false);
    job.SendControlCode(EmphasisOn);
    OutputLine(job, page.heading.searchText, false);
    job.SendControlCode(EmphasisOff);
    OutputLine(job, "", true);
    OutputLine(job, "", true);
  }
  page.headingRunning = false;
}

}  // namespace bvx
