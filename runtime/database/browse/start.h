// The one start-up entry of the runtime: every program and every test fixture
// starts the library units through it, in one order. It sits on the top floor
// of the runtime because it starts units of every floor below.
#pragma once

#include <memory>

#include <zynex/platform/console.h>
#include <zynex/runtime/ground/units.h>  // ResetRuntime

namespace zynex {

// The units a program starts beyond the keyboard, mouse and country layer,
// which always starts first.
struct StartSet {
  bool display = true;      // screen display units (windows, menus)
  bool output = false;      // printer and alternate output
  bool dbf = false;         // DBF engine; its work areas close with their header update at exit
  bool data_entry = false;  // SAY/GET
  bool memo = false;        // memo files and the memo editor of Memo GETs
  bool dialogs = false;     // message boxes and string menus start from a fresh state
  bool virtual_files = false;  // in-memory files opened through USE
};

// Installs the machine on `console` (the adapter ZYNEX_ADAPTER names, the heap
// budget from the environment) and starts `units`.
void Start(std::unique_ptr<platform::Console> console, const StartSet& units = {});

// Starts `units` on the machine already installed: the keyboard, mouse and
// country layer, printer and alternate output, the DBF engine, data entry, the
// screen display units, memo files, the dialog engine, virtual files. A program without data entry starts the
// display units right after the keyboard layer.
void StartUnits(const StartSet& units);

// Ends the machine and hands the terminal back: with the last screen left on
// it when the console was asked to keep it, unless `drop_screen`. Does
// nothing when no machine was started.
void Stop(bool drop_screen = false);

}  // namespace zynex
