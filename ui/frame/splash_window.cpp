// The splash window and the clock it waits on.
#include "ui/frame/splash_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "data/settings/settings_folders.h"
#include "platform/files.h"

std::chrono::milliseconds SteadySplashClock::Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SteadySplashClock::Wait(std::chrono::milliseconds slice) {
    QElapsedTimer timer;
    timer.start();
    // processEvents returns as soon as no events are pending, often well before its time limit, so
    // it is repeated until the whole slice has passed.
    while (timer.elapsed() < slice.count()) {
        QApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(slice.count()));
    }
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::ShowSplashWindow() {
    // True means there is nothing to hold for. Each early return leaves it so, and only a splash
    // that is really up clears it at the end.
    m_Shown = true;
    const std::string path = platform::JoinPath(g_BitmapFolder, ui::kSplashFile);
    FILE* file = OpenFileShared(path.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    CloseFileShared(file);
    QPixmap picture(QString::fromStdString(platform::ResolvePath(path)), "BMP");
    if (picture.isNull()) {
        return;
    }
    m_Window = std::make_unique<QLabel>();
    m_Window->setWindowTitle(ui::kSplashTitle);
    m_Window->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint |
                             Qt::WindowStaysOnTopHint);
    m_Window->setPixmap(picture);
    m_Window->resize(picture.size());
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres by half the spare space: an 800 by 600 picture on a 1920 by 1080 screen at 0,0
        // goes to 560,240.
        m_Window->move(area.x() + (area.width() - picture.width()) / 2,
                       area.y() + (area.height() - picture.height()) / 2);
    }
    m_Window->show();
    QApplication::processEvents();
    // Read after the events are processed, so the hold counts from when the window has been shown.
    m_ShownAt = m_Clock.Now();
    m_Shown = false;
}

int SplashWindow::CloseSplashWindow() {
    // The caller repeats the call until it gets 0. At 2999 ms it waits one more slice and returns
    // 1; at 3000 ms the window goes.
    if (!m_Shown && m_Clock.Now() - m_ShownAt < ui::kSplashHold) {
        m_Clock.Wait(ui::kSplashSlice);
        return 1;
    }
    m_Shown = true;
    m_Window.reset();
    return 0;
}
