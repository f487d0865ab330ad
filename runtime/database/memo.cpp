// The memo unit: DBT files beside DBF files with memo fields.
#include "runtime/database/memo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/services.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/memo_hook.h"
#include "runtime/ground/units.h"

namespace zynex::db {

namespace dos = platform::dos;

namespace {

constexpr size_t kMemoStateBytes = 208;
constexpr uint8_t kEnd = 0x1A, kCR = 0x0D, kLF = 0x0A, kSoftCR = 0x8D, kSoftMarker = 0xAE;

struct MemoFile {
  std::string name;
  dos::File file;
  HeapReservation heap;
  FileMap map;  // the file mapped for reading texts (made at the first read)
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

// A memo text ends with two 1Ah bytes, as dBASE III writes it; readers stop
// at the first, so texts with one (older files) read the same.
void EndText(std::vector<uint8_t>& text) {
  if (text.empty() || text.back() != kEnd) text.push_back(kEnd);
  text.push_back(kEnd);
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

// Appends to `out` the bytes of the text from `at` up to and including its
// 1Ah, copied from the map a block at a time. False where the map ends first
// or the file was cut short underneath (what was copied is then unreliable).
bool TextFromMap(MemoFile& mf, int64_t at, std::vector<uint8_t>* out) {
  if (static_cast<uint64_t>(at) >= mf.map.size()) mf.map.map(mf.file.fd());  // the file grew since
  while (static_cast<uint64_t>(at) < mf.map.size()) {
    const size_t n = std::min<size_t>(kMemoBlock, mf.map.size() - static_cast<size_t>(at));
    const size_t have = out->size();
    out->resize(have + n);
    if (!mf.map.copy(static_cast<size_t>(at), out->data() + have, n)) {
      out->resize(have);
      mf.map.map(mf.file.fd());  // drops the pages of zeros
      return false;
    }
    const auto first = out->begin() + static_cast<ptrdiff_t>(have);
    const auto end = std::find(first, out->end(), kEnd);
    if (end != out->end()) {
      out->erase(end + 1, out->end());
      return true;
    }
    at += static_cast<int64_t>(n);
  }
  return false;
}

// Reads the bytes of the text at `block` up to and including its 1Ah (or the
// end of the file): through a map of the file, without a system call for most
// texts; what the map does not hold is read with pread. A block at or past
// the end of the file is 1003. False with the error raised.
bool ReadText(MemoFile& mf, int32_t block, int32_t recno, std::vector<uint8_t>* out, const std::string& io_context) {
  out->clear();
  const int64_t start = static_cast<int64_t>(block) * kMemoBlock;
  if (block < 0) {
    RaiseError(1003, mf.name + " Record # " + std::to_string(recno));
    return false;
  }
  if (TextFromMap(mf, start, out)) return true;
  // Past the end of a file cut short the map shows zeros: read it all again.
  out->clear();
  size_t want = 8 * kMemoBlock;
  for (;;) {
    const size_t have = out->size();
    out->resize(have + want);
    size_t got = 0;
    if (int err = mf.file.read_at(start + static_cast<int64_t>(have), out->data() + have, want, &got)) {
      out->clear();
      RaiseError(err, io_context);
      return false;
    }
    if (have == 0 && got == 0) {
      out->clear();
      RaiseError(1003, mf.name + " Record # " + std::to_string(recno));
      return false;
    }
    const auto first = out->begin() + static_cast<ptrdiff_t>(have);
    const auto end = std::find(first, first + static_cast<ptrdiff_t>(got), kEnd);
    if (end != first + static_cast<ptrdiff_t>(got)) {
      out->erase(end + 1, out->end());
      return true;
    }
    out->resize(have + got);
    if (got < want) return true;
    want *= 2;
  }
}

std::vector<std::string> SplitLines(const std::vector<uint8_t>& text, const std::string& name, bool* ok) {
  std::vector<std::string> lines;
  // The lines of a text take no more than its bytes: the budget is asked once.
  const size_t free = platform::HeapBudget::instance().free_bytes();
  *ok = free >= 10000 && free > 1000 + text.size();
  if (!*ok) {
    RaiseError(217, "Reading memo field in " + name);
    return lines;
  }
  std::string line;
  bool after_end = false;
  auto push = [&] {
    lines.push_back(std::move(line));
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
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
  if (!line.empty()) push();
  return lines;
}

// ---- hooks ----
void OpenHook(WorkArea& wa, const std::string& base) {
  // Named like the table's own extension; an existing file of either case is found on open.
  const std::string name = wa.file_name.empty() ? base + ".DBT" : PairedMemoName(wa.file_name);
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
  // The memo file of a table opened for reading is read only too.
  if (int e = mf->file.open(name, wa.read_only ? dos::Mode::Read : dos::Mode::ReadWrite, true)) {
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
  EndText(text);
  return AppendText(*to, text, to->name + " [AppendFrom/CopyTo]");
}

std::string NameHook(WorkArea& wa) {
  MemoFile* mf = MemoOf(wa);
  return mf ? dos::host_path(mf->name) : std::string();
}

// The packed copy of a DBT that Pack and PackMemoFile write.
class PackedMemo : public MemoCopy {
 public:
  PackedMemo(WorkArea& wa, MemoFile& mf, std::string temp) : wa_(wa), mf_(mf), temp_(std::move(temp)) {}
  ~PackedMemo() override {
    out_.close();
    ::unlink(temp_.c_str());  // gone already once it was put in place
  }
  bool Start() {
    if (int e = out_.create(temp_)) {
      RaiseError(e, "Unable to create temporary file for PackMemoFile");
      return false;
    }
    std::vector<uint8_t> block0(kMemoBlock, 0);
    return Write(block0);
  }
  bool Add(uint8_t* image, int32_t recno) override {
    for (const auto& f : wa_.fields) {
      if (f.type != 'M') continue;
      const auto old = ParseLong(std::string_view(reinterpret_cast<const char*>(image) + f.offset, f.length));
      if (!old || *old == 0) continue;
      if (!ReadText(mf_, *old, recno, &text_, mf_.name + " [PackMemoFile]")) return false;
      EndText(text_);
      text_.resize((text_.size() + kMemoBlock - 1) / kMemoBlock * kMemoBlock, 0);
      const int32_t block = static_cast<int32_t>(size_ / kMemoBlock);
      if (!Write(text_)) return false;
      FormatIntegerTo(reinterpret_cast<char*>(image) + f.offset, block, f.length);
    }
    return true;
  }
  bool Finish() override {
    uint8_t next[4];
    PutLE32(next, static_cast<uint32_t>(size_ / kMemoBlock + 1));
    const uint8_t end = kEnd;
    if (out_.write(&end, 1) || out_.seek(0) || out_.write(next, sizeof next) || out_.commit() || out_.close()) {
      RaiseError(1005, mf_.name + " [PackMemoFile]");
      return false;
    }
    return true;
  }

 private:
  bool Write(const std::vector<uint8_t>& bytes) {
    if (out_.write(bytes.data(), bytes.size())) {
      RaiseError(1005, mf_.name + " [PackMemoFile]");
      return false;
    }
    size_ += static_cast<int64_t>(bytes.size());
    return true;
  }
  WorkArea& wa_;
  MemoFile& mf_;
  std::string temp_;
  dos::File out_;
  int64_t size_ = 0;
  std::vector<uint8_t> text_;
};

std::unique_ptr<MemoCopy> PackCopyHook(WorkArea& wa, const std::string& temp) {
  MemoFile* mf = HasMemoField(wa) ? MemoOf(wa) : nullptr;
  if (!mf) {
    RaiseError(1019, " No Memo Field [PackMemoFile]");
    return nullptr;
  }
  int err = 0;
  const int64_t old_size = SizeOf(mf->file, &err);
  if (err) {
    RaiseError(err, mf->name + " [PackMemoFile]");
    return nullptr;
  }
  if (dos::disk_free(mf->name) < static_cast<uint64_t>(old_size)) {
    RaiseError(1012, mf->name + " [PackMemoFile]");
    return nullptr;
  }
  auto copy = std::make_unique<PackedMemo>(wa, *mf, temp);
  if (!copy->Start()) return nullptr;
  return copy;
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
  h.copy = CopyHook;
  h.file_name = NameHook;
  h.pack_copy = PackCopyHook;
  InstalledMemoEditor() = [](uint32_t& block) { EditMemoText(static_cast<int32_t>(block)); };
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
  WorkArea* wa = nullptr;
  MemoFile* mf = SelectedMemo("WriteMemo", &wa);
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
  // No line, or one empty line, is no text (counted with one end byte).
  if (text.size() + 1 < 4) return 0;
  EndText(text);
  if (dos::disk_free(mf->name) < text.size()) {
    RaiseError(1004, mf->name);
    return 0;
  }
  // Texts of other processes go to their own blocks.
  WriteScope scope(*wa, "WriteMemo");
  if (!scope.ok()) return 0;
  mf = MemoOf(*wa);  // reopened when another process replaced the pair
  if (!mf) return 0;
  // The buffer's block numbers belong to this pair, unless it holds some
  // of a pair since replaced.
  if (wa->memo_generation == kNoMemoRefs) wa->memo_generation = wa->generation;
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
  EditMemoText(GetFieldLong(field));
}

void EditMemoText(int32_t block) {
  ClearError();
  ReadMemo(block);
  if (ErrorNumber()) return;
  RaiseError(1103, "Editor unit EDIT not linked in. [EditMemo]");
}

void PackMemoFile() {
  WorkArea* wa = nullptr;
  if (SelectedMemo("PackMemoFile", &wa)) RewriteFile(*wa, false);
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetMemoUnit(UnitFloor::kDatabase, 40, ResetMemoUnit);

}  // namespace zynex::db
