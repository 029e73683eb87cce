// The view's own paint: the layout's main colour, the background bitmap of the bitmap
// folder at its own size in the top-left corner, and the Borders option's etched edges.
#include <QPaintEvent>
#include <QPainter>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_screen.h"
#include "platform/files.h"
#include "ui/panels/button_edges.h"
#include "ui/view/cnc_view.h"

namespace {

bool BordersOn() { return g_ScreenLayout.colours[2] != 0; }

}  // namespace

// A picture that is missing or unreadable draws nothing and is looked for again at the
// next paint; nothing is reported.
void CncView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ui::LayoutMainColour(palette()));
    if (m_BackgroundPicture.isNull() && !g_BitmapFolder.empty() && !g_BackgroundPicture.empty()) {
        const std::string path = platform::JoinPath(g_BitmapFolder, g_BackgroundPicture);
        m_BackgroundPicture.load(QString::fromStdString(platform::ResolvePath(path)));
    }
    if (!m_BackgroundPicture.isNull()) painter.drawPixmap(0, 0, m_BackgroundPicture);
    if (BordersOn()) ui::DrawEtchedTopAndBottom(painter, rect().adjusted(0, 0, 1, 0));
}
