// dBASE III record engine: 33 numbered work areas, each holding an open DBF
// file (dBASE II files are read too) or a virtual file, with one raw record
// image and one typed application buffer per area. Every navigation reads the
// record and unpacks it into the application buffer; every write packs the
// buffer back. Failures go through the library error state (RaiseError): with
// halting off the routine returns a neutral value and the caller tests
// ErrorNumber().
//
// Records are read through a map of the file, and a field is decoded into
// the application buffer when it is read (a field whose address the program
// took, and a buffer the program supplied, at every move). Writes, made
// through the engine or by another program, show at the next read.
//
// Application buffer layout: one byte deletion flag (0 or 1), then each field
// in file order:
//   C        length-prefixed string, length + 1 bytes
//   D        length-prefixed date text in the country format, 11 bytes
//   N, F     with decimals: 6-byte real (see runtime/ground/real48.h); without: int32, 4 bytes
//   M        int32 memo block number (0 = no memo text), 4 bytes
//   L        one boolean byte
// Numbers are stored in the machine's byte order; use the Get/Put helpers
// below or FieldAddress with real48.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zynex::db {

inline constexpr int kWorkAreas = 33;      // areas application code selects
inline constexpr int kEngineSlots = 35;    // 34 and 35 are the engine's own
inline constexpr int kAppendFromSlot = 35;
inline constexpr int kMaxFields = 128;
inline constexpr int kHeaderBlock = 4130;  // the header is read in one block of this size

// Library settings read by the engine.
struct DbfSettings {
  bool four_digit_years = false;  // D fields and LUpdate with 10-character dates
  int date_format = 0;            // country date style (0 MM/DD/YY, 1 YY.MM.DD, 3 DD-MM-YY, 4-6 DD.MM.YY, else DD/MM/YY)
  char decimal_point = '.';
  char thousands_separator = ',';
  char answer_yes = 'Y';
  char answer_no = 'N';
  bool skip_deleted = false;      // navigation skips records flagged "*"
  bool confirm_pack = false;
  bool show_progress = false;
  bool esc_abort = false;         // Pack and Search poll the keyboard for Esc
  bool commit_writes = false;     // each record write is followed by FlushFile
};
DbfSettings& Settings();

// Starts the engine: fresh state, settings taken from the country layer.
void InitDbfEngine();
// Program exit (programs register it with atexit): closes slots 34 and 35,
// then areas 1 to 33, updating their headers.
void ExitDbfEngine();
// Test helper: closes every file without header updates and starts afresh.
void ResetDbfEngine();

// One field of CreateDbf.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

// ---- work areas and opening ----
// Closes the selected area, then opens the file named by the command text
// ("NAME [ALIAS X]", or "... LINKED LIST" / "... VIRTUAL FILE"). An empty text
// only closes. Without a buffer (nullptr, 0) the engine allocates one.
void USE(std::string_view command, void* buffer = nullptr, uint16_t size = 0);
void Select(int area);                  // 1..33, or 0 for the lowest free area
void SelectAlias(std::string_view alias);
int SelectedArea();
std::string Alias();
std::string DbfName();
// The language driver byte of the selected area's file (header byte 29), which
// names the code page of its text; 0 when none is recorded or no file is open.
uint8_t LanguageDriver();
void CloseDatabases();
// True when the selected area's file could only be opened for reading (the
// user may not write it): it reads as usual and every write raises 5 "File
// access denied" with the routine's name.
bool ReadOnlyDbf();
// Refuses (220) field names that are not dBASE names (see ValidFieldName),
// names given twice, lengths outside 1 to 255 and more than 128 fields.
// `language_driver` goes into header byte 29 (0: none recorded).
void CreateDbf(std::string_view name, const std::vector<FieldSpec>& fields, uint8_t language_driver = 0);
// The memo file (DBT) paired with the DBF named `dbf_name`: beside the file
// its symbolic links end at, its extension in the same case.
std::string PairedMemoName(std::string_view dbf_name);
// A dBASE field name: a letter, then letters, digits or "_", at most 10 in all.
bool ValidFieldName(std::string_view name);

// ---- records ----
void GoTop();
void GoBottom();
void SKIP(int32_t n = 1);
void GO(int32_t n);
void Replace();
void Append();
void DeleteRec();
void RecallRec();
void ClearRecord();
// BeginUpdate takes the selected area's write lock and holds it until the
// matching EndUpdate, so that the writes between (memo texts and the records
// that point at them, a record read and changed) are one change for other
// processes. It takes up the header again, and the pair another process put
// under the name meanwhile (a pack): read the record to change after it, as
// a Replace or a deletion mark of a record read from a pair since replaced
// is refused (212). Calls nest. False with the error raised.
bool BeginUpdate();
void EndUpdate();
bool dEOF();
bool dBOF();
bool Deleted();
int32_t RecCount();
// Takes the record count the file's header gives now, so that records other
// processes appended since the open are seen; an area of a file that was
// empty moves to its first record. False with the error raised.
bool RefreshRecCount();
// The record count the header gives: more than RecCount when the file was
// cut short (such a file is read as what it holds, and writes to it are
// refused until it is packed).
uint32_t HeaderRecCount();
int32_t RecNo();
std::string LUpdate();
void GetDbfRecord(int32_t n);   // raw read into the record image
// The record image as the file holds the current record, valid until the
// next move or write (empty without a database).
std::string_view RecordText();
void PutDbfRecord(int32_t n);   // raw write of the record image (n > count appends)

// ---- fields (1-based numbers) ----
int FieldCount();
std::string Field(int n);
int FieldNo(std::string_view name);
char FieldType(int n);
int FieldLen(int n);
int FieldDec(int n);
void* FieldAddress(int n);       // 0: the buffer itself (deletion flag)
std::string FieldText(int n);    // display text
// Size of the selected area's application buffer (0 when not in use).
uint16_t BufferSize();
// Application buffer size for a list of fields (as USE computes it).
uint16_t BufferSizeFor(const std::vector<FieldSpec>& fields);

// Typed access to the selected area's application buffer.
std::string GetFieldStr(int n);                 // C and D text
// GetFieldStr's text without a copy: C and D point into the application
// buffer; valid until the next move, write or field read of the area.
std::string_view GetFieldView(int n);
void PutFieldStr(int n, std::string_view text); // C (cut to the length) and D
double GetFieldReal(int n);                     // N and F, with or without decimals
void PutFieldReal(int n, double value);         // integers are truncated
int32_t GetFieldLong(int n);                    // N and F without decimals, M
void PutFieldLong(int n, int32_t value);
bool GetFieldBool(int n);                       // L
void PutFieldBool(int n, bool value);

// ---- files ----
bool ValidFileName(std::string_view name);
bool FileExists(std::string_view name);
void EraseFile(std::string_view name);           // a name or a wildcard pattern
const std::vector<std::string>& EraseFailures(); // names the last EraseFile could not erase
void RenameFile(std::string_view old_name, std::string_view new_name);
void FlushFile();                                // commits the selected area's file

}  // namespace zynex::db
