// Start-up of the runtime units the popper links.
#pragma once

namespace trovex {

// Starts, in this order, the keyboard, mouse and country layer, the screen
// display units, printer and alternate output, and the DBF engine, and
// arranges for the exit procedures (screen libraries, work areas, output
// channel) to run when the program ends. Needs the current machine.
void StartRuntime();

}  // namespace trovex
