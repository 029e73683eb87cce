// The chooser's dialog, laid out in dialog units of its 8-point font as its template
// gives them, so it keeps its proportions whatever font the system substitutes.
#include "chooser/dir_list_dlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "chooser/core/chooser_texts.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

namespace {

constexpr char kFontFace[] = "MS Sans Serif";
constexpr int kFontPoints = 8;

// Pixels per four horizontal and per eight vertical dialog units: the font's average
// letter width and its height.
struct DialogUnits {
    int baseX;
    int baseY;
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
    }
};

DialogUnits UnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

}  // namespace

CDirListDlg::CDirListDlg(QWidget* parent) : QDialog(parent) {
    QFont font(QString::fromLatin1(kFontFace));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kFontPoints);
    setFont(font);
    setWindowTitle(QString::fromUtf8(rigsel::kDialogCaption));
    setModal(true);

    m_Prompt = new QLabel(QString::fromUtf8(rigsel::kDialogPrompt), this);
    m_Prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_List = new QListWidget(this);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Ok = new QPushButton(QString::fromUtf8(rigsel::kOkText), this);
    m_Ok->setDefault(true);
    m_Cancel = new QPushButton(QString::fromUtf8(rigsel::kCancelText), this);
    setTabOrder(m_List, m_Ok);
    setTabOrder(m_Ok, m_Cancel);
    LayOut();

    connect(m_Ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_Cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_List, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void CDirListDlg::LayOut() {
    const DialogUnits units = UnitsOf(font());
    setFixedSize(units.Rect(0, 0, 204, 134).size());
    m_Prompt->setGeometry(units.Rect(9, 5, 188, 18));
    m_List->setGeometry(units.Rect(8, 27, 190, 86));
    m_Ok->setGeometry(units.Rect(93, 118, 50, 14));
    m_Cancel->setGeometry(units.Rect(148, 118, 50, 14));
}

int CDirListDlg::DoModal() {
    if (!OnInitDialog()) {
        return QDialog::Rejected;
    }
    return exec();
}

bool CDirListDlg::OnInitDialog() {
    m_Configurations = rigsel::ListConfigurations(m_BaseFolder);
    m_List->clear();
    for (size_t i = 0; i < m_Configurations.names.size(); ++i) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(platform::ToDisplayUtf8(m_Configurations.names[i])), m_List);
        // The name on disk may not survive a trip through the display text.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    if (m_List->count() == 0) {
        return false;
    }
    m_List->setCurrentRow(0);
    m_List->setFocus();
    return true;
}

void CDirListDlg::OnOK() {
    const QList<QListWidgetItem*> selected = m_List->selectedItems();
    // With nothing selected there is no configuration to copy; the configuration folder
    // itself must never be copied over the program folder.
    if (selected.isEmpty()) {
        return;
    }
    const int index = selected.front()->data(Qt::UserRole).toInt();
    m_ChosenFolder = platform::JoinPath(m_Configurations.root, m_Configurations.names[index]);
    m_Report = rigsel::CopyConfiguration(m_ChosenFolder, platform::ResolvePath(m_BaseFolder));
    QDialog::accept();
}

void CDirListDlg::OnCancel() { QDialog::reject(); }
