// Screen libraries (TXL files): up to 100 named SQZ images behind a sorted
// directory. The reader pops screens from a library file through one of ten
// library slots (OpenLibrary, PopLib) or from a library image linked into the
// program (PopLibMem); ScreenLibrary is the writer the library manager uses.
//
// File layout: a 46-byte header, a 1500-byte directory of 100 entries of 15
// bytes, then the screen images. Offsets in the header and directory are six
// decimal digits in packed BCD; every other number is little-endian.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zynex {

namespace platform::dos {
class File;
}

inline constexpr size_t kLibHeaderSize = 46;
inline constexpr size_t kLibDirectorySize = 1500;
inline constexpr size_t kLibEntrySize = 15;
inline constexpr int kLibMaxScreens = 100;
inline constexpr size_t kLibFirstImage = kLibHeaderSize + kLibDirectorySize;  // 1546
inline constexpr uint32_t kLibMaxFileSize = 999999;  // largest packed BCD value
inline constexpr int kLibrarySlots = 10;
inline constexpr size_t kLibNameSize = 8;

// --- Packed BCD: six decimal digits, two per byte, high nibble first ---------

// False (and `out` untouched) when `value` exceeds 999999.
bool EncodeBcd6(uint32_t value, uint8_t out[3]);
// nullopt when a nibble holds a digit above 9.
std::optional<uint32_t> DecodeBcd6(const uint8_t in[3]);

// --- Header and directory entries ------------------------------------------

struct LibraryHeader {
  std::array<uint8_t, 3> signature{2, 'S', 'L'};
  uint8_t version = 2;
  std::string stamp;                     // MM/DD/YY HH:MM:SS, at most 17 characters
  uint16_t count = 0;                    // valid directory entries
  std::array<uint8_t, 3> size_bcd{};     // file size at the last update
  uint8_t header_length = kLibHeaderSize;
  uint16_t directory_length = kLibDirectorySize;

  bool has_signature() const { return signature == std::array<uint8_t, 3>{2, 'S', 'L'}; }
  std::optional<uint32_t> size() const { return DecodeBcd6(size_bcd.data()); }
};

void EncodeLibraryHeader(const LibraryHeader& h, uint8_t out[kLibHeaderSize]);
LibraryHeader DecodeLibraryHeader(const uint8_t in[kLibHeaderSize]);

struct LibraryEntry {
  std::array<char, kLibNameSize> name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // upper case, space padded
  std::array<uint8_t, 3> offset_bcd{};   // image offset from the start of the file
  uint16_t size = 0;                     // image size in bytes
  uint16_t reserved = 0;

  std::optional<uint32_t> offset() const { return DecodeBcd6(offset_bcd.data()); }
  std::string name_text() const { return std::string(name.data(), name.size()); }
  // The name without its padding.
  std::string trimmed_name() const;
};

void EncodeLibraryEntry(const LibraryEntry& e, uint8_t out[kLibEntrySize]);
LibraryEntry DecodeLibraryEntry(const uint8_t in[kLibEntrySize]);

// --- Names and look-up -----------------------------------------------------

// The directory key for a screen name: its first 8 characters, upper-cased
// with the country rules, cut before the first space when `cut_at_space`,
// padded with spaces to 8.
std::string LibraryKey(std::string_view name, bool cut_at_space);

// Binary search of `count` names in directory order; `name_at(i)` gives the
// 8 name bytes of entry i. Returns the index, or -1.
int FindLibraryName(int count, const std::function<const char*(int)>& name_at, std::string_view key);

// The library's creation/update stamp for a local time.
std::string LibraryStamp(const std::tm& t);

// Sorts entries by name in ascending byte order; entries with equal names
// keep their order.
void SortLibraryEntries(std::vector<LibraryEntry>& entries);

// --- Reader: library slots 1 to 10 -----------------------------------------

// Loads the header and directory of `file` into `slot`. Failures are raised
// through the error state (number and text) and leave the slot closed.
void OpenLibrary(int slot, std::string_view file, bool keep_open);
// Finds `name` in the slot's directory, reads its image and shows it with
// PopImage. Clears the success flag first; an empty or closed slot returns
// without an error.
void PopLib(int slot, std::string_view name);
// The same for a complete library image held in memory.
void PopLibMem(std::span<const uint8_t> library, std::string_view name);

// Closes one slot (frees it and closes its file) or every slot. Every open
// slot is also closed when the program ends.
void CloseLibrary(int slot);
void CloseLibraries();

// What a slot holds (for tools and tests). Empty when the slot is closed.
bool LibraryIsOpen(int slot);
std::string LibraryFileName(int slot);
std::vector<LibraryEntry> LibraryDirectory(int slot);

// Closes every slot and restores the reader's initial state.
void ResetLibraryState();

// --- Writer ------------------------------------------------------------------

