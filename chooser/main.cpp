// The configuration chooser: `rigsel <program folder>` lists the machine configurations
// in the folder's "Rigsel" folder and copies the chosen one over the program folder.
#include <QApplication>

#include "chooser/core/command_line.h"
#include "chooser/rigsel_app.h"

int main(int argc, char** argv) {
    // Without a program folder there is nothing to do and nothing is shown; the toolkit
    // is not even started, so this works without a display.
    if (rigsel::BaseFolderFromArguments(argc, argv).empty()) {
        return 0;
    }
    QApplication application(argc, argv);
    const std::string baseFolder = rigsel::BaseFolderFromArguments(argc, argv);
    if (baseFolder.empty()) {
        return 0;
    }
    return RunRigsel(baseFolder);
}
