// The one QApplication of the screen tests, made on first use with the offscreen platform
// so the tests run without a display.
#pragma once

#include <QApplication>

#include <cstdlib>

namespace uitest {

inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A fixture's first member, so widgets among the members find the application made.
struct QtTestAppGuard {
    QtTestAppGuard() { QtTestApp(); }
};

}  // namespace uitest