// Results of ScreenLibrary besides DOS error numbers (which are positive).
enum : int {
  kLibOk = 0,
  kLibNotALibrary = -1,    // no "SL" signature or fewer than 46 bytes
  kLibBadVersion = -2,     // version byte is not 2
  kLibShortDirectory = -3, // fewer than 1500 directory bytes
  kLibCorrupt = -4,        // count above 100, bad BCD, entry outside the file
  kLibFull = -5,           // 100 screens already
  kLibNameExists = -6,     // another screen has that name
  kLibTooLarge = -7,       // the file would exceed 999999 bytes, or an image 65535
  kLibNoSuchScreen = -8,   // index or name not in the directory
  kLibAborted = -9,        // the progress callback asked to stop
  kLibNoScreenLeft = -10,  // a pack would remove every screen
  kLibLocked = -11,        // another writer held the library's lock for the whole wait
};

// A short description of a writer result (DOS numbers give their message).
std::string LibraryResultText(int result);

// The library file as the library manager edits it. Every change writes the
// complete new library to a temporary file beside it and renames it over the
// old one, so a failure leaves the library as it was.
//
// Writers in several processes take turns: every change holds the library's
// write lock (an fcntl lock on the file) from reading the library to renaming
// the new one in, and reads header and directory again once it holds it, so
// a change made meanwhile by another writer is kept. A writer that cannot
// get the lock within `lock_wait` changes nothing and gets kLibLocked.
class ScreenLibrary {
 public:
  ScreenLibrary();
  ~ScreenLibrary();
  ScreenLibrary(ScreenLibrary&&) noexcept;
  ScreenLibrary& operator=(ScreenLibrary&&) noexcept;

  // Reads header and directory of an existing library and checks them.
  int Open(std::string_view file);
  // Writes a new, empty library (replacing any file of that name).
  int Create(std::string_view file);

  const std::string& file() const { return file_; }
  const LibraryHeader& header() const { return header_; }
  const std::vector<LibraryEntry>& entries() const { return entries_; }
  int count() const { return static_cast<int>(entries_.size()); }

  // Index of the screen called `name` (upper-cased, padded), or -1.
  int Find(std::string_view name) const;
  // Reads screen `index`'s image.
  int ReadImage(int index, std::vector<uint8_t>* out) const;

  // Holds the write lock across several steps (each change inside takes it
  // no further), so that what a caller checks is what it changes: reads
  // header and directory again once the lock is held. Unlock, or the
  // destructor, lets it go.
  int Lock();
  void Unlock();
  bool locked() const { return lock_depth_ > 0; }
  // How long a change waits for another writer to let the lock go.
  std::chrono::milliseconds lock_wait{10000};

  // Appends an image under `name` (its first 8 characters, upper case).
  int Add(std::string_view name, std::span<const uint8_t> image);
  struct NamedImage {
    std::string name;
    std::span<const uint8_t> image;
  };
  // Appends every image in one change: all of them or, on a failure, none.
  int Add(std::span<const NamedImage> screens);
  // Removes the screens for which `remove(index)` is true (indexes into
  // entries() as they were before the call). `progress(done,
  // total)` is called before each kept screen is copied; false aborts.
  int Pack(const std::function<bool(int)>& remove,
           const std::function<bool(int, int)>& progress = nullptr);
  // Removes the screen called `name` and appends the new image in its place.
  int Replace(std::string_view name, std::span<const uint8_t> image);
  // Gives screen `index` a new name and re-sorts the directory.
  int Rename(int index, std::string_view new_name);

  // The local time used for stamps; tests set it.
  std::function<std::tm()> clock;

 private:
  std::string now_stamp() const;
  int load_file(std::vector<uint8_t>* bytes) const;
  int image_bounds(const LibraryEntry& e, size_t file_size, uint32_t* offset) const;
  int build_packed(const std::vector<uint8_t>& old, const std::function<bool(int)>& remove,
                   const std::function<bool(int, int)>& progress, std::vector<uint8_t>* out,
                   std::vector<LibraryEntry>* entries) const;
  int append_image(std::vector<uint8_t>& bytes, std::vector<LibraryEntry>& entries,
                   std::string_view name, std::span<const uint8_t> image) const;
  int commit(std::vector<uint8_t>& bytes, std::vector<LibraryEntry>& entries, bool write_header);
  int read_directory(std::string_view file);
  int begin_write();
  void end_write();

  struct WriteLock;
  platform::dos::File& held();
  std::unique_ptr<WriteLock> lock_;
  int lock_depth_ = 0;
  std::string file_;
  LibraryHeader header_;
  std::vector<LibraryEntry> entries_;
};

// Why `name` cannot be a screen name, or "" when it can. Names follow DOS
// file name rules so that a screen can be extracted to a file of its own
// name in a chosen directory and found again by the reader (which stops a
// name at its first blank): 1 to 8 characters, no blanks, control
// characters, any of / \ * ? : " < > |, or "..".
std::string ScreenNameProblem(std::string_view name);

// The screen name the library manager gives a file: its base name without
// directory and extension, first 8 characters, upper case.
std::string LibraryNameFromFile(std::string_view path);

}  // namespace zynex
