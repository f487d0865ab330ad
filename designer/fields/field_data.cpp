// Show Field Data (Alt-G) and Toggle Data Areas (Ctrl-G).
#include "designer/fields/field_data.h"

#include <algorithm>
#include <cstring>

#include "designer/core/compose.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/fields/field_model.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"

namespace tessora::fields {

namespace db = zynex::db;

std::optional<std::string> RealFieldValue(const zynex::FieldRecord& f) {
  const std::string name = zynex::Trim(f.name);
  // A DBF field name has at most 10 characters, so a longer variable name cannot match one.
  if (name.empty() || name.size() > 10) return std::nullopt;
  zynex::HaltOff quiet;
  // The caller's work area is restored below, whatever the alias lookup did.
  const int area = db::SelectedArea();
  std::optional<std::string> value;
  const std::string alias = zynex::Trim(f.alias);
  if (!alias.empty()) db::SelectAlias(alias);
  if (zynex::ErrorNumber() == 0 && !db::DbfName().empty()) {
    const int n = db::FieldNo(name);
    if (zynex::ErrorNumber() == 0 && n > 0) {
      value = db::FieldText(n);
      if (db::FieldType(n) == 'D' && f.length == 10) {
        // The record holds the date as YYYYMMDD at the field's place.
        size_t at = 1;
        // Offset 0 holds the deletion mark, so data starts at 1. After fields of 10 and 5 bytes,
        // the third starts at 1 + 10 + 5 = 16.
        for (int k = 1; k < n; ++k) at += static_cast<size_t>(db::FieldLen(k));
        const std::string_view rec = db::RecordText();
        if (rec.size() >= at + 8)
          value = zynex::DateFromStored(rec.substr(at, 8), db::Settings().date_format, true);
      }
      if (zynex::ErrorNumber() != 0) value.reset();
    }
  }
  // Errors from the lookup and from the return to the old area are both cleared, so the caller
  // sees just an empty result.
  zynex::ClearError();
  db::Select(area);
  zynex::ClearError();
  return value;
}

void ShowFieldData(Designer& d) {
  ScreenState& s = d.screen;
  if (s.fields.empty()) return;
  const int rows = s.rows;
  // A view of its own: the design rows in view without the status line, the
  // fields' texts over them, until a key or a button.
  Compose(d);
  const PanelOpen panel(d);
  const int shown = ViewRows(d), top = d.view.top;
  zynex::PushWindow(1, 1, kScreenWidth, video::Rows());
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  {
    const zynex::PointerHidden off;
    if (const int status = StatusViewRow(d))
      std::memcpy(video::CellBytes(1, status), s.CellBytes(1, top + status - 1), kRowBytes);
    for (const zynex::FieldRecord& f : s.fields) {
      if (f.col < 1 || f.col > kScreenWidth || f.row < 1 || f.row > rows) continue;
      std::optional<std::string> text;
      if (d.settings.real_data()) text = RealFieldValue(f);
      const std::string value = text ? text->substr(0, f.length) : SampleText(f);
      // Past the last column the text goes on at the start of the next row.
      int index = (f.row - 1) * kScreenWidth + f.col - 1;
      for (const char c : value) {
        if (index >= rows * kScreenWidth) break;
        const int view_row = index / kScreenWidth + 1 - top + 1;
        if (view_row >= 1 && view_row <= shown)
          video::Put(index % kScreenWidth + 1, view_row, static_cast<uint8_t>(c), FieldAttr(f));
        ++index;
      }
    }
  }
  video::Refresh();
  zynex::WaitForKeyOrMouse();
  if (pushed) zynex::PopWindow();
}

void ToggleDataAreas(Designer& d) {
  ScreenState& s = d.screen;
  s.data_areas_visible = !s.data_areas_visible;
}

}  // namespace tessora::fields
