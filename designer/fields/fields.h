// State the data field commands keep between commands, one object per
// designer (made by RegisterDataFieldCommands and shared by its routines),
// and the commands themselves.
#pragma once

#include <string>

namespace tessora {

class Designer;

namespace fields {

struct FieldsState {
  int reorder_choice = 1;  // last answer of "Which Reorder Method?"
  int print_choice = 1;    // last answer of "Choose a Destination"
};

// G: edits the field under the cursor or creates one there.
void NewDataField(Designer& d);
// Del on a field symbol.
void DeleteDataField(Designer& d);
// Alt-Z.
void ClearDataFields(Designer& d);
// O: the Enter method or the tag list.
void OrderDataFields(Designer& d, FieldsState& st);

// Runs a string menu with `last` preselected; the choice, 0 for none.
int MenuWithChoice(const std::string& menu, int last);

// The pending-action text on the status line ("" clears it).
void ShowPendingText(Designer& d, const std::string& text);

}  // namespace fields
}  // namespace tessora
