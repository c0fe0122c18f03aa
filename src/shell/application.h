// The application object: everything start-up establishes for the run,
// handed by reference to the main menu and through it to the modules.
#pragma once

#include "archive/database_change.h"
#include "dos/system.h"
#include "output/output_job.h"
#include "output/printer_driver.h"
#include "platform/printer_port.h"
#include "screen/screen.h"

namespace bvx {

struct Application {
  Screen& screen;
  System& system;
  const PrinterDriver& printerDriver;
  platform::PrinterPorts& printerPorts;
  // The change lock the running function holds (nullptr between
  // functions): the exit path gives it back when the program ends inside
  // the function, so its journal does not stay behind.
  DatabaseChange* heldChange = nullptr;

  Printer printer() const { return Printer{printerDriver, printerPorts}; }
};

}  // namespace bvx
