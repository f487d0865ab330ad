// Whole-file operations of the DBF engine on the selected work area:
// removing deleted records, appending another file's records with field
// conversion, searching the file's text, raw field access by record number,
// and the helpers that read numbers and dates typed in the country format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zynex::db {

struct BulkState {
  // Set to 27 when Esc stopped a Search (browse reads it); cleared by Search.
  uint8_t esc_flag = 0;
  // Test probe: called at each step of Pack and AppendFrom (see PackStep
  // and AppendStep) so a test can interrupt the operation there. Empty in
  // programs.
  std::function<void(int step)> step_probe;
  // When set, called by Pack after each chunk of records it copied and by
  // AppendFrom after each block it wrote, with the records gone through and
  // the records there are to go through (a progress display).
  std::function<void(int64_t done, int64_t total)> progress;
  // When set, AppendFrom copies the block numbers of memo fields instead of
  // the memo texts: the destination is to share the source's DBT file (a
  // restructure keeps the DBT as it is).
  bool keep_memo_blocks = false;
};
BulkState& Bulk();
void ResetBulk();

// Steps of Pack (and PackMemoFile) reported to BulkState::step_probe.
enum PackStep : int {
  kPackCopying = 1,       // after each chunk of kept records was written to the copies
  kPackCopied = 2,        // the packed copies (DBF and DBT) are complete and on disk
  kPackMarked = 5,        // the marker naming the renames is on disk
  kPackHalfReplaced = 6,  // the DBT copy has replaced the DBT, the DBF not yet
  kPackReplaced = 3,      // the copies have replaced the pair
  kPackDone = 4,          // the work area reads the packed pair
};

// Steps of AppendFrom reported to BulkState::step_probe.
enum AppendStep : int {
  kAppendStarted = 11,    // the undo record is on disk
  kAppendWriting = 12,    // after each block of records (and their memo texts) was written
  kAppendCommitted = 13,  // the new count is in the header
};

// Removes the records marked deleted, with the memo texts only they refer
// to. Packed copies of the DBF and its DBT are written beside them and put
// in place as one step, so an interrupted pack (Esc and "Y", an I/O error,
// the process killed) leaves either the old pair or the packed one, never a
// mixture; the next open completes a pack interrupted while renaming.
void Pack();

// Appends the records of another DBF file (open in a work area or on disk),
// from its current record to its end, while `condition` (if given) holds.
// Fields are matched by name and converted by type. It is all or nothing:
// the records and memo texts reach the files in blocks, and the count
// reaches the header only when all are on disk; a failure, a halt or a
// killed process cuts both files back to what they held before.
void AppendFrom(std::string_view name, const std::function<bool()>& condition = {});

// Finds the next record whose raw text contains `text` (case-insensitive,
// accented letters included). `field` in: the wanted field or 0 for any; out:
// the field where the text was found, 0 when not found. On a match the
// record becomes current. Returns true on a match.
bool Search(std::string_view text, bool from_top, int& field);

// Raw text of field `field` (0: the deletion flag) of record `recno`, read
// straight from the file; empty when the numbers are out of range.
std::string Peek(int field, int32_t recno);
// Writes the first min(text length, field length) characters of `text` into
// field `field` (0: the deletion flag byte) of record `recno` in the file.
void Poke(std::string_view text, int field, int32_t recno);

// Reads a number typed in the country format ("$", "+", blanks, thousands
// separators tolerated); text that is not a number gives 0.
double TextToReal(std::string_view text);
// TextToReal clamped to the 32-bit range and truncated.
int32_t TextToLong(std::string_view text);
// True for a date text in the country format (two- or four-digit year) that
// names a real day, or for the all-blank date.
bool ValidDate(std::string_view text);

// The case folding Search uses: a-z and the code page 437 letters
// ü é ä å ç æ ö ñ map to their capitals; every other byte is itself.
uint8_t SearchFold(uint8_t ch);

}  // namespace zynex::db
