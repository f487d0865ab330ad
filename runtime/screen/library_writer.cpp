// The library writer: new libraries, adding, packing, replacing and renaming
// screens. Each change builds the complete new file in memory (a library is
// at most 999999 bytes) and writes it through a temporary file beside the
// library that is committed and renamed over it, so a failure on the way
// leaves the old file untouched.
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/dosfs.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/library.h"

namespace zynex {

namespace dos = platform::dos;

namespace {

// Keeps the header and directory of one library in memory while the images stay on disk. Open or
// Create chooses the file; each later edit loads that file whole, changes local copies of its
// bytes and entries, and hands both to commit. Add and Replace share append_image, while Pack and
// Replace share build_packed. The members take over the new header and entries after the write has
// succeeded, so a failed edit leaves them as they were.
int WriteThroughTemp(const std::string& file, const std::vector<uint8_t>& bytes) {
  return dos::write_file_atomic(file, bytes.data(), bytes.size());
}

// Expects at least 1546 bytes and at most 100 entries. The whole area is zeroed first, so that
// slots behind the last entry keep no old names after a pack.
void PutDirectory(std::vector<uint8_t>& bytes, const std::vector<LibraryEntry>& entries) {
  uint8_t* dir = bytes.data() + kLibHeaderSize;
  std::memset(dir, 0, kLibDirectorySize);
  for (size_t i = 0; i < entries.size(); ++i) EncodeLibraryEntry(entries[i], dir + i * kLibEntrySize);
}

}  // namespace

std::string LibraryResultText(int result) {
  switch (result) {
    case kLibOk: return "OK";
    case kLibNotALibrary: return "not a screen library";
    case kLibBadVersion: return "not a valid screen library version";
    case kLibShortDirectory: return "screen library directory is incomplete";
    case kLibCorrupt: return "corrupted screen library";
    case kLibFull: return "Library is full, cannot append screens.";
    case kLibNameExists: return "screen name already exists in library";
    case kLibTooLarge: return "screen library would exceed 999999 bytes";
    case kLibNoSuchScreen: return "screen not found in library";
    case kLibAborted: return "aborted";
    case kLibNoScreenLeft: return "At least one screen must remain.";
    default: return ErrorMessage(result);
  }
}

std::string ScreenLibrary::now_stamp() const {
  std::tm t{};
  if (clock) {
    t = clock();
  } else {
    t = platform::to_tm(platform::wall_clock());
  }
  return LibraryStamp(t);
}

// The members are reset before anything is read, so after a failure the directory is empty
// although file_ already names the new file. Image offsets are not examined here; image_bounds
// does that when an image is used.
int ScreenLibrary::Open(std::string_view file) {
  file_.assign(file);
  entries_.clear();
  header_ = LibraryHeader{};
  dos::File f;
  int rc = f.open(file_, dos::Mode::Read, true);
  if (rc != dos::kOk) return rc;
  // Header and directory lie in one buffer as they do on disk, so entry 2 starts at 46 + 2 * 15 =
  // 76.
  uint8_t head[kLibFirstImage];
  size_t got = 0;
  rc = f.read(head, kLibHeaderSize, &got);
  if (rc != dos::kOk) return rc;
  if (got < kLibHeaderSize) return kLibNotALibrary;
  const LibraryHeader h = DecodeLibraryHeader(head);
  if (!h.has_signature()) return kLibNotALibrary;
  if (h.version != 2) return kLibBadVersion;
  rc = f.read(head + kLibHeaderSize, kLibDirectorySize, &got);
  if (rc != dos::kOk) return rc;
  if (got < kLibDirectorySize) return kLibShortDirectory;
  // 100 entries of 15 bytes fill the 1500 directory bytes exactly; a higher count would make the
  // loop below read past the buffer.
  if (h.count > kLibMaxScreens) return kLibCorrupt;
  header_ = h;
  for (int i = 0; i < h.count; ++i)
    entries_.push_back(DecodeLibraryEntry(head + kLibHeaderSize + i * kLibEntrySize));
  return kLibOk;
}

int ScreenLibrary::Create(std::string_view file) {
  file_.assign(file);
  LibraryHeader h;
  h.stamp = now_stamp();
  h.count = 0;
  EncodeBcd6(0, h.size_bcd.data());
  std::vector<uint8_t> bytes(kLibFirstImage, 0);
  EncodeLibraryHeader(h, bytes.data());
  const int rc = WriteThroughTemp(file_, bytes);
  if (rc != dos::kOk) return rc;
  header_ = h;
  entries_.clear();
  return kLibOk;
}

// The key is not cut at a blank, so blanks inside a name count in the match. The search relies on
// entries_ being sorted, an order that commit restores on each change.
int ScreenLibrary::Find(std::string_view name) const {
  const std::string key = LibraryKey(name, false);
  return FindLibraryName(count(), [&](int i) { return entries_[i].name.data(); }, key);
}

// Success guarantees at least 1546 bytes, which lets the callers overwrite header and directory in
// place without a length test of their own.
int ScreenLibrary::load_file(std::vector<uint8_t>* bytes) const {
  const int rc = dos::read_file(file_, bytes, kLibMaxFileSize + 1, true);
  if (rc != dos::kOk) return rc == 8 ? kLibCorrupt : rc;
  if (bytes->size() < kLibFirstImage) return kLibShortDirectory;
  return kLibOk;
}

int ScreenLibrary::image_bounds(const LibraryEntry& e, size_t file_size, uint32_t* offset) const {
  const auto off = e.offset();
  // An offset below 1546 would point into the header or directory. An image may end exactly at the
  // end of the file: offset 1546 with size 100 needs 1646 bytes.
  if (!off || *off < kLibFirstImage || static_cast<size_t>(*off) + e.size > file_size) return kLibCorrupt;
  *offset = *off;
  return kLibOk;
}

int ScreenLibrary::ReadImage(int index, std::vector<uint8_t>* out) const {
  if (index < 0 || index >= count()) return kLibNoSuchScreen;
  const LibraryEntry& e = entries_[index];
  const auto off = e.offset();
  if (!off) return kLibCorrupt;
  dos::File f;
  int rc = f.open(file_, dos::Mode::Read, true);
  if (rc != dos::kOk) return rc;
  int64_t size = 0;
  // The bounds are tested against the real length of the file, not the size recorded in the
  // header.
  if ((rc = f.size(&size)) != dos::kOk) return rc;
  uint32_t offset = 0;
  if ((rc = image_bounds(e, static_cast<size_t>(size), &offset)) != kLibOk) return rc;
  out->assign(e.size, 0);
  size_t got = 0;
  if ((rc = f.seek(offset)) != dos::kOk) return rc;
  if ((rc = f.read(out->data(), e.size, &got)) != dos::kOk) return rc;
  if (got != e.size) return kLibCorrupt;
  return kLibOk;
}

// All tests come before the first change, so a refused image leaves both bytes and entries as they
// were. The new entry goes last, and commit sorts it into place.
int ScreenLibrary::append_image(std::vector<uint8_t>& bytes, std::vector<LibraryEntry>& entries,
                                std::string_view name, std::span<const uint8_t> image) const {
  if (entries.size() >= static_cast<size_t>(kLibMaxScreens)) return kLibFull;
  // The first limit lets the size fit its 16-bit field; the second keeps the offset within six
  // digits, so the BCD encoding below cannot fail.
  if (image.size() > 0xFFFF || bytes.size() + image.size() > kLibMaxFileSize) return kLibTooLarge;
  LibraryEntry e;
  const std::string key = LibraryKey(name, false);
  std::memcpy(e.name.data(), key.data(), kLibNameSize);
  for (const LibraryEntry& other : entries)
    if (other.name == e.name) return kLibNameExists;
  // Must run before the insert, while the length of bytes is still the position where the image
  // will start: 1546 for the first image.
  EncodeBcd6(static_cast<uint32_t>(bytes.size()), e.offset_bcd.data());
  e.size = static_cast<uint16_t>(image.size());
  bytes.insert(bytes.end(), image.begin(), image.end());
  entries.push_back(e);
  return kLibOk;
}

int ScreenLibrary::commit(std::vector<uint8_t>& bytes, std::vector<LibraryEntry>& entries, bool write_header) {
  SortLibraryEntries(entries);
  LibraryHeader h = header_;
  // Without write_header the header bytes already in the buffer stay, stamp included. That suits a
  // rename, which changes neither the count nor the file size.
  if (write_header) {
    h.signature = {2, 'S', 'L'};
    h.version = 2;
    h.stamp = now_stamp();
    h.count = static_cast<uint16_t>(entries.size());
    h.header_length = kLibHeaderSize;
    h.directory_length = kLibDirectorySize;
    EncodeBcd6(static_cast<uint32_t>(bytes.size()), h.size_bcd.data());
    EncodeLibraryHeader(h, bytes.data());
  }
  PutDirectory(bytes, entries);
  const int rc = WriteThroughTemp(file_, bytes);
  if (rc != dos::kOk) return rc;
  header_ = h;
  entries_ = entries;
  return kLibOk;
}

int ScreenLibrary::Add(std::string_view name, std::span<const uint8_t> image) {
  // Tested here as well as in append_image, to spare loading the file when the library is full.
  if (count() >= kLibMaxScreens) return kLibFull;
  std::vector<uint8_t> bytes;
  int rc = load_file(&bytes);
  if (rc != kLibOk) return rc;
  std::vector<LibraryEntry> entries = entries_;
  if ((rc = append_image(bytes, entries, name, image)) != kLibOk) return rc;
  return commit(bytes, entries, true);
}

int ScreenLibrary::build_packed(const std::vector<uint8_t>& old, const std::function<bool(int)>& remove,
                                const std::function<bool(int, int)>& progress, std::vector<uint8_t>* out,
                                std::vector<LibraryEntry>* entries) const {
  out->assign(kLibFirstImage, 0);
  entries->clear();
  int kept = 0, total = 0;
  // Counts the kept screens first because progress needs the total. This calls remove twice for an
  // index, so it must give the same answer both times.
  for (int i = 0; i < count(); ++i) total += remove(i) ? 0 : 1;
  // A library that was empty to begin with passes and is packed to its header and directory alone.
  if (total == 0 && count() > 0) return kLibNoScreenLeft;
  for (int i = 0; i < count(); ++i) {
    if (remove(i)) continue;
    // kept is the number already copied, so three kept screens report (0, 3), (1, 3) and (2, 3).
    if (progress && !progress(kept, total)) return kLibAborted;
    const LibraryEntry& e = entries_[i];
    uint32_t offset = 0;
    if (const int rc = image_bounds(e, old.size(), &offset); rc != kLibOk) return rc;
    // Starting from a fresh entry sets reserved to 0; name and size carry over, while the offset
    // is the position in the new file.
    LibraryEntry n;
    n.name = e.name;
    EncodeBcd6(static_cast<uint32_t>(out->size()), n.offset_bcd.data());
    n.size = e.size;
    out->insert(out->end(), old.begin() + offset, old.begin() + offset + e.size);
    entries->push_back(n);
    ++kept;
  }
  return kLibOk;
}

// Images are laid out again in directory order, so bytes that no entry covers disappear even when
// remove selects nothing.
int ScreenLibrary::Pack(const std::function<bool(int)>& remove, const std::function<bool(int, int)>& progress) {
  std::vector<uint8_t> old, bytes;
  int rc = load_file(&old);
  if (rc != kLibOk) return rc;
  std::vector<LibraryEntry> entries;
  if ((rc = build_packed(old, remove, progress, &bytes, &entries)) != kLibOk) return rc;
  return commit(bytes, entries, true);
}

int ScreenLibrary::Replace(std::string_view name, std::span<const uint8_t> image) {
  const int index = Find(name);
  if (index < 0) return kLibNoSuchScreen;
  std::vector<uint8_t> old, bytes;
  int rc = load_file(&old);
  if (rc != kLibOk) return rc;
  std::vector<LibraryEntry> entries;
  // Replacing the only screen leaves an empty library before the append.
  const auto remove = [&](int i) { return i == index; };
  // build_packed would refuse to drop the last screen, so this case starts from a blank 1546-byte
  // area that commit fills in.
  if (count() == 1) {
    bytes.assign(kLibFirstImage, 0);
  } else if ((rc = build_packed(old, remove, nullptr, &bytes, &entries)) != kLibOk) {
    return rc;
  }
  // The old entry is already gone from entries, so its name does not clash and a library of 100
  // screens has room again.
  if ((rc = append_image(bytes, entries, name, image)) != kLibOk) return rc;
  return commit(bytes, entries, true);
}

int ScreenLibrary::Rename(int index, std::string_view new_name) {
  if (index < 0 || index >= count()) return kLibNoSuchScreen;
  const std::string key = LibraryKey(new_name, false);
  const int other = Find(key);
  // Finding the screen itself is no conflict, so a new name that gives the same key is accepted.
  if (other >= 0 && other != index) return kLibNameExists;
  std::vector<uint8_t> bytes;
  int rc = load_file(&bytes);
  if (rc != kLibOk) return rc;
  std::vector<LibraryEntry> entries = entries_;
  // Only the name changes; offset and size stay with it, so no image moves. The sort in commit may
  // then place the screen at another index, and the caller's old index no longer identifies it.
  std::memcpy(entries[index].name.data(), key.data(), kLibNameSize);
  return commit(bytes, entries, false);
}

}  // namespace zynex
