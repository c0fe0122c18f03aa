// The boxes of the output menu's jobs: the printer that is not ready, the
// name of an output file, the overwrite question, the failures of opening
// and writing, the stop of a running job, the export protection and the
// host job that did not arrive. Each saves the screen, waits for a key and
// restores the screen; none fails.
#pragma once

#include <string>

#include "screen/screen.h"

namespace bvx {

// "LPT1".."LPT3" for ports 0..2, "LPT4" and on for the numbers no port has.
std::string PortName(int port);

// "Drucker LPTn ist nicht bereit", with a beep. True to test again (any
// key but ESC), false for ESC.
bool AskPrinterAgain(Screen& screen, int port);

// The name dialogue, preset with `name`. True with a non-empty `name`;
// false after ESC or an empty name.
bool AskFileName(Screen& screen, std::string& name);

// " Die angegebene Datei ist schon vorhanden !!! Überschreiben ? (j)":
// true only for "j" or "J".
bool AskOverwrite(Screen& screen);

// "Fehler bei Dateieröffnung", with a beep.
void ShowOpenFailure(Screen& screen);

// "Der letzte Schreibvorgang war nicht erfolgreich ..." (the disk may be
// full).
void ShowWriteFailure(Screen& screen);

// "Der Druckvorgang wurde gestoppt!": true for ESC (end the job), false to
// go on printing.
bool AskStop(Screen& screen);

// "Die Textdatenbank ist vor dem Auslagern geschützt ...", with a beep.
void ShowExportRefusal(Screen& screen);

// A printer job whose host job failed (the command ended with an error, the
// file could not be written), with a beep.
void ShowPrinterJobFailure(Screen& screen, int port);

// A document the text store cannot give back whole, with a beep.
void ShowDocumentUnreadable(Screen& screen);

}  // namespace bvx
