// The application object: everything start-up establishes for the run,
// handed by reference to the main menu and through it to the modules.
#pragma once

#include "output/printer_driver.h"
#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

struct Application {
  Screen& screen;
  System& system;
  const PrinterDriver& printerDriver;
};

}  // namespace bvx
