// The ZYNEX runtime library: everything an application includes.
//
// Link Zynex::zynex (CMake: find_package(Zynex) or add_subdirectory() of the
// kit) or `pkg-config --cflags --libs zynex`, and build as C++20.
//
// Start-up: a zynex::Session starts the runtime with every unit on the
// terminal and stops it when it goes out of scope (zynex::Headless{cols,
// rows} gives the headless console, for tests and batch jobs). While it
// lives, the modern layer below throws zynex::Error for a library error:
//
//   #include <zynex/zynex.h>
//
//   int main() {
//     try {
//       zynex::Session session;
//       zynex::Ask("Hello;from the ZYNEX runtime", "BUTTONS= OK");
//     } catch (const zynex::Error& e) {
//       std::fprintf(stderr, "%s\n", e.what());
//       return 1;
//     }
//   }
//
// The modern layer (namespace zynex): Session, Error, Put, Frame and Fill
// (draw.h), WindowScope, ColourScope, MouseScope, Choose and Ask
// (scopes.h), Form (form.h), Table (table.h). It stands on the procedural
// routines below, which keep their names: zynex::Start (start.h) takes a
// StartSet naming the units a program uses and Stop ends it; outside a
// Session a library error stops the program with the error panel unless
// halting is off (SetHaltOff, errors.h), and the caller then tests
// ErrorNumber(). See docs/guide.md.
#pragma once

#include <cstdio>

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
// The modern layer: Session and Error, drawing, scopes, Choose and Ask, Form, Table.
#include <zynex/runtime/database/browse/form.h>
#include <zynex/runtime/database/browse/scopes.h>
#include <zynex/runtime/database/browse/session.h>
#include <zynex/runtime/database/browse/table.h>
#include <zynex/runtime/screen/draw.h>
