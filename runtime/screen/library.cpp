// The library reader: ten library slots, OpenLibrary, PopLib, PopLibMem and
// the exit-time closing of every slot.
//
// Every number read from a library is checked before it is used: the screen
// count against the 100 directory entries, BCD offsets digit by digit, and
// each image's offset and size against the file or the linked image. A bad
// library gives the library's error, never a read outside the data.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/dosfs.h"
#include "platform/services.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/bytes.h"
#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace dos = platform::dos;

namespace {

// Heap charged for a slot record, its header copy and each directory entry.
constexpr size_t kSlotRecordSize = 599;
constexpr size_t kMinFreeForSlot = 600;
constexpr size_t kMinFreeAfterOpen = 60;
constexpr size_t kMinFreeForEntry = 16;
constexpr size_t kPeekSize = 34;
constexpr size_t kV4HeaderSize = 36;

// Short reads are reported as "Disk read error": the failure must reach the
// caller as a non-zero number.
constexpr int kShortRead = 100;
constexpr int kBadData = 13;

struct LibrarySlot {
  std::string file;
  dos::File handle;
  LibraryHeader header;
  std::vector<LibraryEntry> entries;
  bool header_loaded = false;
  bool open = false;
  bool keep_open = false;
};

struct LibraryState {
  std::array<std::unique_ptr<LibrarySlot>, kLibrarySlots> slots;
  bool exit_hook = false;
};

LibraryState& State() {
  static LibraryState s;
  return s;
}

platform::HeapBudget& Heap() { return platform::HeapBudget::instance(); }

// Gives a reservation back when it goes out of scope (also when a halt throws).
struct HeapHold {
  size_t bytes;
  ~HeapHold() { Heap().release(bytes); }
};

LibrarySlot* SlotAt(int slot) {
  if (slot < 1 || slot > kLibrarySlots) return nullptr;
  return State().slots[slot - 1].get();
}

// Frees the directory and header of a slot and closes its file; the slot
// record itself stays.
void ClearSlot(LibrarySlot& s) {
  Heap().release(s.entries.size() * kLibEntrySize);
  s.entries.clear();
  if (s.header_loaded) Heap().release(kLibHeaderSize);
  s.header_loaded = false;
  if (s.handle.is_open()) s.handle.close();
  s.open = false;
}

void FreeSlot(int slot) {
  auto& p = State().slots[slot - 1];
  if (!p) return;
  ClearSlot(*p);
  Heap().release(kSlotRecordSize);
  p.reset();
}

void CloseAtExit() { CloseLibraries(); }

int ReadExactAt(dos::File& f, int64_t pos, void* buf, size_t n) {
  size_t got = 0;
  const int rc = f.read_at(pos, buf, n, &got);
  if (rc != dos::kOk) return rc;
  return got == n ? dos::kOk : kShortRead;
}

std::string OpenMemoryText(std::string_view file) {
  return "Insufficient Memory to open screen library: " + std::string(file) + " [OpenLibrary]";
}
std::string ReadErrorText(std::string_view file) {
  return "ERROR reading screen library: " + std::string(file) + " [OpenLibrary]";
}
std::string CorruptText(const std::string& file) {
  return "ERROR: Corrupted screen library file: (" + file + ") [PopLib]";
}
std::string BadImageText(const std::string& key) { return "Invalid Tessora SQZ Format  found in " + key; }
std::string LoadMemoryText(const std::string& key) { return "Insufficient Memory  to load SQZ file from " + key; }

// How many bytes of an image PopImage needs: a version 4 image without a GET
// callback is shown from its header and cell stream alone. Returns 0 when the
// peeked bytes are no SQZ image, the image is shorter than its header says, or
// the header and cell stream it names would not cover the header itself.
size_t LoadSize(const uint8_t* peek, size_t n, size_t entry_size) {
  if (n < 2 || peek[0] != 'S') return 0;
  if (peek[1] == 3) return entry_size;
  if (peek[1] != 4) return 0;
  if (SqzSettings().get_callback) return entry_size;
  if (entry_size < kV4HeaderSize || n < 6) return 0;
  const size_t size = size_t{bytes::get16({peek, n}, 2)} + bytes::get16({peek, n}, 4);
  return size >= kV4HeaderSize && size <= entry_size ? size : 0;
}

}  // namespace

