// The position information dialog: a snapshot, not refreshed while it is open.
#include "ui/dialogs/view_positions_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "platform/c_numbers.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

namespace {

// Builds a fixed grid of hidden rows, then fills and shows one row per axis from the global
// position arrays. Controls are found again by identifier, the first of a column plus the row, so
// the order here must match the column headings and the array of sources in the constructor.
constexpr int kFirstIds[] = {ui::kViewPosFirstAbsolute, ui::kViewPosFirstWork, ui::kViewPosFirstLocal};

QString Number(float value) {
    // The longest float needs 45 characters here: a sign, 39 digits, the point and 4 decimals.
    char text[64];
    platform::FormatC(text, sizeof text, "%.4f", value);
    return QString::fromLatin1(text);
}

}  // namespace

CViewPositionsDlg::CViewPositionsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("View Position Information");
    auto* grid = new QGridLayout(this);
    grid->addWidget(WithControlId(10210, new QLabel("Absolute", this)), 0, 1);
    grid->addWidget(WithControlId(10211, new QLabel("Workspace", this)), 0, 2);
    grid->addWidget(WithControlId(98, new QLabel("Local", this)), 0, 3);
    for (int row = 0; row < ui::kViewPosRows; ++row) {
        auto* letter = WithControlId(ui::kViewPosFirstLetter + row, new QLabel(this));
        letter->hide();
        grid->addWidget(letter, row + 1, 0);
        for (int column = 0; column < 3; ++column) {
            auto* field = WithControlId(kFirstIds[column] + row, new QLineEdit(this));
            field->setReadOnly(true);
            field->hide();
            grid->addWidget(field, row + 1, column + 1);
        }
    }
    ExcludeFromTranslation(0, 1);
    // Runs while the axis letters are still empty, so they are not looked up as texts.
    ui::TranslateDialog(g_ProgramFolder, "VIEWPOS.INI", this);
    // The grid has 8 rows, so a larger axis count is cut to 8 and a negative one shows none.
    const int axes = std::clamp(GetAxisCount(), 0, ui::kViewPosRows);
    const float* columns[] = {g_AxisPosition, g_WorkOffset, g_LocalOffset};
    for (int row = 0; row < axes; ++row) {
        auto* letter = ui::FindControlAs<QLabel>(this, ui::kViewPosFirstLetter + row);
        letter->setText(QString(QChar::fromLatin1(g_AxisLetters[row])));
        letter->show();
        for (int column = 0; column < 3; ++column) {
            QLineEdit* field = Field(row, column);
            field->setText(Number(columns[column][row]));
            field->show();
        }
    }
}

QLineEdit* CViewPositionsDlg::Field(int row, int column) const {
    // Row 2 of column 1 is 10194 + 2 = 10196. Each column owns 8 identifiers, so row 8 would land
    // in the next column's range.
    return ui::FindControlAs<QLineEdit>(this, kFirstIds[column] + row);
}
