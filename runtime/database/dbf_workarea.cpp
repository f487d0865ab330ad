// Work areas: the engine state, selection, USE and closing.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <strings.h>

#include "platform/services.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/units.h"

namespace zynex::db {

namespace {

std::string Pad(int n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Empties a slot, releasing what the descriptor holds; no file is written.
void Discard(std::unique_ptr<WorkArea>& slot) {
  // An empty slot is left alone, so a slot that has already been discarded can be passed again.
  if (!slot) return;
  slot->file.close();
  slot.reset();
}

}  // namespace

// ---- heap reservations ----
bool HeapReservation::add(size_t bytes) {
  if (bytes == 0) return true;
  // The budget must grant the bytes before they are counted. A refused request leaves bytes_ as it
  // was, so release() gives back just what was really reserved.
  if (!platform::HeapBudget::instance().reserve(bytes)) return false;
  bytes_ += bytes;
  return true;
}

void HeapReservation::release() {
  // Zeroing the count afterwards keeps a second call from returning the same bytes to the budget
  // twice.
  if (bytes_) platform::HeapBudget::instance().release(bytes_);
  bytes_ = 0;
}

// ---- engine state ----
constinit EngineStorage g_dbf_engine;

DbfSettings& Settings() { return Engine().settings; }

// Slots are dropped through Discard, not CloseSelected, so neither the memo close hook nor
// CloseDbf runs here. Settings and both hook sets return to their defaults, which means hooks
// installed before this call are lost.
void ResetDbfEngine() {
  DbfEngine& e = Engine();
  for (auto& s : e.slots) Discard(s);
  e.selected = 1;
  e.settings = DbfSettings{};
  e.memo = MemoHooks{};
  e.vfile = VirtualHooks{};
  e.erase_failures.clear();
}

void InitDbfEngine() {
  // The reset comes first because it replaces the whole settings block; the country values would
  // be wiped if they were set before it.
  ResetDbfEngine();
  DbfSettings& s = Settings();
  s.date_format = DateStyle();
  s.decimal_point = DecimalSeparator();
  s.thousands_separator = ThousandsSeparator();
}

void ExitDbfEngine() {
  // Runs at program exit, possibly from a halt: a failing close must not halt again.
  const bool halt = Errors().halt;
  // Saved above and restored at the end, so the halt setting the caller had survives the closing.
  SetHaltOff();
  for (int n : {34, 35}) {
    SelectSlot(n);
    CloseSelected();
  }
  CloseDatabases();
  Errors().halt = halt;
}

// ---- slots and selection ----

void SelectSlot(int n) {
  // A number out of range is ignored without an error and the selection stays. The limit is
  // kEngineSlots, while Select accepts only 1 to kWorkAreas.
  if (n >= 1 && n <= kEngineSlots) Engine().selected = static_cast<int8_t>(n);
}

void RaiseNoDatabase(std::string_view op) {
  RaiseError(215, "No database in use [" + std::string(op) + "]  WorkArea = " + Pad(Engine().selected, 2));
}

// Takes ownership of the area. An occupant is merely discarded, without its close steps, so a
// caller that needs those runs CloseSelected first, as USE does.
WorkArea& InstallSelected(std::unique_ptr<WorkArea> wa) {
  auto& slot = Engine().slots[Engine().selected];
  Discard(slot);
  slot = std::move(wa);
  return *slot;
}

void CloseSelected() {
  DbfEngine& e = Engine();
  auto& slot = e.slots[e.selected];
  if (!slot) return;
  // The slot is emptied even when closing raises an error (halting off, or a
  // halt that throws under a test harness).
  struct Emptier {
    std::unique_ptr<WorkArea>& s;
    ~Emptier() { Discard(s); }
  } emptier{slot};
  WorkArea& wa = *slot;
  // The memo goes first, while the area is still in its slot and its table file has not been
  // closed.
  if (wa.memo && e.memo.close) e.memo.close(wa);
  if (wa.is_virtual) {
    if (e.vfile.op) e.vfile.op(wa, kVClose, 0);
  } else {
    CloseDbf(wa);
  }
}

int SelectedArea() { return Engine().selected; }

std::string Alias() {
  WorkArea* wa = Selected();
  return wa ? wa->alias : std::string();
}

std::string DbfName() {
  WorkArea* wa = Selected();
  return wa ? wa->file_name : std::string();
}

uint8_t LanguageDriver() {
  WorkArea* wa = Selected();
  // Header byte 29 holds the language driver. A dBASE II header has no such byte, so those tables
  // give 0, as does an area with nothing in use.
  return wa && !wa->dbase2 ? wa->header[29] : 0;
}

// Zero asks for the lowest free area: with 1 and 2 in use and 3 free, Select(0) selects 3. When no
// area qualifies, the error is raised and the selection is unchanged.
void Select(int area) {
  ClearError();
  if (area >= 1 && area <= kWorkAreas) {
    Engine().selected = static_cast<int8_t>(area);
    return;
  }
  if (area == 0) {
    for (int n = 1; n <= kWorkAreas; ++n) {
      if (!Slot(n)) {
        Engine().selected = static_cast<int8_t>(n);
        return;
      }
    }
    RaiseError(220, "No free workarea available [Select(0)]");
    return;
  }
  RaiseError(220, "Invalid workarea selected = [Select(" + std::to_string(area) + ")]");
}

void SelectAlias(std::string_view alias) {
  // The name is brought to the form USE stores, capitals and ten characters at most, so
  // "customers_old" is looked up as "CUSTOMERS_".
  std::string name = AsciiUpper(Trim(alias)).substr(0, 10);
  for (int n = 1; n <= kWorkAreas; ++n) {
    WorkArea* wa = Slot(n);
    if (wa && wa->alias == name) {
      Engine().selected = static_cast<int8_t>(n);
      return;
    }
  }
  RaiseError(220, "Alias name \"" + name + "\" not found. [SelectAlias]");
}

// CloseSelected works on the selected slot only, so the walk moves the selection along. Area 1 is
// selected afterwards, whichever was selected before.
void CloseDatabases() {
  for (int n = 1; n <= kWorkAreas; ++n) {
    SelectSlot(n);
    CloseSelected();
  }
  SelectSlot(1);
}

// ---- names ----
namespace {

// Trimmed, one blank appended, no two blanks together; the case is kept.
std::string CollapseBlanks(std::string_view text) {
  std::string s = Trim(text);
  if (s.empty()) return s;
  // The closing blank ends the last word like the others, so USE can cut a word at the next blank
  // without a special case. "cust   alias  c" becomes "cust alias c ".
  s.push_back(' ');
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string NormaliseCommand(std::string_view text) { return AsciiUpper(CollapseBlanks(text)); }

// Makes a name absolute with forward slashes and no drive letter: "C:\DATA\X" becomes "/DATA/X",
// and "X" is placed under the current directory. "." and ".." are folded in the text alone,
// without consulting the disk.
std::string ExpandPath(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) s.erase(0, 2);
  if (s.empty() || s[0] != '/') s = platform::dos::getcwd() + "/" + s;
  return std::filesystem::path(s).lexically_normal().string();
}

std::string BaseName(std::string_view path) {
  const std::string s = zynex::DropExtension(path);
  return s.substr(zynex::NameStart(s));
}

// Names that differ only in case match at once. Otherwise both are mapped to host paths, so
// different spellings of one host file still count as the same.
bool SameFile(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0) return true;
  return platform::dos::host_path(a) == platform::dos::host_path(b);
}

// Zero can mean "none" because areas are numbered from 1. `except` leaves one area out of the
// search.
int AreaWithFile(std::string_view full_name, int except) {
  for (int n = 1; n <= kWorkAreas; ++n) {
    WorkArea* wa = Slot(n);
    if (n != except && wa && SameFile(wa->file_name, full_name)) return n;
  }
  return 0;
}

int AreaWithAlias(std::string_view alias, int except) {
  for (int n = 1; n <= kWorkAreas; ++n) {
    WorkArea* wa = Slot(n);
    // The comparison is exact, so the alias must already be in its stored form.
    if (n != except && wa && wa->alias == alias) return n;
  }
  return 0;
}

// ---- USE ----
void USE(std::string_view command, void* buffer, uint16_t size) {
  ClearError();
  // The old table is closed before the command is examined, so a refused USE leaves the area
  // empty, and an empty command simply closes it.
  CloseSelected();
  // Keywords are found in capitals; the file name keeps the case it was
  // given in (look-up ignores case either way).
  const std::string plain = CollapseBlanks(command);
  const std::string text = AsciiUpper(plain);
  if (text.empty()) return;
  const std::string shown = text.substr(0, text.size() - 1);  // without the appended blank

  if (text.find("LINKED LIST") != std::string::npos || text.find("VIRTUAL FILE") != std::string::npos) {
    if (!Engine().vfile.use) {
      RaiseError(1101, "[USE(" + shown + ",<@Buffer>,<size>)]");
      return;
    }
    Engine().vfile.use(text, buffer, size);
    return;
  }

  // Buffer and size must be given together or both left out; with neither, the area allocates its
  // own buffer below.
  if ((buffer == nullptr) != (size == 0)) {
    RaiseError(220, "Buffer is NIL or size is zero, attempting to open " + shown + " [USE]");
    return;
  }

  std::string alias;
  bool explicit_alias = false;
  if (size_t p = text.find(" ALIAS "); p != std::string::npos) {
    // " ALIAS " is seven characters long. In "CUST.DBF ALIAS C " it is found at 8, so the rest
    // from 15 is "C ", which is cut at the blank to "C".
    alias = text.substr(p + 7);
    alias = alias.substr(0, std::min(alias.find(' '), size_t{10}));
    explicit_alias = true;
  }
  const std::string name = zynex::AddExtension(ExpandPath(plain.substr(0, plain.find(' '))), "DBF");
  if (!explicit_alias) alias = AsciiUpper(BaseName(name)).substr(0, 10);

  if (AreaWithFile(name, Engine().selected)) {
    RaiseError(214, "File: " + name + " is already in use. [USE]");
    return;
  }

  // The new area stays local until each check has passed, so a failing return never leaves a
  // half-built one in the slot. The checks below close the file before RaiseError, since that may
  // halt.
  auto wa = std::make_unique<WorkArea>();
  wa->file_name = name;
  if (!OpenDbf(*wa)) return;

  if (!wa->heap.add(kDescriptorBytes)) {
    wa->file.close();
    RaiseError(217, "[USE(" + shown + ",<@Buffer>,<size>)]");
    return;
  }
  wa->alias = alias;

  const uint16_t computed = ComputeBufferSize(wa->fields);
  if (buffer == nullptr) {
    if (!wa->heap.add(computed)) {
      wa->file.close();
      RaiseError(217, "[USE(" + shown + ",NIL,0)]");
      return;
    }
    wa->owned_buffer.assign(computed, 0);
    wa->buffer = wa->owned_buffer.data();
    wa->buffer_size = computed;
    wa->buffer_owned = true;
  } else {
    // The sizes must agree exactly: a computed size of 120 refuses both 119 and 121.
    if (computed != size) {
      wa->file.close();
      RaiseError(216, "Database record/buffer size mismatch: " + name + " [USE]\n\rRecord Size=" +
                          std::to_string(computed) + ", Buffer Size=" + std::to_string(size));
      return;
    }
    // The caller's memory is used in place, not copied, so it must outlive the open area.
    wa->buffer = static_cast<uint8_t*>(buffer);
    wa->buffer_size = size;
    wa->pin_all = true;  // the program reads its buffer directly
  }
  if (AreaWithAlias(wa->alias, Engine().selected)) {
    wa->file.close();
    RaiseError(220, "Alias name \"" + wa->alias + "\" already in use. [USE]");
    return;
  }

  wa->readable_fields = static_cast<uint32_t>(std::min<size_t>(wa->fields.size(), kMaxFields));
  // `wa` is empty after the move; from here on the area is reached through the reference.
  WorkArea& area = InstallSelected(std::move(wa));
  // With no record to go to, the buffer is cleared and both end flags are set, so the area is at
  // its start and its end at once.
  if (area.count == 0) {
    std::fill(area.buffer, area.buffer + area.buffer_size, 0);
    ClearBuffer(area);
    area.at_end = area.at_start = true;
  } else {
    GoTop();
  }
  if (area.has_memo && Engine().memo.open) {
    Engine().memo.open(area, zynex::DropExtension(area.file_name));
    // A pack may have replaced the pair between the two opens.
    const uint32_t generation = area.generation;
    // A changed generation means the record loaded above may belong to the replaced table, so the
    // area is positioned again. The new table may be empty, hence the second count test and the
    // reset of recno.
    if (ErrorNumber() == 0 && area.memo && SettlePair(area) && area.generation != generation) {
      if (area.count == 0) {
        ClearBuffer(area);
        area.recno = 0;
        area.at_end = area.at_start = true;
      } else {
        GoTop();
      }
    }
  }
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetDbfEngine(UnitFloor::kDatabase, 30, ResetDbfEngine);

}  // namespace zynex::db
