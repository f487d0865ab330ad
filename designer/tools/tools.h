// State the drawing tools keep between commands, one object per designer
// (created by RegisterToolCommands and shared by its routines).
#pragma once


namespace tessora {

struct Tools {
  int center_choice = 1;      // last choice of the "Center Where?" dialog
  bool defining = false;      // an area definition is in progress
};

}  // namespace tessora
