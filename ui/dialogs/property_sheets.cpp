// The Properties and Simulation sheets.
#include "ui/dialogs/property_sheets.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/texts/texts.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

namespace {

// Builds two read-only sheets out of texts prepared by uicore. The Properties sheet is filled
// once, while it is constructed, from a single set of rows. The Simulation sheet holds two pages
// of one class that differ in their coordinates; each fetches its texts again when a unit is
// clicked or its tab comes up. Repeated controls are numbered as a column's base number plus the
// row index, and Refresh relies on this to find the fields the constructor made.
constexpr int kSettingsRows = 8;
// The simulation grid puts these rows at 3 to 8, and the totals start at the fixed row 9, so a
// larger value would make them overlap.
constexpr int kSimulationRows = 6;
const QColor kBeyondColour(200, 0, 0);

QString Text(const std::string& text) { return QString::fromUtf8(text.c_str()); }
QString Tr(const char* text) { return QString::fromUtf8(TranslateText(text)); }

QLineEdit* ValueField(QWidget* page, int id) {
    auto* field = WithControlId(id, new QLineEdit(page));
    field->setReadOnly(true);
    // A disabled field takes no focus and is drawn with the palette's Disabled colours, which is
    // why the colour changes here and in Refresh address that group.
    field->setEnabled(false);
    field->setAutoFillBackground(true);
    QPalette colours = field->palette();
    // Giving the field the window's colour as its base makes it look like part of the page and not
    // like an input.
    const QColor window = colours.color(QPalette::Active, QPalette::Window);
    colours.setColor(QPalette::Disabled, QPalette::Base, window);
    field->setPalette(colours);
    return field;
}

QLabel* Letter(QWidget* page, int id, char letter) {
    return WithControlId(id, new QLabel(QString(QChar(letter)), page));
}

// Ok only: no Cancel, no Apply.
QTabWidget* SheetFrame(QDialog* sheet, const char* title) {
    sheet->setWindowTitle(Tr(title));
    auto* layout = new QVBoxLayout(sheet);
    auto* tabs = new QTabWidget(sheet);
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, sheet);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    layout->addWidget(buttons);
    return tabs;
}

// Page 0 shows resolution, 1 acceleration and any other number the limits. The widget is made
// without a parent; the tab widget takes ownership when the page is added.
QWidget* SettingsPage(int page, const std::vector<uicore::SettingsRow>& rows) {
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    if (page == 1) {
        grid->addWidget(WithControlId(96, new QLabel("Feed", widget)), 0, 1);
        grid->addWidget(WithControlId(97, new QLabel("Rapid", widget)), 0, 2);
    }
    // Rows beyond the eighth are dropped, because each column has control numbers for
    // kSettingsRows rows only.
    for (int i = 0; i < static_cast<int>(rows.size()) && i < kSettingsRows; ++i) {
        const uicore::SettingsRow& row = rows[static_cast<std::size_t>(i)];
        // Grid row 0 is kept for the headings of the acceleration page, so axis 0 stands in row 1
        // on every page.
        const int r = i + 1;
        grid->addWidget(Letter(widget, ui::kPropLetter + i, row.letter), r, 0);
        const auto field = [&](int id, const std::string& text, int column) {
            QLineEdit* value = ValueField(widget, id);
            value->setText(Text(text));
            grid->addWidget(value, r, column);
        };
        if (page == 0) {
            field(ui::kPropResolution + i, row.resolution, 1);
            grid->addWidget(WithControlId(24 + i, new QLabel("steps/unit", widget)), r, 2);
        } else if (page == 1) {
            field(ui::kPropFeedAccel + i, row.feedAccel, 1);
            field(ui::kPropRapidAccel + i, row.rapidAccel, 2);
            grid->addWidget(WithControlId(40 + i, new QLabel("units/min/sec", widget)), r, 3);
        } else {
            // The four limits fill grid columns 1 to 4, beside the letter in column 0.
            for (int c = 0; c < 4; ++c) field(ui::kPropLimits[c] + i, row.limits[c], c + 1);
        }
    }
    // The empty row 9 takes up the spare height and keeps the value rows together at the top.
    grid->setRowStretch(kSettingsRows + 1, 1);
    ExcludeFromTranslation(0, 1);
    // The translation runs last, when all the captions of the page exist.
    ui::TranslateDialog(g_ProgramFolder, "VIEWPROP.INI", widget);
    return widget;
}

}  // namespace

CViewPropSheet::CViewPropSheet(QWidget* parent, int page) : QDialog(parent) {
    setObjectName("PropertiesSheet");
    m_Tabs = SheetFrame(this, "Properties");
    // The rows are read once and shared, so the three tabs show the same state of the settings.
    const std::vector<uicore::SettingsRow> rows = uicore::SettingsRows();
    const char* captions[3] = {"Resolution", "Acceleration", "Limits"};
    for (int p = 0; p < 3; ++p) m_Tabs->addTab(SettingsPage(p, rows), Tr(captions[p]));
    // A page number out of range opens the nearest tab: -1 gives Resolution and 5 gives Limits.
    m_Tabs->setCurrentIndex(std::clamp(page, 0, 2));
}

