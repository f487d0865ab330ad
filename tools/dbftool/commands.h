// The commands of dbftool. Each works on the selected work area with
// halting off and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace dbftool {

inline constexpr int kUsage = -1;  // the arguments do not fit the command
// The exit status of a search that finds nothing: an answer, kept apart from
// the failure status 1.
inline constexpr int kNothingFound = 3;

// Runs one command; kUsage for an unknown command or wrong arguments.
int Run(const std::string& cmd, const std::vector<std::string>& args);
// The full-screen commands on the terminal (browse_cmd.cpp).
int Browse(const std::vector<std::string>& args);
int Modify(const std::vector<std::string>& args);
// False, after saying why, for a file name that USE cannot open (one
// holding a blank).
bool NameFitsUse(const std::string& file);
// Opens FILE in the selected work area and takes its code page; false after
// saying why.
bool OpenFile(const std::string& file);
// The checks and conversions of append: puts the typed value into field n of
// the selected area's buffer; false after saying why it does not fit.
bool PutTypedValue(int n, const std::string& value);
// The logical fields given "?" since the last call (the buffer holds them as
// false; the caller writes "?" into the record).
std::vector<int> TakeUnknownLogicals();
// Prints "dbftool: MESSAGE" on standard error and returns 1.
int Fail(const std::string& message);
// The commands in files of their own.
int Import(const std::vector<std::string>& args);
// list --json of the file open in the selected area (list_json.cpp).
int ListJson();
// A memo field's text as the listings show it: its lines, each ended by a
// line end.
std::string MemoFieldText(int n);
// Prints the pending library error ("dbftool: message: context") and
// returns the exit code for it.
int ReportError();

}  // namespace dbftool
