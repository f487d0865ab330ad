/*
 * Draws the message box, works out again where its lines landed, reads one field on top of them
 * and copies the entry back unless Esc ended it.
 */
#include "designer/output/entry_box.h"

#include "runtime/ground/country.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/window.h"

namespace tessora::output {

bool EditInBox(const EntryBox& box, std::string& value) {
  const std::string leave_open(1, '\0');
  zynex::MessageBox(box.message, leave_open);
  const auto& settings = zynex::Dialogs().box;
  // Must get the same text, options and settings as the box just drawn, or the field would miss
  // its line.
  const zynex::MessageLayout layout =
      zynex::LayoutMessage(zynex::ParseMessage(box.message), zynex::ParseOptions(leave_open), zynex::ScreenRows(),
                           settings.top_row, settings.button_shadows);
  auto& engine = zynex::SayGetEngine();
  // The setting belongs to the shared engine, so the caller's value is put back after the read.
  const bool allow_esc = engine.settings.allow_esc;
  engine.settings.allow_esc = true;
  std::string entry = value.substr(0, static_cast<size_t>(box.width));
  // A line number past the text falls back to the first line.
  const size_t line = static_cast<size_t>(box.line) < layout.line_cols.size() ? static_cast<size_t>(box.line) : 0;
  zynex::SayGet(layout.line_cols.empty() ? layout.left + box.offset : layout.line_cols[line] + box.offset,
                layout.top + 1 + static_cast<int>(line), "", &entry, zynex::kGetString, box.width, 0);
  if (!box.picture.empty()) zynex::PICTURE(box.picture);
  if (box.clear_on_key) zynex::ClearOnKey();
  zynex::Read();
  const bool escaped = zynex::ReadExitCode() == zynex::kReadEscape;
  engine.settings.allow_esc = allow_esc;
  zynex::RemoveLastBox();
  if (escaped) return false;
  value = entry;
  return true;
}

}  // namespace tessora::output
