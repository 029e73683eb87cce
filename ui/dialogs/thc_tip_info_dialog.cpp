// The torch tip picture dialog 145 and the tip bitmap's file dialog.
#include "ui/dialogs/thc_tip_info_dialog.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "platform/files.h"
#include "ui/core/dialogs/thc_config_editor.h"
#include "ui/dialogs/dialog_controls.h"

namespace {

// Shows a torch tip's bitmap at its own size and lets the operator pick such a bitmap. The
// constructor translates the window, resolves the bitmap's name to a path and loads it, setting
// m_Loaded only once the picture is in place. exec() relies on that flag, so a failed load never
// opens an empty window. Choosing is separate and goes through a replaceable function.
constexpr char kTipLanguageFile[] = "THCTIPINFO.INI";
constexpr int kTipPicture = 10131;
constexpr int kTipExtraWidth = 12;
constexpr int kTipExtraHeight = 32;

ui::TipBitmapChooser g_TipChooser;

}  // namespace

namespace ui {

void SetTipBitmapChooser(TipBitmapChooser chooser) { g_TipChooser = std::move(chooser); }

// An empty g_TipChooser tests false and leads to the Qt dialog, so setting a null chooser restores
// it.
std::optional<std::string> ChooseTipBitmap(QWidget* parent) {
    if (g_TipChooser) return g_TipChooser(parent);
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Bitmap Files (*.BMP *.bmp)"});
    dialog.setDirectory(QString::fromStdString(platform::ResolvePath(g_ProgramFolder)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace ui

CTHCTipInfoDlg::CTHCTipInfoDlg(QWidget* parent, const std::string& bitmap) : QDialog(parent) {
    setWindowTitle("Torch Tip Information");
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, kTipLanguageFile, this);
    const std::optional<std::string> path = uicore::TipBitmapPath(g_ProgramFolder, bitmap);
    if (!path) return;
    QImage image;
    if (!image.load(QString::fromStdString(*path)) || image.isNull()) return;
    auto* picture = ui::WithControlId(kTipPicture, new QLabel(this));
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setGeometry(0, 0, image.width(), image.height());
    // The window is fixed slightly larger than the picture: a 400 by 300 bitmap gives 412 by 332.
    setFixedSize(image.width() + kTipExtraWidth, image.height() + kTipExtraHeight);
    m_Loaded = true;
}

int CTHCTipInfoDlg::exec() { return m_Loaded ? QDialog::exec() : QDialog::Rejected; }
