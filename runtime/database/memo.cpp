// The memo unit: DBT files beside DBF files with memo fields.
#include "runtime/database/memo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/services.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace dos = platform::dos;

namespace {

constexpr size_t kMemoStateBytes = 208;
constexpr uint8_t kEnd = 0x1A, kCR = 0x0D, kLF = 0x0A, kSoftCR = 0x8D, kSoftMarker = 0xAE;

struct MemoFile {
  std::string name;
  dos::File file;
  HeapReservation heap;
};

MemoFile* MemoOf(WorkArea& wa) { return static_cast<MemoFile*>(wa.memo.get()); }

bool HasMemoField(const WorkArea& wa) {
  return std::any_of(wa.fields.begin(), wa.fields.end(), [](const FieldEntry& f) { return f.type == 'M'; });
}

// The selected area's memo file, or nullptr after raising 1019 for `op`.
MemoFile* SelectedMemo(std::string_view op, WorkArea** area = nullptr) {
  WorkArea* wa = Selected();
  MemoFile* mf = wa && !wa->is_virtual && HasMemoField(*wa) ? MemoOf(*wa) : nullptr;
  if (!mf) {
    RaiseError(1019, " No Memo Field [" + std::string(op) + "]");
    return nullptr;
  }
  if (area) *area = wa;
  return mf;
}

int64_t SizeOf(dos::File& f, int* err) {
  int64_t size = 0;
  *err = f.size(&size);
  return size;
}

// Where the next text starts: a new 513-byte file is overwritten from its
// lone 1Ah at 512; otherwise the next block boundary, but never inside block
// 0, which holds the next free block (a cut-short file is padded up to it).
int64_t AppendOffset(int64_t size) {
  if (size == kMemoBlock + 1) return kMemoBlock;
  return std::max<int64_t>(kMemoBlock, (size + kMemoBlock - 1) / kMemoBlock * kMemoBlock);
}

// Writes `text` at the next block boundary, then the next free block at 0.
// Returns the block number, or 0 with the error raised under `context`.
// A failure cuts the file back to its old size.
int32_t AppendText(MemoFile& mf, const std::vector<uint8_t>& text, const std::string& context) {
  int err = 0;
  const int64_t size = SizeOf(mf.file, &err);
  if (err) {
    RaiseError(err, context);
    return 0;
  }
  const int64_t start = AppendOffset(size);
  std::vector<uint8_t> out(start > size ? static_cast<size_t>(start - size) : 0, 0);
  out.insert(out.end(), text.begin(), text.end());
  const int64_t write_at = std::min(start, size);
  err = mf.file.seek(write_at);
  if (!err) err = mf.file.write(out.data(), out.size());
  if (!err) {
    const int64_t new_size = write_at + static_cast<int64_t>(out.size());
    uint8_t next[4];
    PutLE32(next, static_cast<uint32_t>((new_size + kMemoBlock - 1) / kMemoBlock));
    err = mf.file.seek(0);
    if (!err) err = mf.file.write(next, sizeof next);
    if (!err) return static_cast<int32_t>(start / kMemoBlock);
  }
  // Cut back to the old size (a new file gets its lone end byte back).
  if (size == kMemoBlock + 1) {
    const uint8_t end = kEnd;
    if (mf.file.seek(kMemoBlock) == 0 && mf.file.write(&end, 1) == 0) mf.file.truncate();
  } else if (mf.file.seek(size) == 0) {
    mf.file.truncate();
  }
  RaiseError(err, context);
  return 0;
}

// Reads the bytes of the text at `block` up to and including its 1Ah (or the
// end of the file), a block at a time. False with the error raised.
bool ReadText(MemoFile& mf, int32_t block, int32_t recno, std::vector<uint8_t>* out, const std::string& io_context) {
  out->clear();
  int err = 0;
  const int64_t size = SizeOf(mf.file, &err);
  if (err) {
    RaiseError(err, io_context);
    return false;
  }
  const int64_t start = static_cast<int64_t>(block) * kMemoBlock;
  if (block < 0 || start >= size) {
    RaiseError(1003, mf.name + " Record # " + std::to_string(recno));
    return false;
  }
  if ((err = mf.file.seek(start))) {
    RaiseError(err, io_context);
    return false;
  }
  uint8_t piece[kMemoBlock];
  for (;;) {
    size_t got = 0;
    if ((err = mf.file.read(piece, sizeof piece, &got))) {
      RaiseError(err, io_context);
      return false;
    }
    uint8_t* end = std::find(piece, piece + got, kEnd);
    if (end != piece + got) {
      out->insert(out->end(), piece, end + 1);
      return true;
    }
    out->insert(out->end(), piece, piece + got);
    if (got < sizeof piece) return true;
  }
}

std::vector<std::string> SplitLines(const std::vector<uint8_t>& text, const std::string& name, bool* ok) {
  std::vector<std::string> lines;
  std::string line;
  bool after_end = false;
  auto push = [&] {
    if (platform::HeapBudget::instance().free_bytes() <= 1000 + line.size()) {
      *ok = false;
      return;
    }
    lines.push_back(std::move(line));
    line.clear();
  };
  *ok = true;
  if (platform::HeapBudget::instance().free_bytes() < 10000) *ok = false;
  for (size_t i = 0; i < text.size() && *ok; ++i) {
    const uint8_t c = text[i];
    if (after_end) {
      after_end = false;
      if (c == kLF) continue;
    }
    if (c == kEnd) break;
    if (c == kCR || c == kSoftCR) {
      push();
      after_end = true;
      continue;
    }
    line.push_back(static_cast<char>(c));
    if (line.size() == kMaxMemoLine) push();
  }
  if (*ok && !line.empty()) push();
  if (!*ok) {
    RaiseError(217, "Reading memo field in " + name);
    lines.clear();
  }
  return lines;
}

// ---- hooks ----
void OpenHook(WorkArea& wa, const std::string& base) {
  const std::string name = base + ".DBT";
  const std::string context = name + " [USE or PACK]";
  if (wa.memo) {
    RaiseError(1007, context);
    return;
  }
  auto mf = std::make_shared<MemoFile>();
  mf->name = name;
  if (!mf->heap.add(kMemoStateBytes)) {
    RaiseError(217, context);
    return;
  }
  if (int e = mf->file.open(name, dos::Mode::ReadWrite)) {
    RaiseError(e, context);
    return;
  }
  wa.memo = mf;
}

void CloseHook(WorkArea& wa) {
  MemoFile* mf = MemoOf(wa);
  if (!mf) return;
  const std::string name = mf->name;
  const int e = mf->file.close();
  wa.memo.reset();
  if (e) RaiseError(e, name + " [USE, CloseDatabases]");
}

int32_t CopyHook(WorkArea& dest, WorkArea& source, int32_t block) {
  MemoFile* to = MemoOf(dest);
  MemoFile* from = MemoOf(source);
  if (block == 0) return 0;
  if (!to || !from) {
    RaiseError(1019, " No Memo Field [AppendFrom]");
    return 0;
  }
  std::vector<uint8_t> text;
  const std::string context = from->name + " [AppendFrom/CopyTo]";
  if (!ReadText(*from, block, source.recno, &text, context)) return 0;
  if (text.empty() || text.back() != kEnd) text.push_back(kEnd);
  return AppendText(*to, text, to->name + " [AppendFrom/CopyTo]");
}

void PackMemo(WorkArea& wa);

void PackHook(WorkArea& wa) { PackMemo(wa); }

// Replaces `target` by `temp` in one step (the old file stays until then).
int ReplaceFile(const std::string& temp, const std::string& target) {
  const std::string from = dos::host_path(temp), to = dos::host_path(target);
  if (std::rename(from.c_str(), to.c_str()) != 0) return dos::error_from_errno(errno, true);
  return 0;
}

}  // namespace

