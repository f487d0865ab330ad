// Running other programs: the designer (option 9 and Update) and the shell,
// all through the runtime's swapping executor.
#include <sys/stat.h>

#include "libmanager/app.h"
#include "libmanager/screen_io.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/files.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/system.h"
#include "runtime/screen/swapexec.h"

namespace pellora {


namespace {

// What tells an edited file from the extracted one: its time stamp and size.
struct FileStamp {
  bool exists = false;
  int64_t sec = 0, nsec = 0, size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& file) {
  FileStamp s;
  struct stat st {};
  if (stat(zynex::HostPath(file).c_str(), &st) != 0) return s;
  s.exists = true;
  s.sec = st.st_mtim.tv_sec;
  s.nsec = st.st_mtim.tv_nsec;
  s.size = st.st_size;
  return s;
}

}  // namespace

bool LibManager::RunProgram(const std::string& program, const std::string& args) {
  zynex::SwapExecOptions opts;
  opts.swap_file = SwapFile(options_);
  opts.use_ems = options_.use_ems;
  const std::string dir = zynex::CurrentDirectory();
  if (program.empty() && args.empty()) {
    opts.banner = "Type: EXIT  to return to PELLORA.";
    opts.mark = zynex::InterAppMark{zynex::kInterAppHandBack, "QM", "   "};
  }
  const zynex::SwapExecResult r = zynex::SwapExec(program, args, opts);
  if (program.empty() && args.empty()) zynex::ChangeDirectory(dir);
  std::string command = program.empty() ? zynex::CommandInterpreter() : program;
  if (!args.empty()) command += " " + args;
  switch (r.code) {
    case zynex::kExecOk: break;
    case zynex::kExecNotFound: Notice("File not found:;" + command); return false;
    case zynex::kExecNoMemory: Notice("Insufficient memory to run command:;" + command); return false;
    case zynex::kExecCannotSwap: Notice("Unable to swap to EMS/XMS or disk:;" + command); return false;
    default: Notice("DOS Error " + std::to_string(r.code) + " during:;" + command); return false;
  }
  if (r.exit_status != 0)
    Notice("The program ended with exit code " + std::to_string(r.exit_status) + ":;" + command);
  return true;
}

void LibManager::RunDesigner() {
  if (zynex::DesignerRunning()) {
    Notice("Tessora is already running.;Cannot run another copy.");
    return;
  }
  // A name left by an earlier run is never offered again.
  zynex::WriteInterApp(zynex::kInterAppHandBack, "");
  const std::string program = designer_.empty() ? kDesignerName : designer_;
  if (!RunProgram(program, "/V")) return;
  const std::string name = zynex::Trim(zynex::ReadInterApp(zynex::kInterAppHandBack));
  if (name.empty() || !open_) return;
  if (Ask("Do you want to add " + name + " to the library?", "Yes No") == 'Y') AppendFile(name, false);
}

void LibManager::UpdateCurrent() {
  if (Ask("Extract and edit this screen in TESSORA?", "Yes No") != 'Y') return;
  if (zynex::DesignerRunning()) {
    Notice("Tessora is already running.;Cannot run another copy.");
    return;
  }
  // Taking the screen back rewrites the library beside itself.
  const auto size = library_.header().size();
  if (zynex::DiskFree(library_.file()) < (size ? *size : 0)) {
    Notice("Insufficient disk space available to update screen.");
    return;
  }
  const std::string name = entries_[static_cast<size_t>(current_)].name;
  const std::string file = zynex::Utf8FromCp437(name) + ".sqz";
  const FileStamp before_extract = StampOf(file);
  // The designer's backup of the extracted copy goes with it, unless the
  // user had a file of that name.
  const std::string backup = zynex::ForceExtension(file, "BAK");
  const bool had_backup = zynex::PathExists(backup);
  // A file of that name is the user's: it is only overwritten when they say so.
  if (!ExtractTo(current_, file, before_extract.exists)) return;
  const FileStamp extracted = StampOf(file);
  zynex::WriteInterApp(zynex::kInterAppHandBack, "");
  const std::string program = designer_.empty() ? kDesignerName : designer_;
  RunProgram(program, "/V " + file);
  const std::string handed_back = zynex::Trim(zynex::ReadInterApp(zynex::kInterAppHandBack));
  if (!had_backup) zynex::RemoveFile(backup);

  bool kept_edit = false;
  if (!(StampOf(file) == extracted)) {
    // Appending with confirmation leads to the replace question.
    kept_edit = !AppendFile(file, true);
  }
  if (!handed_back.empty() && zynex::HostPath(handed_back) != zynex::HostPath(file) &&
      Ask("Do you want to add " + handed_back + " to the library?", "Yes No") == 'Y')
    AppendFile(handed_back, false);
  if (before_extract.exists) return;
  if (kept_edit) {
    // The user's edit is not in the library: it stays on disk.
    Notice("The edited screen is kept in " + file + ".");
    return;
  }
  zynex::RemoveFile(file);
}

}  // namespace pellora
