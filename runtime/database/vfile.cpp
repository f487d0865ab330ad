// The virtual-file unit: records of a work area kept in memory.
#include "runtime/database/vfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"

namespace zynex::db {

namespace {

// Heap charged for each record on top of its buffer_size bytes.
constexpr size_t kNodeBytes = 14;

// Only Ascending and Descending place records by key. The other three append at the end and differ
// in what PopRec does: Fifo takes the first record, Lifo the last, and Insertion refuses.
enum class Order { Fifo, Lifo, Insertion, Ascending, Descending };

// One copy of the area's buffer. The deleted mark sits outside the bytes, so rewriting a record
// does not change it.
struct Record {
  std::vector<uint8_t> bytes;
  bool deleted = false;
  HeapReservation heap;
};

// Record number n is records[n - 1], and wa.count mirrors records.size(), so code that adds or
// removes records must update the count as well.
struct VirtualList {
  std::string name;
  Order order = Order::Fifo;
  VirtualKey key;
  std::vector<std::unique_ptr<Record>> records;  // in list order
};

// The cast is unchecked: vfile must be empty or hold the VirtualList that UseVirtual stores there.
VirtualList* ListOf(WorkArea& wa) { return static_cast<VirtualList*>(wa.vfile.get()); }

bool Sorted(const VirtualList& l) { return l.order == Order::Ascending || l.order == Order::Descending; }

// The selected area's list, or nullptr after raising an error for `op`.
VirtualList* SelectedList(std::string_view op, WorkArea** area) {
  WorkArea* wa = Current(op);
  if (!wa) return nullptr;
  if (!wa->is_virtual || !ListOf(*wa)) {
    RaiseError(1100, "Not a linked list: " + wa->file_name + " [(" + std::string(op) + ") VFILES]");
    return nullptr;
  }
  *area = wa;
  return ListOf(*wa);
}

void RaisePosition(const WorkArea& wa, int32_t n) {
  RaiseError(212, "Attempted to position to record number " + std::to_string(n) + "  Database record count is " +
                      std::to_string(wa.count) + " [VFILES]");
}

// A copy of the buffer as a new record, or nullptr after raising 217.
std::unique_ptr<Record> NewRecord(const WorkArea& wa, const VirtualList& l) {
  // Both reservations come before the copy, and the list is not touched until Link, so running out
  // of heap leaves the existing records and the position as they were.
  auto rec = std::make_unique<Record>();
  if (!rec->heap.add(kNodeBytes)) {
    RaiseError(217, "Not Enough HEAP to Setup Pointers.  Cannot Add new record to " + l.name + " [VFILES]");
    return nullptr;
  }
  if (!rec->heap.add(wa.buffer_size)) {
    RaiseError(217, "Not Enough HEAP Memory to add new record to " + l.name + " [VFILES]");
    return nullptr;
  }
  rec->bytes.assign(wa.buffer, wa.buffer + wa.buffer_size);
  return rec;
}

// Position (0-based) where a record with this key goes in a sorted list:
// after records with equal keys, so equal keys keep their append order.
size_t SortedPlace(const VirtualList& l, const Record& rec) {
  // The binary search relies on the list already being in key order. Ascending keys A, B, B, C and
  // a new B: the test holds for A, B and B but not for C, so the place is 3. Keys compare as
  // strings, so "10" comes before "9" unless numbers are padded to equal width.
  const std::string key = l.key(rec.bytes.data());
  auto before = [&](const std::unique_ptr<Record>& r) {
    const std::string k = l.key(r->bytes.data());
    return l.order == Order::Ascending ? !(key < k) : !(k < key);
  };
  return static_cast<size_t>(std::partition_point(l.records.begin(), l.records.end(), before) - l.records.begin());
}

// Links a new record at `place` (0-based) and makes it current.
void Link(WorkArea& wa, VirtualList& l, std::unique_ptr<Record> rec, size_t place) {
  l.records.insert(l.records.begin() + static_cast<std::ptrdiff_t>(place), std::move(rec));
  wa.count = static_cast<int32_t>(l.records.size());
  wa.recno = static_cast<int32_t>(place + 1);
  wa.at_end = wa.at_start = false;
  if (wa.state != kStateAppended) wa.state = kStateAppended;
}

// Adds the buffer by the list's order; `before_current` inserts it before the
// current record instead of at the end (unsorted lists).
bool Add(WorkArea& wa, VirtualList& l, bool before_current) {
  // Calling an empty std::function throws, so the key is checked before SortedPlace can use it.
  if (Sorted(l) && !l.key) {
    RaiseError(1100, "No key procedure for the sorted list " + l.name + " [VFILES]");
    return false;
  }
  auto rec = NewRecord(wa, l);
  if (!rec) return false;
  // The end is also the fallback for an insert without a valid current record, such as into an
  // empty list (recno 0) or after SnipRec removed the last record (recno is count + 1).
  size_t place = l.records.size();
  if (Sorted(l))
    place = SortedPlace(l, *rec);
  else if (before_current && wa.recno >= 1 && wa.recno <= wa.count)
    place = static_cast<size_t>(wa.recno - 1);
  Link(wa, l, std::move(rec), place);
  return true;
}

// Copies record n into the caller's buffer and makes it current. The callers make sure that n lies
// between 1 and wa.count.
void Load(WorkArea& wa, VirtualList& l, int32_t n) {
  const auto& bytes = l.records[static_cast<size_t>(n - 1)]->bytes;
  std::memcpy(wa.buffer, bytes.data(), std::min<size_t>(bytes.size(), wa.buffer_size));
  wa.recno = n;
  wa.at_end = wa.at_start = false;
}

// Leaves recno, the end flags and the buffer alone, so the caller must set the position
// afterwards. An area already marked as appended keeps that state instead of dropping to
// rewritten.
void Remove(WorkArea& wa, VirtualList& l, size_t index) {
  l.records.erase(l.records.begin() + static_cast<std::ptrdiff_t>(index));
  wa.count = static_cast<int32_t>(l.records.size());
  if (wa.state != kStateAppended) wa.state = kStateRewritten;
}

// Carries out one record operation for the engine, chosen by code. Reading or writing below record
// 1, or reading past the count, raises 212; deleting or recalling outside the range just returns
// false.
bool Op(WorkArea& wa, int code, int32_t n) {
  VirtualList* l = ListOf(wa);
  if (!l) return false;
  switch (code) {
    case kVRead:
      if (n < 1 || n > wa.count) {
        RaisePosition(wa, n);
        return false;
      }
      Load(wa, *l, n);
      return true;
    case kVWrite: {
      // Any number past the count appends one record: with 3 records, writing 4 or 9 both give a
      // fourth. In a sorted list its key decides where it lands, so recno need not equal n.
      if (n > wa.count) return Add(wa, *l, false);
      if (n < 1) {
        RaisePosition(wa, n);
        return false;
      }
      Record& rec = *l->records[static_cast<size_t>(n - 1)];
      std::memcpy(rec.bytes.data(), wa.buffer, std::min<size_t>(rec.bytes.size(), wa.buffer_size));
      wa.recno = n;
      if (Sorted(*l)) {  // a changed key moves the record to its place
        // The record must leave the list before the search, because its new key in the old place
        // would break the order SortedPlace relies on. With A, C, E and record 1 rewritten to D,
        // the search over C, E gives place 1, the list becomes C, D, E and recno 2.
        auto moved = std::move(l->records[static_cast<size_t>(n - 1)]);
        l->records.erase(l->records.begin() + (n - 1));
        const size_t place = SortedPlace(*l, *moved);
        l->records.insert(l->records.begin() + static_cast<std::ptrdiff_t>(place), std::move(moved));
        wa.recno = static_cast<int32_t>(place + 1);
      }
      if (wa.state != kStateAppended) wa.state = kStateRewritten;
      return true;
    }
    case kVDelete:
    case kVRecall:
      if (n < 1 || n > wa.count) return false;
      // Only the mark changes; the record keeps its number and bytes until kVPack erases it.
      l->records[static_cast<size_t>(n - 1)]->deleted = code == kVDelete;
      return true;
    case kVPack: {
      auto& r = l->records;
      // The kept records stay in order and close up: if 2 of 4 is marked, the former record 3
      // becomes 2.
      r.erase(std::remove_if(r.begin(), r.end(), [](const auto& rec) { return rec->deleted; }), r.end());
      wa.count = static_cast<int32_t>(r.size());
      if (wa.count == 0) {
        std::fill(wa.buffer, wa.buffer + wa.buffer_size, 0);
        wa.recno = 0;
        wa.at_end = wa.at_start = true;
      } else {
        Load(wa, *l, 1);
      }
      return true;
    }
    case kVClose:
      l->records.clear();
      // The area holds the list, so l must not be used after this reset.
      wa.vfile.reset();
      wa.count = wa.recno = 0;
      wa.state = kStateClosed;
      return true;
    default:
      RaiseError(1103, "[VFILES]");
      return false;
  }
}

bool IsDeleted(WorkArea& wa, int32_t n) {
  VirtualList* l = ListOf(wa);
  return l && n >= 1 && n <= wa.count && l->records[static_cast<size_t>(n - 1)]->deleted;
}

// Removes `phrase` (with its leading blank) from the text once.
void Strip(std::string& text, std::string_view phrase) {
  if (size_t p = text.find(phrase); p != std::string::npos) text.erase(p, phrase.size());
}

// Parses the command, then builds the whole area before installing it; each error returns before
// the buffer is cleared or the selected area is replaced.
void UseVirtual(std::string_view command, void* buffer, uint16_t size) {
  std::string text(command);  // normalised, ends with one blank
  const std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
  if (buffer == nullptr || size == 0) {
    RaiseError(220, "Nil buffer pointer [USE(" + shown + ",NIL,<size>)]");
    return;
  }
  // Each phrase goes with its leading blank, so the words around it stay separated: "CUST LINKED
  // LIST LIFO " becomes "CUST LIFO ".
  Strip(text, " LINKED LIST");
  Strip(text, " VIRTUAL FILE");
  const std::string name = text.substr(0, text.find(' '));
  std::string alias = name.substr(0, 10);
  if (size_t p = text.find(" ALIAS "); p != std::string::npos) {
    // The seven characters of " ALIAS " are skipped, then the alias ends at the next blank or
    // after 10 characters: CUSTOMERLIST gives CUSTOMERLI.
    alias = text.substr(p + 7);
    alias = alias.substr(0, std::min(alias.find(' '), size_t{10}));
  }
  if (AreaWithFile(name, SelectedArea()) || AreaWithAlias(alias, SelectedArea())) {
    RaiseError(220, "Alias name \"" + alias + "\" already in use. [USE]");
    return;
  }
  auto wa = std::make_unique<WorkArea>();
  if (!wa->heap.add(kDescriptorBytes)) {
    RaiseError(217, "[USE(" + shown + ",<@Buffer>,<size>)]");
    return;
  }
  auto list = std::make_shared<VirtualList>();
  list->name = name;
  const std::string padded = " " + text;
  // The blanks on both sides make a keyword match only as a whole word. Later tests override
  // earlier ones, so LIFO with ASCENDING gives Ascending; with no keyword the list stays Fifo.
  if (padded.find(" LIFO ") != std::string::npos) list->order = Order::Lifo;
  if (padded.find(" INSERTION ") != std::string::npos) list->order = Order::Insertion;
  if (padded.find(" ASCENDING ") != std::string::npos) list->order = Order::Ascending;
  if (padded.find(" DESCENDING ") != std::string::npos) list->order = Order::Descending;

  std::memset(buffer, 0, size);
  wa->file_name = name;
  wa->alias = alias;
  wa->is_virtual = true;
  wa->record_length = size;
  // The area keeps the pointer itself, so the caller's buffer must outlive the area.
  wa->buffer = static_cast<uint8_t*>(buffer);
  wa->buffer_size = size;
  wa->state = kStateOpen;
  wa->at_end = wa->at_start = true;
  wa->vfile = list;
  InstallSelected(std::move(wa));
}

}  // namespace

void InitVirtualFiles() {
  VirtualHooks& h = Engine().vfile;
  h.use = UseVirtual;
  h.op = Op;
  h.deleted = IsDeleted;
}

// Records already in the list are not sorted again, so changing the key of a filled sorted list
// would upset the order SortedPlace needs.
void SetVirtualKey(VirtualKey key) {
  WorkArea* wa = nullptr;
  if (VirtualList* l = SelectedList("SetVirtualKey", &wa)) l->key = std::move(key);
}

void PushRec() {
  WorkArea* wa = nullptr;
  if (VirtualList* l = SelectedList("PushRec", &wa)) Add(*wa, *l, false);
}

// In a sorted list the key decides the place and the current record plays no part.
void InsertRec() {
  WorkArea* wa = nullptr;
  if (VirtualList* l = SelectedList("InsertRec", &wa)) Add(*wa, *l, true);
}

void PopRec() {
  WorkArea* wa = nullptr;
  VirtualList* l = SelectedList("PopRec", &wa);
  if (!l) return;
  if (l->order == Order::Insertion) {
    RaiseError(1100, "Cannot POP a Record in INSERTION Mode from " + l->name + " [(PopRec) VFILES]");
    return;
  }
  if (l->records.empty()) {
    RaiseError(1100, "Virtual File Empty - No more records to POP from " + l->name + " [(PopRec) VFILES]");
    return;
  }
  // Sorted lists also give up their first record: the smallest key when ascending, the greatest
  // when descending.
  const size_t index = l->order == Order::Lifo ? l->records.size() - 1 : 0;
  // Load has to come first, since Remove destroys the bytes.
  Load(*wa, *l, static_cast<int32_t>(index + 1));
  Remove(*wa, *l, index);
  // The position moves to the next record to be popped, but the buffer still holds the popped one:
  // LIFO with 3 records returns record 3 and leaves recno at 2.
  wa->recno = wa->count == 0 ? 0 : (l->order == Order::Lifo ? wa->count : 1);
  wa->at_end = wa->at_start = wa->count == 0;
}

void SnipRec() {
  WorkArea* wa = nullptr;
  VirtualList* l = SelectedList("SnipRec", &wa);
  if (!l) return;
  if (wa->recno < 1 || wa->recno > wa->count) {
    RaisePosition(*wa, wa->recno);
    return;
  }
  Remove(*wa, *l, static_cast<size_t>(wa->recno - 1));
  // The old number now belongs to the following record: after snipping 2 of 3, the former 3 is
  // loaded as 2. Snipping the last one leaves recno one past the count, with a zeroed buffer and
  // at_end set.
  if (wa->recno <= wa->count) {
    Load(*wa, *l, wa->recno);
  } else {
    std::memset(wa->buffer, 0, wa->buffer_size);
    wa->recno = wa->count + 1;
    wa->at_end = true;
    wa->at_start = wa->count == 0;
  }
}

}  // namespace zynex::db
