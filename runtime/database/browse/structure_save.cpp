// Writing a structure: a new empty file, names changed in place, or the
// records carried into a new structure. Every path builds its file beside
// the original and switches with one rename, so a failure or a kill at any
// moment leaves a file under the name that reads with every record.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/database/browse/structure.h"
#include "runtime/database/bulk.h"
#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace {

namespace dos = platform::dos;

struct Names {
  std::string dbf, dbt, dir;
  std::string tmp, tmp_dbt;  // "$CREATE$.$$$" and "$CREATE$.DBT" beside the file
  std::string bak, tbk;
};

Names NamesFor(const std::string& name) {
  Names n;
  // The file a symbolic link names is the one replaced; the link stays.
  n.dbf = AddExtension(ExpandPath(RTrim(name)), "DBF");
  if (const std::string host = dos::host_path(n.dbf), target = dos::resolve_links(host); target != host) n.dbf = target;
  n.dbt = ForceExtension(n.dbf, "DBT");
  const size_t slash = n.dbf.find_last_of('/');
  n.dir = slash == std::string::npos ? std::string() : n.dbf.substr(0, slash + 1);
  n.tmp = n.dir + "$CREATE$.$$$";
  n.tmp_dbt = n.dir + "$CREATE$.DBT";
  n.bak = ForceExtension(n.dbf, "BAK");
  n.tbk = ForceExtension(n.dbf, "TBK");
  return n;
}

std::vector<FieldSpec> Specs(const std::vector<StructField>& table) {
  std::vector<FieldSpec> specs;
  for (const StructField& f : table) specs.push_back({f.name, f.type, f.width, f.decimals});
  return specs;
}

bool HasMemo(const std::vector<StructField>& table) {
  for (const StructField& f : table)
    if (f.type == 'M') return true;
  return false;
}

void EraseQuietly(const std::string& name) {
  if (dos::exists(name)) dos::erase(name);
}

// Puts a file's data on disk before a rename makes it the real one.
bool Commit(const std::string& name) {
  dos::File f;
  if (f.open(name, dos::Mode::ReadWrite) != 0) return false;
  const bool ok = f.commit() == 0;
  return f.close() == 0 && ok;
}