CSimPage::CSimPage(QWidget* parent, uicore::SimCoordinates coordinates)
    : QWidget(parent), m_Coordinates(coordinates), m_Units(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("File Name:", this), 0, 0);
    grid->addWidget(ValueField(this, ui::kSimFileName), 0, 1, 1, 5);
    grid->addWidget(new QLabel("Status:", this), 1, 0);
    grid->addWidget(ValueField(this, ui::kSimStatus), 1, 1, 1, 5);
    const char* headings[5] = {"Start", "End", "Min", "Max", "Size"};
    const int columns[5] = {ui::kSimStart, ui::kSimEnd, ui::kSimMin, ui::kSimMax, ui::kSimSize};
    for (int c = 0; c < 5; ++c) grid->addWidget(new QLabel(headings[c], this), 2, c + 1);
    // Every row is built hidden, and Refresh shows as many as there are results. For i = 2 and c =
    // 1, the field is number kSimEnd + 2 in grid row 5, column 2.
    for (int i = 0; i < kSimulationRows; ++i) {
        auto* letter = Letter(this, ui::kSimLetter + i, ' ');
        letter->hide();
        grid->addWidget(letter, 3 + i, 0);
        for (int c = 0; c < 5; ++c) {
            QLineEdit* field = ValueField(this, columns[c] + i);
            field->hide();
            grid->addWidget(field, 3 + i, c + 1);
        }
    }
    grid->addWidget(new QLabel("Total Distance:", this), 9, 0);
    grid->addWidget(ValueField(this, ui::kSimDistance), 9, 1, 1, 2);
    grid->addWidget(new QLabel("Total Time:", this), 10, 0);
    grid->addWidget(ValueField(this, ui::kSimTime), 10, 1, 1, 2);
    const std::pair<int, const char*> units[3] = {
        {ui::kSimInches, "Inches"}, {ui::kSimCentimetres, "Centimeters"}, {ui::kSimMillimetres, "Millimeters"}};
    for (int u = 0; u < 3; ++u) {
        auto* radio = WithControlId(units[u].first, new QRadioButton(units[u].second, this));
        // The button's id is its unit number: 0 inches, 1 centimetres, 2 millimetres. Refresh and
        // g_SimulationUnit use the same numbers, so the order of the table above matters.
        m_Units->addButton(radio, u);
        grid->addWidget(radio, 11, 1 + u);
    }
    // idClicked comes from a user's click and not from setChecked, so OnSetActive can set the
    // button without causing a second refresh.
    connect(m_Units, &QButtonGroup::idClicked, this, [this](int unit) { Refresh(unit); });
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "SIMDLG.INI", this);
    // Fills the page at once, so the sheet's first tab has its values without a tab change.
    OnSetActive();
}

void CSimPage::OnSetActive() {
    // A unit with no button of its own leaves the selection unchanged, but the texts are still
    // fetched for it.
    if (QAbstractButton* radio = m_Units->button(g_SimulationUnit)) radio->setChecked(true);
    Refresh(g_SimulationUnit);
}

void CSimPage::Refresh(int unit) {
    const uicore::SimulationTexts texts = uicore::SimulationPage(m_Coordinates, unit);
    ui::FindControlAs<QLineEdit>(this, ui::kSimFileName)->setText(Text(texts.fileName));
    ui::FindControlAs<QLineEdit>(this, ui::kSimStatus)->setText(Text(texts.status));
    // The number of result rows must stay within kSimulationRows, since controls exist only for
    // those.
    for (int i = 0; i < static_cast<int>(texts.rows.size()); ++i) {
        const uicore::SimulationRow& row = texts.rows[static_cast<std::size_t>(i)];
        auto* letter = ui::FindControlAs<QLabel>(this, ui::kSimLetter + i);
        letter->setText(QString(QChar(row.letter)));
        letter->show();
        const std::pair<int, const std::string*> fields[5] = {{ui::kSimStart, &row.start}, {ui::kSimEnd, &row.end},
                                                              {ui::kSimMin, &row.minimum}, {ui::kSimMax, &row.maximum},
                                                              {ui::kSimSize, &row.size}};
        for (const auto& [column, text] : fields) {
            QLineEdit* field = ui::FindControlAs<QLineEdit>(this, column + i);
            field->setText(Text(*text));
            // Only the offending end is marked: a row below its low limit turns Min red, one above
            // its high limit turns Max red, and Start, End and Size keep the normal colour.
            const bool red = (column == ui::kSimMin && row.lowBeyond) || (column == ui::kSimMax && row.highBeyond);
            QPalette colours = field->palette();
            // The normal colour comes from the page's palette, because the field's own may still
            // be red from an earlier refresh.
            const QColor normal = palette().color(QPalette::Disabled, QPalette::Text);
            colours.setColor(QPalette::Disabled, QPalette::Text, red ? kBeyondColour : normal);
            field->setPalette(colours);
            field->show();
        }
    }
    ui::FindControlAs<QLineEdit>(this, ui::kSimDistance)->setText(Text(texts.totalDistance));
    ui::FindControlAs<QLineEdit>(this, ui::kSimTime)->setText(Text(texts.totalTime));
}

CViewSimSheet::CViewSimSheet(QWidget* parent) : QDialog(parent) {
    setObjectName("SimulationSheet");
    m_Tabs = SheetFrame(this, "Simulation");
    auto* absolute = new CSimPage(m_Tabs, uicore::SimCoordinates::kMachine);
    auto* local = new CSimPage(m_Tabs, uicore::SimCoordinates::kLocal);
    m_Tabs->addTab(absolute, Tr("Absolute"));
    m_Tabs->addTab(local, Tr("Local"));
    // Connected after the tabs are added, since adding the first one already emits currentChanged
    // and both pages have filled themselves when constructed. Later changes bring the opened page
    // to the current g_SimulationUnit and fresh results.
    connect(m_Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* page = qobject_cast<CSimPage*>(m_Tabs->widget(index))) page->OnSetActive();
    });
}
