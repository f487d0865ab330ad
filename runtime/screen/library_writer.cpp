// The library writer: new libraries, adding, packing, replacing and renaming
// screens. Each change builds the complete new file in memory (a library is
// at most 999999 bytes) and writes it through a temporary file beside the
// library that is committed and renamed over it, so a failure on the way
// leaves the old file untouched. Each change holds the library's write lock
// from its read to its rename (see LockLibrary).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "platform/clock.h"
#include "platform/dosfs.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/library.h"

namespace zynex {

namespace dos = platform::dos;

namespace {

// Takes the write lock of the library `file` on `held`: the lock byte of the
// file under that name when the lock is granted. A writer that held it
// renames a new file in before it lets go, so a lock granted on a file the
// name no longer gives is let go and the new file's is taken. Another
// writer's lock is waited for up to `wait`, then kLibLocked.
int LockLibrary(const std::string& file, dos::File* held, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int rc = held->open(file, dos::Mode::ReadWrite, true);
    if (rc != dos::kOk) return rc;
    rc = held->lock(true, false);
    if (rc == dos::kOk && held->is_at(file)) return kLibOk;
    held->close();
    if (rc != dos::kOk && rc != 33) return rc;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return kLibLocked;
    if (rc == dos::kOk) continue;  // replaced while it was waited for: the new file's lock
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

// The names of the screens `remove` picks out of the directory as the caller
// saw it, so that they are found again in the directory read under the lock.
std::set<std::string> PickedNames(const std::vector<LibraryEntry>& entries, const std::function<bool(int)>& pick) {
  std::set<std::string> names;
  for (size_t i = 0; i < entries.size(); ++i)
    if (pick(static_cast<int>(i))) names.insert(entries[i].name_text());
  return names;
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
    case kLibLocked: return "in use by another program (its lock was not let go); nothing was changed";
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

struct ScreenLibrary::WriteLock {
  dos::File file;
};

ScreenLibrary::ScreenLibrary() : lock_(std::make_unique<WriteLock>()) {}

platform::dos::File& ScreenLibrary::held() {
  if (!lock_) lock_ = std::make_unique<WriteLock>();  // after a move
  return lock_->file;
}
ScreenLibrary::~ScreenLibrary() = default;
ScreenLibrary::ScreenLibrary(ScreenLibrary&&) noexcept = default;
ScreenLibrary& ScreenLibrary::operator=(ScreenLibrary&&) noexcept = default;

int ScreenLibrary::read_directory(std::string_view file) {
  entries_.clear();
  header_ = LibraryHeader{};
  dos::File f;
  int rc = f.open(file, dos::Mode::Read, true);
  if (rc != dos::kOk) return rc;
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
  if (h.count > kLibMaxScreens) return kLibCorrupt;
  header_ = h;
  for (int i = 0; i < h.count; ++i)
    entries_.push_back(DecodeLibraryEntry(head + kLibHeaderSize + i * kLibEntrySize));
  return kLibOk;
}

int ScreenLibrary::Open(std::string_view file) {
  Unlock();
  file_.assign(file);
  return read_directory(file_);
}

int ScreenLibrary::begin_write() {
  if (lock_depth_ > 0) {
    ++lock_depth_;
    return kLibOk;
  }
  int rc = LockLibrary(file_, &held(), lock_wait);
  // The library as it is now, not as it was when it was opened.
  if (rc == kLibOk) rc = read_directory(file_);
  if (rc != kLibOk) {
    held().close();
    return rc;
  }
  lock_depth_ = 1;
  return kLibOk;
}

void ScreenLibrary::end_write() {
  if (lock_depth_ > 0 && --lock_depth_ == 0) held().close();
}

int ScreenLibrary::Lock() { return begin_write(); }

void ScreenLibrary::Unlock() {
  lock_depth_ = 0;
  held().close();
}

int ScreenLibrary::Create(std::string_view file) {
  Unlock();
  file_.assign(file);
  // A library being changed by another writer is replaced after that change.
  dos::File probe;
  const bool regular = probe.open(file_, dos::Mode::Read, true) == dos::kOk;
  probe.close();
  if (regular) {
    if (const int rc = LockLibrary(file_, &held(), lock_wait); rc != kLibOk) return rc;
  }
  LibraryHeader h;
  h.stamp = now_stamp();
  h.count = 0;
  EncodeBcd6(0, h.size_bcd.data());
  std::vector<uint8_t> bytes(kLibFirstImage, 0);
  EncodeLibraryHeader(h, bytes.data());
  const int rc = dos::write_file_atomic(file_, bytes.data(), bytes.size(), &held());
  held().close();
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
  // The lock goes over to the new file, so that writers waiting for it read
  // the library this change leaves.
  const int rc = dos::write_file_atomic(file_, bytes.data(), bytes.size(), &held());
  if (rc != dos::kOk) return rc;
  header_ = h;
  entries_ = entries;
  return kLibOk;
}

int ScreenLibrary::Add(std::string_view name, std::span<const uint8_t> image) {
  const NamedImage one{std::string(name), image};
  return Add(std::span<const NamedImage>(&one, 1));
}

int ScreenLibrary::Add(std::span<const NamedImage> screens) {
  if (int rc = begin_write(); rc != kLibOk) return rc;
  std::vector<uint8_t> bytes;
  int rc = load_file(&bytes);
  std::vector<LibraryEntry> entries = entries_;
  for (size_t i = 0; rc == kLibOk && i < screens.size(); ++i)
    rc = append_image(bytes, entries, screens[i].name, screens[i].image);
  if (rc == kLibOk) rc = commit(bytes, entries, true);
  end_write();
  return rc;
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

int ScreenLibrary::Pack(const std::function<bool(int)>& remove, const std::function<bool(int, int)>& progress) {
  const std::set<std::string> doomed = PickedNames(entries_, remove);
  if (int rc = begin_write(); rc != kLibOk) return rc;
  const auto picked = [&](int i) { return doomed.count(entries_[static_cast<size_t>(i)].name_text()) > 0; };
  std::vector<uint8_t> old, bytes;
  std::vector<LibraryEntry> entries;
  int rc = load_file(&old);
  if (rc == kLibOk) rc = build_packed(old, picked, progress, &bytes, &entries);
  if (rc == kLibOk) rc = commit(bytes, entries, true);
  end_write();
  return rc;
}

int ScreenLibrary::Replace(std::string_view name, std::span<const uint8_t> image) {
  if (int rc = begin_write(); rc != kLibOk) return rc;
  const int index = Find(name);
  std::vector<uint8_t> old, bytes;
  std::vector<LibraryEntry> entries;
  int rc = index < 0 ? kLibNoSuchScreen : load_file(&old);
  // Replacing the only screen leaves an empty library before the append.
  if (rc == kLibOk && count() == 1) bytes.assign(kLibFirstImage, 0);
  else if (rc == kLibOk) rc = build_packed(old, [&](int i) { return i == index; }, nullptr, &bytes, &entries);
  if (rc == kLibOk) rc = append_image(bytes, entries, name, image);
  if (rc == kLibOk) rc = commit(bytes, entries, true);
  end_write();
  return rc;
}

int ScreenLibrary::Rename(int index, std::string_view new_name) {
  if (index < 0 || index >= count()) return kLibNoSuchScreen;
  const std::string old_name = entries_[static_cast<size_t>(index)].name_text();
  if (int rc = begin_write(); rc != kLibOk) return rc;
  const std::string key = LibraryKey(new_name, false);
  index = -1;
  for (int i = 0; i < count(); ++i)
    if (entries_[static_cast<size_t>(i)].name_text() == old_name) index = i;
  const int other = Find(key);
  std::vector<uint8_t> bytes;
  int rc = index < 0 ? kLibNoSuchScreen : other >= 0 && other != index ? kLibNameExists : load_file(&bytes);
  if (rc == kLibOk) {
    std::vector<LibraryEntry> entries = entries_;
    std::memcpy(entries[static_cast<size_t>(index)].name.data(), key.data(), kLibNameSize);
    rc = commit(bytes, entries, false);
  }
  end_write();
  return rc;
}

}  // namespace zynex
