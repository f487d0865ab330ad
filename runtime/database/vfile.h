// Virtual files: work areas whose records live in a list in memory instead of
// a DBF file. Opened with USE "NAME LINKED LIST" or "NAME VIRTUAL FILE" (with
// optional " ALIAS X", an order keyword FIFO, LIFO, INSERTION, ASCENDING or
// DESCENDING, and a storage phrase TO HEAP/EMS/EXT/XMS/BIGGEST, all kept on
// the heap here) and a buffer; each record is a copy of that buffer. The
// record operations of dbf.h (Append, GoTop, SKIP, GO, Replace, DeleteRec,
// RecallRec, RecCount, RecNo, dEOF) work on them unchanged.
#pragma once

#include <functional>
#include <string>

namespace zynex::db {

// Installs the virtual-file unit into the DBF engine (after InitDbfEngine).
void InitVirtualFiles();

// Key of a record for the ASCENDING and DESCENDING orders; set per work area
// (the selected one) before the first Append.
using VirtualKey = std::function<std::string(const void* record)>;
void SetVirtualKey(VirtualKey key);

// Stack and queue operations on the selected virtual area.
void PushRec();    // adds the buffer as a new record (as Append)
void PopRec();     // takes the record at the list's take end into the buffer
                   // (LIFO: the last; otherwise the first) and removes it
void InsertRec();  // inserts the buffer before the current record
void SnipRec();    // removes the current record; the next becomes current

}  // namespace zynex::db
