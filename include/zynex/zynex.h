// The ZYNEX runtime library: everything an application includes.
//
// Link Zynex::zynex (CMake: find_package(Zynex) or add_subdirectory() of the
// kit) or `pkg-config --cflags --libs zynex`, and build as C++20.
//
// Start-up: an application starts the runtime once, on the terminal or (for
// tests and batch jobs) on the headless console, before it calls any
// routine, and stops it before it exits:
//
//   #include <zynex/zynex.h>
//   #include "platform/console.h"
//
//   int main() {
//     std::string why;
//     auto console = zynex::platform::make_terminal_console({}, &why);
//     if (!console) return 1;
//     zynex::Start(std::move(console));  // keyboard layer and display units
//     zynex::MessageBox("Hello;BUTTONS= OK", "");
//     zynex::Stop();
//   }
//
// zynex::Start (start.h) takes a StartSet naming the further units a program
// uses (output, DBF engine, data entry, memo files, dialogs, virtual files)
// and starts them in the runtime's one order; ResetRuntime() brings every
// unit back to its state before start-up.
//
// Errors: library routines raise an error number and a context text
// (errors.h). With halting on (the default) the program stops with the
// error panel; switch halting off (SetHaltOff) around file and database
// operations and test ErrorNumber() afterwards.
#pragma once

#include <zynex/version.h>  // zynex::kVersion
// Ground floor: error state, keys, mouse, country, text and number rules;
// files, heap budget, the PC below the key reader and its colours.
#include <zynex/runtime/ground/bios.h>
#include <zynex/runtime/ground/codepage.h>
#include <zynex/runtime/ground/codepage_tables.h>
#include <zynex/runtime/ground/colours.h>
#include <zynex/runtime/ground/country.h>
#include <zynex/runtime/ground/errors.h>
#include <zynex/runtime/ground/files.h>
#include <zynex/runtime/ground/keys.h>
#include <zynex/runtime/ground/mouse.h>
#include <zynex/runtime/ground/real48.h>
#include <zynex/runtime/ground/strutil.h>
#include <zynex/runtime/ground/system.h>
// Screens: images and SQZ files, windows, moving-bar menus, libraries.
#include <zynex/runtime/screen/display.h>
#include <zynex/runtime/screen/image.h>
#include <zynex/runtime/screen/library.h>
#include <zynex/runtime/screen/menu.h>
#include <zynex/runtime/screen/sqz.h>
#include <zynex/runtime/screen/window.h>
// Interaction: message boxes, string menus, pick lists, GET/READ.
#include <zynex/runtime/interact/dialog.h>
#include <zynex/runtime/interact/pick.h>
#include <zynex/runtime/interact/sayget.h>
// Databases: DBF, DBT memo and virtual files, dates, output, bulk operations.
#include <zynex/runtime/database/bulk.h>
#include <zynex/runtime/database/datetime.h>
#include <zynex/runtime/database/dbf.h>
#include <zynex/runtime/database/memo.h>
#include <zynex/runtime/database/output.h>
#include <zynex/runtime/database/vfile.h>
// Browse and the structure editor.
#include <zynex/runtime/database/browse/browse.h>
#include <zynex/runtime/database/browse/structure.h>
// Start-up and stop of the runtime.
#include <zynex/runtime/database/browse/start.h>