MemoUnit& MemoSettings() {
  static MemoUnit unit;
  return unit;
}

void ResetMemoUnit() { MemoSettings() = MemoUnit{}; }

void InitMemo() {
  MemoHooks& h = Engine().memo;
  h.open = OpenHook;
  h.close = CloseHook;
  h.pack = PackHook;
  h.copy = CopyHook;
}

std::string MemoFileName() {
  WorkArea* wa = Selected();
  MemoFile* mf = wa ? MemoOf(*wa) : nullptr;
  return mf ? mf->name : std::string();
}

std::vector<std::string> ReadMemo(int32_t block) {
  WorkArea* wa = nullptr;
  MemoFile* mf = SelectedMemo("ReadMemo", &wa);
  if (!mf || block == 0) return {};
  std::vector<uint8_t> text;
  if (!ReadText(*mf, block, wa->recno, &text, mf->name + " [ReadMemo]")) return {};
  bool ok = true;
  return SplitLines(text, mf->name, &ok);
}

int32_t WriteMemo(const std::vector<std::string>& lines) {
  MemoFile* mf = SelectedMemo("WriteMemo");
  if (!mf) return 0;
  const bool soft = MemoSettings().soft_return_writing;
  std::vector<uint8_t> text;
  for (const auto& line : lines) {
    const bool soft_line = soft && line.find(static_cast<char>(kSoftMarker)) != std::string::npos;
    for (char c : line)
      if (!(soft_line && static_cast<uint8_t>(c) == kSoftMarker)) text.push_back(static_cast<uint8_t>(c));
    text.push_back(soft_line ? kSoftCR : kCR);
    text.push_back(kLF);
  }
  text.push_back(kEnd);
  if (text.size() < 4) return 0;
  if (dos::disk_free(mf->name) < text.size()) {
    RaiseError(1004, mf->name);
    return 0;
  }
  return AppendText(*mf, text, mf->name + " [WriteMemo]");
}

void CreateMemoFile(std::string_view name) {
  const std::string dbt = zynex::AddExtension(name, "DBT");
  std::vector<uint8_t> empty(kMemoBlock + 1, 0);
  PutLE32(empty.data(), 1);
  empty[kMemoBlock] = kEnd;
  if (int e = dos::write_file_atomic(dbt, empty.data(), empty.size())) RaiseError(e, dbt + " [CreateMemoFile]");
}

