// Memo files: the text of M fields kept in the companion DBT file (blocks of
// 512 bytes, each text its lines ended by CR LF, then 1Ah). InitMemo installs
// the unit into the DBF engine, which then opens and closes the DBT with the
// DBF, packs it after Pack and copies texts during AppendFrom. All routines
// act on the selected work area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zynex::db {

inline constexpr int kMemoBlock = 512;
inline constexpr size_t kMaxMemoLine = 255;

struct MemoUnit {
  // When on, a line containing the marker AEh is written without the marker
  // and ended by 8Dh (soft return) instead of 0Dh.
  bool soft_return_writing = false;
};
MemoUnit& MemoSettings();
void ResetMemoUnit();

// Installs the memo hooks into the engine (after InitDbfEngine).
void InitMemo();

// Reads the memo text at `block` into lines (lines end at 0Dh, 8Dh or 1Ah; a
// following 0Ah is skipped; lines longer than 255 characters are split).
// Block 0 gives no lines.
std::vector<std::string> ReadMemo(int32_t block);
// Appends the lines as a new memo text and returns its block number (0 when
// there is nothing to write, or after an error).
int32_t WriteMemo(const std::vector<std::string>& lines);
// Removes texts that no record refers to and renumbers the memo fields.
void PackMemoFile();
// Creates an empty 513-byte DBT file (extension DBT added when missing).
void CreateMemoFile(std::string_view name);
// Reads the memo of field `field` of the current record for the memo editor;
// no editor is linked into this system, so it then raises an error.
void EditMemo(int field);
// The same for the memo text at `block`: what a Memo GET's Ctrl-Home runs
// once InitMemo has installed it as the memo editor.
void EditMemoText(int32_t block);
// Full name of the selected area's open DBT file (empty when none).
std::string MemoFileName();

}  // namespace zynex::db
