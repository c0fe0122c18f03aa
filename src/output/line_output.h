// The two line writers every report and document print uses, and the page
// heading of the list reports. A line goes to the job's target: an ASCII
// file gets its bytes unchanged and CR LF as line end; the printer and a
// print file get every character through the driver's table and the
// LineEnd sequence. Inside a list report every line end counts one line
// off the page, and a line that would end below the page starts a new page
// with its heading first.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "output/output_job.h"

namespace bvx {

// The page heading of list `kind` (1 hit list, 2 word reference list): a
// page feed before every page but the first, the title line with the
// database name and page number, a rule of the line width, and on page 1
// the search line and an empty line. An ASCII file gets only the first
// page's heading and no page breaks.
void PageHeading(OutputJob& job, int kind);

// Writes `text`, then a line end when `lineEnd` is set. A text that ends
// in CR LF ends its line itself (that counts on the page, also for CR LF
// alone) and is written as it is.
void OutputLine(OutputJob& job, std::string_view text, bool lineEnd);

// The same with the characters whose `marks` byte is 1 between MarkOn and
// MarkOff (printer and print file only; `marks` may be shorter than the
// text, the rest counts as unmarked). A line ending inside a run gets
// MarkOff after its last character.
void OutputMarkedLine(OutputJob& job, std::string_view text, std::span<const uint8_t> marks, bool lineEnd);

}  // namespace bvx
