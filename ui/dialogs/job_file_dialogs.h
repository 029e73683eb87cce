// The file dialogs of the job file commands: the toolkit's own (never the desktop's, so
// they look the same everywhere and keys drive them), starting in the work folder.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace ui {

// An existing job file (job file types, then all files); its path as chosen.
std::optional<std::string> AskOpenJobFile(QWidget* parent);
// An existing list or job file for the file list's Load.
std::optional<std::string> AskOpenListFile(QWidget* parent);
// A name to save the file list under (an existing file asks before it is replaced).
std::optional<std::string> AskSaveListFile(QWidget* parent);

// An existing drawing to import: DXF (hpgl false) or HPGL files, then all files.
std::optional<std::string> AskOpenDrawing(QWidget* parent, bool hpgl);
// The job file an import writes: job file types, the first type's extension added to a
// bare name, the name preset from the drawing's (an existing file asks first).
std::optional<std::string> AskSaveImportedJob(QWidget* parent, const std::string& drawingPath);

}  // namespace ui