void OpenLibrary(int slot, std::string_view file, bool keep_open) {
  if (slot < 1 || slot > kLibrarySlots) {
    RaiseError(220, "Invalid screen library slot " + std::to_string(slot) + " [OpenLibrary]");
    return;
  }
  auto& p = State().slots[slot - 1];
  if (!p) {
    if (Heap().largest_block() < kMinFreeForSlot || !Heap().reserve(kSlotRecordSize)) {
      RaiseError(217, OpenMemoryText(file));
      return;
    }
    p = std::make_unique<LibrarySlot>();
    if (!State().exit_hook) {
      State().exit_hook = true;
      std::atexit(CloseAtExit);
    }
  } else {
    ClearSlot(*p);
  }
  LibrarySlot& s = *p;
  s.file.assign(file);
  s.keep_open = keep_open;

  if (const int rc = s.handle.open(s.file, dos::Mode::Read, true); rc != dos::kOk) {
    RaiseError(rc, "Library: " + s.file + " not found. [OpenLibrary]");
    return;
  }
  s.open = true;
  if (Heap().largest_block() <= kMinFreeAfterOpen || !Heap().reserve(kLibHeaderSize)) {
    ClearSlot(s);
    RaiseError(217, OpenMemoryText(file));
    return;
  }
  s.header_loaded = true;

  // The header and the longest directory in one read; what the header says
  // decides how much of it counts.
  uint8_t data[kLibHeaderSize + kLibDirectorySize];
  size_t got = 0;
  if (int rc = s.handle.read(data, sizeof data, &got); rc != dos::kOk || got < kLibHeaderSize) {
    ClearSlot(s);
    RaiseError(rc != dos::kOk ? rc : kShortRead, ReadErrorText(file));
    return;
  }
  const uint8_t* head = data;
  s.header = DecodeLibraryHeader(head);
  if (s.header.count > kLibMaxScreens) {
    FreeSlot(slot);
    RaiseError(kBadData, ReadErrorText(file));
    return;
  }

  const uint8_t* dir = data + kLibHeaderSize;
  const size_t dir_bytes = size_t{s.header.count} * kLibEntrySize;
  // One 15-byte block per entry, each needing 16 bytes free when it is taken:
  // the last one needs 15 x (count - 1) + 16 bytes from the start.
  if (s.header.count > 0) {
    const size_t need = kLibEntrySize * (s.header.count - 1u) + kMinFreeForEntry;
    if (Heap().largest_block() < need || !Heap().reserve(dir_bytes)) {
      FreeSlot(slot);
      RaiseError(217, OpenMemoryText(file));
      return;
    }
    s.entries.resize(s.header.count);
  }
  if (got < kLibHeaderSize + dir_bytes) {
    FreeSlot(slot);
    RaiseError(kShortRead, ReadErrorText(file));
    return;
  }
  for (size_t i = 0; i < s.entries.size(); ++i) s.entries[i] = DecodeLibraryEntry(dir + i * kLibEntrySize);
  if (!keep_open) s.handle.close();
}

