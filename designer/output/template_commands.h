// The designer's commands that steer RUN file generation: Pick a Coordinate
// System, Save File Format and Load Template File. They ask through the
// dialog engine and the data entry engine and change only the settings they
// are given, so the designer keeps its configuration where it likes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "designer/output/generate.h"

namespace tessora::output {

// Save file formats: S the SQZ file only, R a RUN file too, T a text copy too.
struct SaveSettings {
  char format = 'S';
  std::string template_name;  // up to 53 characters
  Coordinates coordinates = Coordinates::kBasic;
};

inline constexpr size_t kMaxTemplateName = 53;

// Shows a help line where the designer shows them (an empty text takes it
// away again).
using HelpLine = std::function<void(const std::string& text)>;

// The dialog headed "Pick a Coordinate System " with the current system
// preselected. Returns the system chosen, or `current` when none was.
Coordinates PickCoordinateSystem(Coordinates current);

// The dialog headed "Pick a Save File Format" with the current format
// preselected; returns the format chosen, or `current` when none was.
char PickSaveFormat(char current);
// The same dialog on a whole SaveSettings: choosing R newly, or while no
// template is named, asks for the template (LoadTemplateFile) and then for
// the coordinate system.
void PickSaveFileFormat(SaveSettings& settings, const HelpLine& help = {});

// Asks for the template's name in a box laid over the message "Use the RUN
// file template named :". F10, or a name holding "?" or "*", opens the file
// picker on the entered directory. Returns false, leaving `name` alone, after
// Esc, when nothing was picked, or when the name is not a valid DOS name
// (which is said in a message). The help line " Press F10 or Double Click
// to Pick from a list " is shown while the entry is open.
bool LoadTemplateFile(std::string& name, const HelpLine& help = {});

}  // namespace tessora::output
