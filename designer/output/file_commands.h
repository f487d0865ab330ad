// The designer's file commands: Save Full Screen, Save Sub-Screen, Change
// File Name (New filename), Change Directory and Load SQZ File, over the
// screen on display. They ask through the dialog engine and write through
// the save and load units of this folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "runtime/screen/image.h"

namespace tessora {

class Designer;
struct Tools;

namespace output {

// S: saves the whole working screen of the current size.
void SaveFullScreen(Designer& d);
// Alt-S: saves a marked rectangle (or the prior one), showing only it while
// the save runs.
void SaveSubScreen(Designer& d, Tools& t);
// C: asks for a new base name; an existing file of that name is described
// and overwriting it must be confirmed.
void ChangeFileName(Designer& d);
// Y: changes the current directory through the directory pick list.
void ChangeDirectory(Designer& d);
// L: loads an SQZ file into the screen on display; an empty `name` asks for
// one with the file picker. False when nothing was loaded.
bool LoadSqzFile(Designer& d, const std::string& name);

// The rectangle a full save writes for the current size: the 24 rows the
// 24-line size works in, else every row of the size.
zynex::ImageRect FullScreenRect(const Designer& d);

// Writes a main working screen with unsaved changes, as it stands, to
// NAME-RESCUED.SQZ beside it (RESCUED.SQZ without a name) without drawing or
// asking: the designer is being ended from outside. Returns what to tell the
// user, "" when nothing was unsaved.
std::string RescueUnsaved(const Designer& d);

// A message box with `heading` in its top frame line; waits for a key.
void HeadedNotice(std::string_view heading, const std::string& message);

// Splits a file name into its directory ("" or ending in a separator) and
// its base name without the extension.
void SplitScreenName(std::string_view name, std::string& dir, std::string& base);

// Shows a help line in the status line's place (on the last row while the
// status line is hidden) until RemoveHelpLine.
void ShowHelpLine(Designer& d, const std::string& text);
void RemoveHelpLine(Designer& d);

}  // namespace output
}  // namespace tessora
