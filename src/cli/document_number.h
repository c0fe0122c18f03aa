// Document numbers on the command line: counted from 1 in catalog order,
// as the contents list counts them (the catalog's record number plus 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bvx::cli {

// The record number (from 0) that `text` names in a catalog of `documents`
// records: decimal digits only, 1 to `documents`. nullopt with the refusal
// (code page 437) in `refusal` otherwise.
std::optional<uint32_t> ParseDocumentNumber(std::string_view text, uint32_t documents, std::string& refusal);

}  // namespace bvx::cli