void PopLib(int slot, std::string_view name) {
  SqzSettings().success = false;
  const std::string key = LibraryKey(name, true);
  LibrarySlot* s = SlotAt(slot);
  if (!s || !s->open) return;

  const int index = FindLibraryName(
      static_cast<int>(s->entries.size()), [&](int i) { return s->entries[i].name.data(); }, key);
  if (index < 0) {
    RaiseError(2, "ERROR: Screen " + key + " not found in screen library file: " + s->file + " [PopLib]");
    return;
  }
  const LibraryEntry entry = s->entries[index];
  const std::string file = s->file;
  const bool keep = s->keep_open;

  if (!s->handle.is_open()) {
    if (const int rc = s->handle.open(file, dos::Mode::Read, true); rc != dos::kOk) {
      RaiseError(rc, "ERROR: Unable to re-open screen library file (" + file + ") [PopLib]");
      return;
    }
  }
  // The file is closed again on every way out unless the slot keeps it open.
  struct Closer {
    LibrarySlot* s;
    bool keep;
    ~Closer() {
      if (!keep && s->handle.is_open()) s->handle.close();
    }
  } closer{s, keep};

  const auto offset = entry.offset();
  if (!offset) {
    RaiseError(kBadData, CorruptText(file));
    return;
  }
  // One free-memory look for both checks, and reads at the image's place
  // instead of a seek before each.
  const size_t free = Heap().largest_block();
  if (free < kPeekSize) {
    RaiseError(217, LoadMemoryText(key));
    return;
  }
  uint8_t peek[kPeekSize];
  const size_t want = std::min<size_t>(kPeekSize, entry.size);
  if (const int rc = ReadExactAt(s->handle, *offset, peek, want); rc != dos::kOk) {
    RaiseError(rc, "ERROR reading SQZ file data from " + key);
    return;
  }
  const size_t load = LoadSize(peek, want, entry.size);
  if (load == 0) {
    RaiseError(kBadData, BadImageText(key));
    return;
  }
  if (free < load || !Heap().reserve(load)) {
    RaiseError(217, LoadMemoryText(key));
    return;
  }
  const HeapHold hold{load};
  // The peeked bytes are the image's first; only the rest is read.
  std::vector<uint8_t> buffer(load);
  std::memcpy(buffer.data(), peek, want);
  if (load > want) {
    if (const int rc = ReadExactAt(s->handle, *offset + want, buffer.data() + want, load - want); rc != dos::kOk) {
      RaiseError(rc, "ERROR reading SQZ file data from " + key);
      return;
    }
  }
  if (load < entry.size && buffer[1] == 4) {
    // Only the header and cell stream were loaded: the buffer carries no data
    // field area, so its header must not point at one.
    bytes::put16(buffer, 6, 0);
    bytes::put16(buffer, 8, 0);
  }
  SqzSettings().success = true;
  PopImage(buffer);
}

void PopLibMem(std::span<const uint8_t> library, std::string_view name) {
  SqzSettings().success = false;
  const std::string key = LibraryKey(name, false);
  const std::string corrupt = "ERROR: Corrupted linked screen library [PopLibMem]";
  if (library.size() < kLibHeaderSize) {
    RaiseError(kBadData, corrupt);
    return;
  }
  const uint16_t count = bytes::get16(library, 22);
  if (count > kLibMaxScreens || library.size() < kLibHeaderSize + size_t{count} * kLibEntrySize) {
    RaiseError(kBadData, corrupt);
    return;
  }
  const uint8_t* dir = library.data() + kLibHeaderSize;
  const int index = FindLibraryName(
      count, [&](int i) { return reinterpret_cast<const char*>(dir + i * kLibEntrySize); }, key);
  if (index < 0) {
    RaiseError(2, "ERROR: Screen " + key + " not found in linked screen library [PopLibMem]");
    return;
  }
  const LibraryEntry e = DecodeLibraryEntry(dir + index * kLibEntrySize);
  const auto offset = e.offset();
  if (!offset || size_t{*offset} + e.size > library.size()) {
    RaiseError(kBadData, corrupt);
    return;
  }
  PopImage(library.subspan(*offset, e.size));
}

void CloseLibrary(int slot) {
  if (slot >= 1 && slot <= kLibrarySlots) FreeSlot(slot);
}

void CloseLibraries() {
  for (int i = 1; i <= kLibrarySlots; ++i) FreeSlot(i);
}

bool LibraryIsOpen(int slot) {
  const LibrarySlot* s = SlotAt(slot);
  return s && s->open;
}

std::string LibraryFileName(int slot) {
  const LibrarySlot* s = SlotAt(slot);
  return s && s->open ? s->file : std::string();
}

std::vector<LibraryEntry> LibraryDirectory(int slot) {
  const LibrarySlot* s = SlotAt(slot);
  return s && s->open ? s->entries : std::vector<LibraryEntry>{};
}

void ResetLibraryState() { CloseLibraries(); }

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetLibraryState(UnitFloor::kScreen, 50, ResetLibraryState);

}  // namespace zynex