void EditMemo(int field) {
  WorkArea* wa = Current("EditMemo");
  if (!wa) return;
  const FieldEntry* f = FieldOf(*wa, field, "EditMemo");
  if (!f) return;
  if (f->type != 'M') {
    RaiseError(1019, " No Memo Field [EditMemo]");
    return;
  }
  ClearError();
  ReadMemo(GetFieldLong(field));
  if (ErrorNumber()) return;
  RaiseError(1103, "Editor unit EDIT not linked in. [EditMemo]");
}

void PackMemoFile() {
  WorkArea* wa = nullptr;
  if (SelectedMemo("PackMemoFile", &wa)) PackMemo(*wa);
}

namespace {

void PackMemo(WorkArea& area) {
  WorkArea* wa = &area;
  MemoFile* mf = HasMemoField(area) ? MemoOf(area) : nullptr;
  if (!mf) {
    RaiseError(1019, " No Memo Field [PackMemoFile]");
    return;
  }
  int err = 0;
  const int64_t old_size = SizeOf(mf->file, &err);
  if (err) {
    RaiseError(err, mf->name + " [PackMemoFile]");
    return;
  }
  if (dos::disk_free(mf->name) < static_cast<uint64_t>(old_size)) {
    RaiseError(1012, mf->name + " [PackMemoFile]");
    return;
  }
  const std::string temp = zynex::ForceExtension(mf->name, "$$$");
  dos::File out;
  if (int e = out.create(temp)) {
    RaiseError(e, "Unable to create temporary file for PackMemoFile");
    return;
  }
  auto abandon = [&](int e, const std::string& context) {
    out.close();
    dos::erase(temp);
    RaiseError(e, context);
  };
  std::vector<uint8_t> block0(kMemoBlock, 0);
  if (out.write(block0.data(), block0.size())) return abandon(1005, mf->name + " [PackMemoFile]");

  // Copy every referenced text into the new file; the new block numbers are
  // written into the DBF only once the new DBT has replaced the old one.
  struct Renumber {
    int64_t at;
    int32_t block;
    int length;
  };
  std::vector<Renumber> renumber;
  std::vector<uint8_t> record(wa->record_length), text;
  int64_t out_size = kMemoBlock;
  for (int32_t r = 1; r <= wa->count; ++r) {
    size_t got = 0;
    if (int e = wa->file.seek(RecordOffset(*wa, r)); e || (e = wa->file.read(record.data(), record.size(), &got)))
      return abandon(e, "File:  " + wa->file_name + " [PackMemoFile]");
    if (got != record.size()) return abandon(213, "File:  " + wa->file_name + " [PackMemoFile]");
    for (const auto& f : wa->fields) {
      if (f.type != 'M') continue;
      const auto old = ParseLong(std::string_view(reinterpret_cast<const char*>(record.data()) + f.offset, f.length));
      if (!old || *old == 0) continue;
      if (!ReadText(*mf, *old, r, &text, mf->name + " [PackMemoFile]")) {
        const int e = ErrorNumber();
        const std::string context = Errors().context;
        return abandon(e, context);
      }
      if (text.empty() || text.back() != kEnd) text.push_back(kEnd);
      text.resize((text.size() + kMemoBlock - 1) / kMemoBlock * kMemoBlock, 0);
      if (out.write(text.data(), text.size())) return abandon(1005, mf->name + " [PackMemoFile]");
      renumber.push_back({RecordOffset(*wa, r) + f.offset, static_cast<int32_t>(out_size / kMemoBlock), f.length});
      out_size += static_cast<int64_t>(text.size());
    }
  }
  uint8_t next[4];
  PutLE32(next, static_cast<uint32_t>(out_size / kMemoBlock + 1));
  const uint8_t end = kEnd;
  if (out.write(&end, 1) || out.seek(0) || out.write(next, sizeof next) || out.commit())
    return abandon(1005, mf->name + " [PackMemoFile]");
  out.close();

  const std::string dbt = mf->name;
  const std::string base = zynex::DropExtension(dbt);
  CloseHook(*wa);
  if (int e = ReplaceFile(temp, dbt)) {
    dos::erase(temp);
    OpenHook(*wa, base);
    RaiseError(e, "Error renaming " + temp + " to " + dbt + " [PackMemoFile]");
    return;
  }
  for (const auto& rn : renumber) {
    const std::string t = FormatInteger(rn.block, rn.length);
    if (int e = WriteFileBytes(*wa, rn.at, t.data(), t.size())) {
      RaiseError(e, "File:  " + wa->file_name + " [PackMemoFile]");
      break;
    }
  }
  if (wa->state != kStateAppended) wa->state = kStateRewritten;
  OpenHook(*wa, base);
  if (wa->recno >= 1 && wa->recno <= wa->count) ReadAndUnpack(*wa, wa->recno);
}

}  // namespace

}  // namespace zynex::db
