#include "maintenance/export_document.h"

#include "archive/source_file.h"
#include "dos/dos.h"
#include "platform/cp437.h"

namespace bvx {

using platform::Cp437;

std::string ExportName(const CatalogRecord& record) { return record.fileName.substr(0, 14); }

std::string ExportNameRefusal(Dos& dos, std::string_view directory, std::string_view name, std::string_view database) {
  // The name comes from the database: only a plain name may be joined to
  // the target, and never one of the files being read.
  if (!IsPlainFileName(name)) return DocumentText(name, ": unzulässiger Dateiname, übersprungen");
  if (NamesDatabaseFile(dos, directory, name, database))
    return DocumentText(name, ": Datei der Textdatenbank, übersprungen");
  return "";
}

bool ExportTargetExists(Dos& dos, const std::string& path) {
  const int handle = dos.Open(path, kOpenRead);
  if (handle >= 0) {
    dos.Close(handle);
    return true;
  }
  return dos.LastError() == kDosAccessDenied;
}

std::string DocumentText(std::string_view name, std::string_view utf8Rest) {
  return "Dokument '" + std::string(name) + "'" + Cp437(utf8Rest);
}

std::string ExportResultText(const Status& status) {
  // Each fits the row behind the longest 8.3 name.
  switch (status.code()) {
    case StatusCode::kOk: return "ok.";
    case StatusCode::kOpenFailed: return Cp437("Datei nicht anzulegen!");
    case StatusCode::kWriteFailed:
      if (status.dosError() == 0) return Cp437("Plattenplatz reicht nicht, ABBRUCH!");
      return Cp437("Schreibfehler, nicht erstellt!");
    case StatusCode::kReadFailed: return Cp437("Lesefehler, nicht erstellt!");
    default: return Cp437("Text beschädigt, nicht erstellt!");
  }
}

bool EndsExport(const Status& status) { return status.code() == StatusCode::kWriteFailed && status.dosError() == 0; }

}  // namespace bvx
