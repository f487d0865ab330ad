// The structure editor: a full-screen form of up to 128 field definitions
// that creates a DBF file or changes the structure of an existing one while
// keeping its records, and the checks and file steps behind it.
//
// Changing a structure never puts the original at risk: the new file is
// built beside it as "$CREATE$.$$$" and put in place with one rename, so at
// every moment the file's name holds either the old file or the new one.
// The new file keeps the memo block numbers of its memo fields and shares
// the existing DBT, which therefore never changes; the backups FILE.BAK (and
// FILE.TBK, a copy of the DBT) are complete before the switch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zynex::db {

inline constexpr int kMaxStructureFields = 128;
inline constexpr int kMaxRecordData = 4000;  // sum of the widths, deletion flag not counted

struct StructField {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  bool operator==(const StructField&) const = default;
};

// Width of the types that have a fixed one (D 8, L 1, M 10), else 0.
int FixedWidth(char type);
// Largest width of a type (C 254, N and F 19, fixed types their width).
int MaxWidth(char type);
// Sum of the widths of the fields.
int RecordData(const std::vector<StructField>& table);
// The type shown in the form: "Character", "Numeric  ", "Float    ",
// "Date     ", "Logical  " or "Memo     ".
std::string TypeName(char type);
// The type after `type` in the SPACE order C, D, L, N, F, M.
char NextType(char type);

// Checks of one entry of field `index`; each returns the message, or "" when
// the value is accepted.
std::string CheckName(const std::vector<StructField>& table, size_t index, const std::string& name);
std::string CheckWidth(const std::vector<StructField>& table, size_t index, int width);
std::string CheckDecimals(char type, int width, int decimals);
// The first field that fails a check (with its message), or -1.
int FirstBadField(const std::vector<StructField>& table, std::string* message);

// Loads the structure of an existing file. False (with the error state set)
// when it cannot be opened as a DBF file.
bool LoadStructure(const std::string& name, std::vector<StructField>* table);

// True when only names differ: same count, and every field keeps its type,
// width and decimals.
bool OnlyNamesChanged(const std::vector<StructField>& before, const std::vector<StructField>& after);

// Creates (or replaces) `name` as an empty file of the structure, with its
// memo file when a field is M. Built beside it and renamed into place.
bool CreateStructure(const std::string& name, const std::vector<StructField>& table);
// Writes the new names into the field descriptors of `name`; nothing else
// of the file changes. I/O failures raise "I/O Error # n opening ... for
// update." and its kin.
bool RenameFieldsInPlace(const std::string& name, const std::vector<StructField>& table);

// What a restructure reports as it goes.
struct RestructureHooks {
  std::function<void(int32_t appended)> progress;  // after each record
  std::function<void(int step)> probe;             // test probe, see RestructureStep
};
enum RestructureStep : int {
  kRestructureCopied = 1,   // the new file is complete and on disk
  kRestructureBackedUp = 2, // FILE.BAK (and FILE.TBK) are in place
  kRestructureSwitched = 3, // the new file carries the name
};
// Carries the records of `name` into a file of the new structure (fields of
// the same name are converted by AppendFrom's rules), keeps the old file as
// FILE.BAK (and its DBT as FILE.TBK when the new structure has a memo
// field), and puts the new file in its place. On failure the original stays
// as it was and the error is raised.
bool Restructure(const std::string& name, const std::vector<StructField>& table,
                 const RestructureHooks& hooks = {});

// The interactive editor. `name` may be empty (it is asked for); on return
// it holds the full name of the file written, or "" when the user left
// without saving.
void StructureEditor(std::string& name);

}  // namespace zynex::db