void CommitDirectory(const std::string& dir) {
  const std::string host = dos::host_path(dir.empty() ? "." : dir);
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Puts `from` in the place of `to` in one step (the old `to`, if any, goes
// at the same moment), as a switch must: DOS rename refuses an existing target.
bool Rename(const std::string& from, const std::string& to) {
  if (::rename(dos::host_path(from).c_str(), dos::host_path(to).c_str()) != 0) {
    RaiseError(dos::error_from_errno(errno, true), "Error renaming " + from + " to " + to);
    return false;
  }
  return true;
}

// Copies `from` to `to` byte for byte and commits the copy.
int CopyFile(const std::string& from, const std::string& to) {
  dos::File in, out;
  if (int e = in.open(from, dos::Mode::Read)) return e;
  if (int e = out.create(to)) return e;
  std::vector<char> buf(1 << 20);
  for (;;) {
    size_t got = 0;
    if (int e = in.read(buf.data(), buf.size(), &got)) return e;
    if (got == 0) break;
    if (int e = out.write(buf.data(), got)) return e;
  }
  if (int e = out.commit()) return e;
  return out.close();
}

// Makes `backup` hold what `file` holds now: a second name for the same data
// when `may_link` (the file is about to be replaced, never written again),
// otherwise a copy. The old backup stays until the new one is complete.
bool Backup(const Names& n, const std::string& file, const std::string& backup, bool may_link) {
  const std::string staging = n.dir + "$CREATE$.BAK";
  EraseQuietly(staging);
  int e = -1;
  if (may_link) {
    e = ::link(dos::host_path(file).c_str(), dos::host_path(staging).c_str()) == 0 ? 0 : -1;
  }
  if (e != 0) e = CopyFile(file, staging);
  if (e != 0) {
    EraseQuietly(staging);
    RaiseError(e, "Error renaming " + file + " to " + backup);
    return false;
  }
  return Rename(staging, backup);
}

// Keeps the first error while the clean-up runs.
void Abandon(const Names& n) {
  const ErrorState pending = Errors();
  EraseQuietly(n.tmp);
  EraseQuietly(n.tmp_dbt);
  Errors() = pending;
}

}  // namespace

bool CreateStructure(const std::string& name, const std::vector<StructField>& table) {
  const Names n = NamesFor(name);
  EraseQuietly(n.tmp);
  EraseQuietly(n.tmp_dbt);
  CreateDbf(n.tmp, Specs(table));
  const bool memo = HasMemo(table);
  if (ErrorNumber() != 0 || !Commit(n.tmp) || (memo && !Commit(n.tmp_dbt))) {
    if (ErrorNumber() == 0) RaiseError(dos::kGeneralFailure, "Error writing " + n.tmp + ". [CreateDbf]");
    Abandon(n);
    return false;
  }
  // The new file has no records, so it never points into the old DBT: the
  // DBF goes first, then its memo file.
  if (!Rename(n.tmp, n.dbf)) {
    Abandon(n);
    return false;
  }
  if (memo && !Rename(n.tmp_dbt, n.dbt)) return false;
  CommitDirectory(n.dir);
  EraseQuietly(n.tmp_dbt);
  return true;
}

bool RenameFieldsInPlace(const std::string& name, const std::vector<StructField>& table) {
  const Names n = NamesFor(name);
  const std::string tail = n.dbf + " for update.";
  dos::File f;
  if (int e = f.open(n.dbf, dos::Mode::ReadWrite)) {
    RaiseError(e, "I/O Error # " + std::to_string(e) + " opening " + tail);
    return false;
  }
  const size_t bytes = 32 * table.size();
  std::vector<uint8_t> block(bytes);
  size_t got = 0;
  int e = f.read_at(32, block.data(), bytes, &got);
  if (e == 0 && got != bytes) e = 30;  // read fault: the file is shorter than its descriptors
  if (e) {
    RaiseError(e, "I/O Error # " + std::to_string(e) + " positioning " + tail);
    return false;
  }
  for (size_t i = 0; i < table.size(); ++i) {
    uint8_t* d = block.data() + 32 * i;
    for (size_t k = 0; k < 11; ++k) d[k] = k < table[i].name.size() ? static_cast<uint8_t>(table[i].name[k]) : 0;
  }
  // One write of the descriptor block: a kill leaves the old names or the new.
  if ((e = f.seek(32)) != 0) {
    RaiseError(e, "I/O Error # " + std::to_string(e) + " positioning " + tail);
    return false;
  }
  if ((e = f.write(block.data(), bytes)) != 0 || (e = f.commit()) != 0) {
    RaiseError(e, "I/O Error # " + std::to_string(e) + " writing " + tail);
    return false;
  }
  if ((e = f.close()) != 0) {
    RaiseError(e, "I/O Error # " + std::to_string(e) + " closing " + tail);
    return false;
  }
  return true;
}

bool Restructure(const std::string& name, const std::vector<StructField>& table, const RestructureHooks& hooks) {
  const Names n = NamesFor(name);
  auto probe = [&](int step) {
    if (hooks.probe) hooks.probe(step);
  };
  const bool memo = HasMemo(table);
  const bool old_dbt = dos::exists(n.dbt);
  EraseQuietly(n.tmp);
  EraseQuietly(n.tmp_dbt);
  CreateDbf(n.tmp, Specs(table));
  if (ErrorNumber() != 0) {
    Abandon(n);
    return false;
  }

  // Carry the records over: the old file in one free area, the new in another.
  const int before = SelectedArea();
  int from = 0, to = 0;
  int32_t expected = 0, appended = 0;
  {
    QuietErrors quiet;
    Select(0);
    if (ErrorNumber() == 0) {
      from = SelectedArea();
      USE(n.dbf + " ALIAS ORIGINAL");
      if (ErrorNumber() == 0) expected = RecCount();
    }
    if (ErrorNumber() == 0) {
      Select(0);
      if (ErrorNumber() == 0) {
        to = SelectedArea();
        USE(n.tmp);
      }
    }
    if (ErrorNumber() == 0) {
      // Every record comes over, deleted ones with their mark; memo fields
      // keep their block numbers, as the new file shares the old DBT.
      const bool keep = Bulk().keep_memo_blocks, skip = Settings().skip_deleted;
      Bulk().keep_memo_blocks = true;
      Settings().skip_deleted = false;
      if (expected > 0) {
        Select(from);
        GO(1);
        Select(to);
      }
      int32_t handled = 0;
      AppendFrom(n.dbf, [&] {
        if (hooks.progress) hooks.progress(handled);
        ++handled;
        return true;
      });
      Bulk().keep_memo_blocks = keep;
      Settings().skip_deleted = skip;
      appended = RecCount();
    }
  }
  ErrorState pending = Errors();
  {
    QuietErrors quiet;
    for (int area : {to, from}) {
      if (!area) continue;
      Select(area);
      USE("");  // the header update of the new file
      if (ErrorNumber() != 0 && pending.number == 0) pending = Errors();
    }
    Select(before);
  }
  if (pending.number != 0) {
    RaiseError(pending.number, pending.context);
    Abandon(n);
    return false;
  }
  if (appended != expected || !Commit(n.tmp)) {
    RaiseError(dos::kGeneralFailure, "Error writing " + n.tmp + ". [AppendFrom(" + n.dbf + ")]");
    Abandon(n);
    return false;
  }
  if (hooks.progress) hooks.progress(appended);
  probe(kRestructureCopied);

  // Backups first, while the original still carries its name.
  if (!Backup(n, n.dbf, n.bak, true) || (memo && old_dbt && !Backup(n, n.dbt, n.tbk, false))) {
    Abandon(n);
    return false;
  }
  probe(kRestructureBackedUp);

  // The switch. With a DBT already there the new file shares it (its memo
  // fields kept their block numbers); a first memo file goes in before the
  // DBF that needs it, while the old DBF does not look at it.
  if (memo && !old_dbt && (!Commit(n.tmp_dbt) || !Rename(n.tmp_dbt, n.dbt))) {
    Abandon(n);
    return false;
  }
  if (!Rename(n.tmp, n.dbf)) {
    Abandon(n);
    return false;
  }
  CommitDirectory(n.dir);
  EraseQuietly(n.tmp_dbt);
  probe(kRestructureSwitched);
  return true;
}

}  // namespace zynex::db
