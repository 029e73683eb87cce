// The controller program: the screen's application around start-up and exit. The
// program folder is the folder it is started in.
#include <unistd.h>

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <string>

#include "startup/process_objects.h"
#include "platform/spawn_launcher.h"
#include "ui/frame/morvex_application.h"

int main(int argc, char** argv) {
    QApplication screen(argc, argv);
    // The toolkit handed the operator's locale to the C library. The machine logic reads
    // and writes numbers the same under any locale; keeping the decimal point for the C
    // library as well spares any printing the screen does itself a comma the files never hold.
    std::setlocale(LC_NUMERIC, "C");
    ApplicationOptions options;
    // The job named on the command line, as one text (Qt has taken its own options out).
    for (int i = 1; i < argc; ++i) {
        if (!options.startup.commandLine.empty()) {
            options.startup.commandLine += ' ';
        }
        options.startup.commandLine += argv[i];
    }
    // Programs the operator starts (settings editor, help, editor) run as real processes;
    // tests put a recorder in its place.
    platform::SpawnLauncher launcher;
    platform::SetLauncher(&launcher);
    BuildProcessObjects();
    int code = 0;
    {
        MorvexApplication application(options);
        code = application.Run();
    }
    if (CardTakeDownAbandoned()) {
        // The card's take-down is stuck; tearing down what it still uses would wait on it.
        std::fflush(nullptr);
        _exit(code);
    }
    TearDownProcessObjects();
    platform::SetLauncher(nullptr);
    return code;
}
