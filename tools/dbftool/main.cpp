// dbftool: inspects and edits dBASE III files from the command line through
// the runtime's DBF engine.
//
//   dbftool struct FILE                          fields, record count, last update
//   dbftool list [--csv [--iso] | --json] FILE   one line per record
//   dbftool import [--ignore-extra] [--create [NAME:TYPE[:LEN[:DEC]]...]] DEST CSVFILE
//   dbftool create [--force] [--codepage N] FILE NAME:TYPE[:LEN[:DEC]]...  a new, empty file
//   dbftool append FILE VALUE...                 a new record, values in field order
//   dbftool replace FILE RECNO FIELD VALUE       changes one field of a record
//   dbftool delete FILE RECNO                    marks a record deleted
//   dbftool recall FILE RECNO                    clears the deletion mark
//   dbftool pack FILE                            removes the deleted records
//   dbftool appendfrom DEST SRC                  appends SRC's records to DEST
//   dbftool search FILE TEXT                     record number and field of each match
//   dbftool memo FILE RECNO FIELD                prints a memo text
//   dbftool browse FILE [COMMAND-TEXT]           the full-screen table on the terminal
//   dbftool modify FILE                          the structure editor on the terminal
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "tools/dbftool/commands.h"
#include "zynex/version.h"

namespace {

// The help text: on standard output with status 0 when asked for, else on
// standard error with the usage status 2.
int Usage(bool asked = false) {
  std::fputs(
      "Usage: dbftool struct FILE\n"
      "       dbftool list [--csv [--iso] | --json] FILE\n"
      "       dbftool import [--ignore-extra] [--create [NAME:TYPE[:LEN[:DEC]]...]] DEST CSVFILE\n"
      "       dbftool create [--force] [--codepage N] FILE NAME:TYPE[:LEN[:DEC]]...\n"
      "       dbftool append FILE VALUE...\n"
      "       dbftool replace FILE RECNO FIELD VALUE\n"
      "       dbftool delete FILE RECNO\n"
      "       dbftool recall FILE RECNO\n"
      "       dbftool pack FILE\n"
      "       dbftool appendfrom DEST SRC\n"
      "       dbftool search FILE TEXT\n"
      "       dbftool memo FILE RECNO FIELD\n"
      "       dbftool browse FILE [COMMAND-TEXT]\n"
      "       dbftool modify FILE\n"
      "Types: C (LEN required), N and F (LEN, DEC), D, L, M.\n"
      "Values are typed text, refused (naming the field) when they do not fit:\n"
      "numbers with an optional sign and the country's decimal point (nothing\n"
      "else, and within the field's length and decimals), dates in the country's\n"
      "form with a four-digit year as list prints them, YYYY-MM-DD or YYYYMMDD,\n"
      "or nothing; logicals T, F,\n"
      "Y, N or ? (unknown); memo texts with line ends. Text is converted to the\n"
      "file's code page (its language driver byte, 437 when 0) and refused when\n"
      "the code page cannot hold it; --codepage N records code page N in a new\n"
      "file.\n"
      "create refuses to replace an existing file without --force.\n"
      "list --csv writes RFC 4180 CSV (--iso: dates as YYYY-MM-DD), --json JSON\n"
      "Lines. import appends a CSV file with a header row naming the fields\n"
      "(- for standard input), all or nothing; --ignore-extra skips columns\n"
      "that name no field; --create makes DEST with the types given or guessed.\n"
      "browse shows the file on the terminal (options such as FIELDS [A,B],\n"
      "NOMODIFY, LOCK 1); modify edits its structure and prints the file's\n"
      "name, or exits with status 3 when the editor was left without saving.\n"
      "Exit status: 0 done, 1 a failure (said on standard error), 2 bad\n"
      "arguments, 3 when search finds nothing or modify changed nothing.\n",
      asked ? stdout : stderr);
  return asked ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return Usage(true);
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("%s\n", zynex::VersionLine("dbftool").c_str());
    return 0;
  }
  const std::string cmd = args[0];
  args.erase(args.begin());

  zynex::InitCountry();
  zynex::db::InitDbfEngine();
  zynex::db::InitMemo();
  zynex::SetHaltOff();

  int rc = dbftool::Run(cmd, args);
  if (rc == dbftool::kUsage) return Usage();
  // Closing brings the header up to date, after a failure too, so that
  // records already written are counted; the first error is the one shown.
  const zynex::ErrorState first = zynex::Errors();
  zynex::ClearError();
  zynex::db::CloseDatabases();
  zynex::ErrorState& now = zynex::Errors();
  if (first.number != 0) {
    now.number = first.number;
    now.context = first.context;
  } else if (now.number == 0 && now.first_number != 0) {
    // An error a later step cleared still fails the command.
    now.number = now.first_number;
    now.context = now.first_context;
  }
  if (zynex::ErrorNumber() != 0) return dbftool::ReportError();
  return rc;
}
