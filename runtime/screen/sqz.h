// SQZ screen images: the header, the run-length coded cell stream and the
// 183-byte data field records. PopImage shows version 3 and 4 images; the
// squeeze writer and BuildSqzFile produce version 4 files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <zynex/runtime/screen/image.h>

namespace zynex {

inline constexpr size_t kSqzHeaderSize = 36;
inline constexpr size_t kSqzV3HeaderSize = 12;
inline constexpr size_t kFieldRecordSize = 183;
inline constexpr size_t kOldFieldRecordSize = 49;
inline constexpr int kMaxFields = 64;

inline constexpr const char* kInvalidSqzText = "Invalid Tessora SQZ Format ";
inline constexpr const char* kUnknownTypeText = "Unknown Screen Type in SQZ file.";
inline constexpr const char* kWrongGetAreaText =
    "The SQZ file has the wrong size GET area. Cannot read the GET records.";

using FieldBytes = std::array<uint8_t, kFieldRecordSize>;

// A data field record. Strings keep at most the stated number of characters.
struct FieldRecord {
  int16_t col = 0;             // 1-based column of the first cell
  int16_t row = 0;             // 1-based row
  std::string alias;           // database alias, up to 10
  std::string name;            // variable name, up to 20
  std::string picture;         // picture clause, up to 50
  uint8_t get = 0;             // 1 GET (input) field, 0 SAY (display) field
  uint8_t fg = 7, bg = 0;      // colours
  uint8_t length = 0;          // field length
  std::string type;            // field type code, up to 2
  uint8_t decimals = 0;
  uint8_t no_edit = 0;
  uint8_t blank = 0;           // blanked when the first character is typed
  uint8_t required = 0;
  std::string lower, upper;    // range, up to 10 each
  std::string valid, when;     // clauses, up to 25 each
  std::string reserved;        // up to 10; empty in records the designer creates
  bool operator==(const FieldRecord&) const = default;
};

FieldRecord DecodeField(std::span<const uint8_t, kFieldRecordSize> raw);
// Room past each string's length is zero-filled.
FieldBytes EncodeField(const FieldRecord& f);
// Column and row of a raw record.
int16_t FieldColumn(std::span<const uint8_t, kFieldRecordSize> raw);
int16_t FieldRow(std::span<const uint8_t, kFieldRecordSize> raw);
// Moves a raw record to another cell; every other byte stays as it is.
void SetFieldPosition(std::span<uint8_t, kFieldRecordSize> raw, int col, int row);

// A 49-byte record of a version 3 ".GET" file, converted: position made
// 1-based, name and picture padded with spaces, the newer strings all spaces.
FieldRecord ConvertOldField(std::span<const uint8_t, kOldFieldRecordSize> old);
// A whole ".GET" file; nothing when its size is not a multiple of 49.
std::optional<std::vector<FieldRecord>> ConvertGetFile(std::span<const uint8_t> file);

// A checked image header with the positions of its parts in the data.
struct SqzImage {
  int version = 4;             // 3 or 4
  int type = kSubScreen;       // 0..6 (version 3: 1 for 1920 cells, 2 for 2000, else 0)
  ImageRect rect;              // as stored
  uint8_t border = 0;
  uint8_t bright = 0;          // version 4 byte 27 (version 3: 1 when the blink value is 9)
  uint8_t blink = 41;          // blink control value: 9 bright backgrounds, else blinking
  uint8_t bar = 0x70;          // light-bar attribute as stored
  bool has_menu = false;
  ImageRect menu{0, 0, 0, 0};  // menu rectangle, when has_menu
  uint8_t line_byte = 25;      // 25, 43, 50, 60 or 66
  size_t cells_offset = 0, cells_length = 0;    // cell stream
  size_t cells_used = 0;       // bytes of the stream the image's cells take
  size_t fields_offset = 0, fields_length = 0;  // data field area (version 4)
  size_t end = 0;              // bytes the whole image occupies
};

enum class SqzStatus {
  kOk,
  kInvalid,       // error 13, kInvalidSqzText
  kUnknownType,   // version 4 type 5 or above 6: error number = type, kUnknownTypeText
};

// Reads and checks an image: signature and version, header size, rectangle
// and menu coordinates, every offset and length against the data, and (for a
// known type) that the cell stream describes exactly the image's cells
// without running past the data, a row end of a sub-screen or the screen.
// The display refuses 60-line screens (type 5) although the writer makes
// them; tools that only read a file's contents pass accept_type5 to get them
// checked and decoded like any other image (their rows are coded one by one).
SqzStatus ParseSqz(std::span<const uint8_t> data, SqzImage& out, bool accept_type5 = false);

// The rectangle the image's cells fill in its own coordinates: the stored
// rectangle of a sub-screen; for a full screen 80 columns by its lines, from
// the stored top row when the stored rectangle has that shape, else row 1.
ImageRect SqzCellRect(const SqzImage& img);

// Off-screen or video memory: `rows` rows of 80 cells, character then attribute.
struct Canvas {
  uint8_t* mem = nullptr;
  int rows = 0;
};

// Decodes the cells of an image that ParseSqz accepted so that its cell
// rectangle lands with its top-left corner at (left, top), 1-based; cells
// that fall outside the canvas are skipped. `reduce` is a 256-entry attribute
// table or null. Returns false when the stream is corrupt (nothing is written
// outside the canvas either way).
bool DecodeSqzCells(std::span<const uint8_t> data, const SqzImage& img, int left, int top, Canvas canvas,
                    const uint8_t* reduce);

// Library-wide settings of the image reader; ResetSqzState gives the start-up
// values.
using GetCallback = std::function<void(FieldBytes& record)>;
struct SqzState {
  GetCallback get_callback;    // called for each data field record of a popped version 4 image
  bool draw_off = false;       // PopImage walks the data fields only
  bool snow_check = true;      // CGA snow avoidance allowed (no effect on this platform)
  bool success = false;        // outcome of the last PopImage
};
SqzState& SqzSettings();
void ResetSqzState();

// The callback gets a private copy of each record; it may clear the callback
// (SetGetCallback(nullptr)) to skip the remaining records.
void SetGetCallback(GetCallback cb);
void SetDrawOff(bool on);
bool PopImageSucceeded();

// Shows a version 3 or 4 image held in memory, walks its data field area for
// the GET callback and sets the success flag. Errors (halting off returns):
// 13 "Invalid Tessora SQZ Format " for anything that is not a sound image;
// the type byte with "Unknown Screen Type in SQZ file."; 13 "The SQZ file has
// the wrong size GET area. Cannot read the GET records." after drawing.
void PopImage(std::span<const uint8_t> image);

// The first `max_bytes` bytes of a screen file, for PopImage; nullopt when the
// file cannot be opened, empty when it cannot be read.
std::optional<std::vector<uint8_t>> ReadScreenFile(const std::string& name, size_t max_bytes);

// A working screen: `rows` rows of 80 cells, row 1 first.
struct CellView {
  const uint8_t* cells = nullptr;
  int rows = 0;
};

// Squeezes the rectangle of the working screen into cell stream bytes. With
// a size type of 1..4 or 6 and a rectangle of that full screen's cell count
// the cells are one sequence; otherwise each row is coded on its own.
std::vector<uint8_t> Squeeze(CellView screen, const ImageRect& rect, int size_type);

// Display options and menu area stored with a saved screen.
struct SqzSaveOptions {
  uint8_t border = 0;
  bool bright = false;         // blinking off, bright backgrounds
  uint8_t bar = 0x70;          // light-bar attribute of the menu
  bool has_menu = false;       // a menu area is defined
  ImageRect menu{0, 0, 0, 0};
};

// The complete version 4 file for the rectangle of the working screen: header,
// cell stream, and the records of `fields` that lie inside the rectangle
// (every record for a full screen), in order. The menu is stored only when it
// lies wholly inside the rectangle. Throws std::invalid_argument when the
// rectangle is not on the working screen or the size type is not 1..6.
std::vector<uint8_t> BuildSqzFile(CellView screen, const ImageRect& rect, int size_type,
                                  std::span<const FieldBytes> fields, const SqzSaveOptions& opts);

}  // namespace zynex
