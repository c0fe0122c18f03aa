// The application object: everything start-up establishes for the run,
// handed by reference to the main menu and through it to the modules.
#pragma once

#include "output/printer_driver.h"
#include "screen/system.h"

namespace bvx {

struct Application {
  System& system;
  const PrinterDriver& printerDriver;
};

}  // namespace bvx
