// The torch height configurations dialog 142 and the tip picture dialog 145.
#include "ui/dialogs/thc_edit_config_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <tuple>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/units.h"
#include "data/texts/texts.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/thc_tip_info_dialog.h"

namespace {

// Shows the saved torch height configurations in a list beside a form, and lets the operator
// change, add and delete them. The records belong to the uicore::ThcConfigEditor passed in; the
// dialog moves texts and button states between it and the controls. The constructor builds the
// form first and then calls RefreshList(), which reloads the names and shows the selected record.
// Selecting, saving and finishing collect the form with ShownFields() and give it to the editor
// before anything is redrawn. Enabling has two stages: ShowRecord() applies the editor's flags,
// and EnableHeights() narrows the height fields by their radio buttons.
constexpr char kLanguageFile[] = "THCEDIT.INI";
constexpr int kTextChars = 19;
constexpr int kNumberChars = 39;

// Turns the UTF-8 result of the text lookup into a QString for the controls.
QString Tr(const char* text) { return QString::fromUtf8(TranslateText(text)); }
QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Std(const QLineEdit* edit) { return edit->text().toStdString(); }

void Translate(QDialog* dialog, const char* file) {
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, file, dialog);
}

const char* LengthUnit() {
    switch (g_CurrentUnit) {
        case app::kUnitCentimetre: return "cm.";
        case app::kUnitMillimetre: return "mm.";
        // A unit code other than centimetre or millimetre counts as inch, here and in FeedUnit().
        default: return "inch";
    }
}

const char* FeedUnit() {
    switch (g_CurrentUnit) {
        case app::kUnitCentimetre: return "cm./min";
        case app::kUnitMillimetre: return "mm./min";
        default: return "inch/min";
    }
}

// The code is matched against the item data, not the row. A negative code, or one the list does
// not have, leaves nothing selected, and GasCode() then returns -1.
void SelectGas(QComboBox* list, int code) { list->setCurrentIndex(code < 0 ? -1 : list->findData(code)); }
int GasCode(const QComboBox* list) { return list->currentIndex() < 0 ? -1 : list->currentData().toInt(); }

// Both buttons are set because an exclusive group refuses to uncheck its checked button. Going
// from on to off, the first call has no effect and the second checks `off`, which makes the group
// release `on`.
void CheckPair(QRadioButton* on, QRadioButton* off, bool isOn) {
    on->setChecked(isOn);
    off->setChecked(!isOn);
}

}  // namespace


namespace ui {

// Rows of label, field and unit in one column pair of the dialog's grid.
class ThcFormGrid {
public:
    ThcFormGrid(QDialog* dialog, QGridLayout* grid) : m_Dialog(dialog), m_Grid(grid) {}
    // Starts the rows again in the column pair whose labels are in `labelColumn`.
    void Column(int labelColumn) {
        // Resets the row too, so a caller who needs the height of the finished column must read
        // Row() first.
        m_Column = labelColumn;
        m_Row = 0;
    }
    int Row() const { return m_Row; }
    void Next() { ++m_Row; }
    // Label(), Edit() and Add() stay on the current row, so that more widgets can join it. The
    // caller ends such a row with Next(), while Field() does it itself.
    QLabel* Label(const char* text) { return Add(new QLabel(text, m_Dialog), 0); }
    QLineEdit* Edit(int id, int chars) {
        auto* field = ui::WithControlId(id, new QLineEdit(m_Dialog));
        // The limit also cuts text set by the program: of a 25 character text, a field limited to
        // 19 shows the first 19.
        field->setMaxLength(chars);
        return Add(field, 1);
    }
    // A labelled field with an optional unit after it, then the next row.
    QLineEdit* Field(const char* text, int id, int chars, const QString& unit = {}, int unitId = 0) {
        Label(text);
        QLineEdit* field = Edit(id, chars);
        if (!unit.isEmpty()) {
            auto* shown = new QLabel(unit, m_Dialog);
            if (unitId != 0) ui::WithControlId(unitId, shown);
            Add(shown, 2);
        }
        Next();
        return field;
    }
    template <class T>
    T* Add(T* widget, int offset) {
        // The offset counts from the label's column: 0 label, 1 field, 2 unit or button. The
        // widget is returned with its own type, so calls can be nested and assigned.
        m_Grid->addWidget(widget, m_Row, m_Column + offset);
        return widget;
    }

private:
    QDialog* m_Dialog;
    QGridLayout* m_Grid;
    int m_Column = 1;
    int m_Row = 0;
};

}  // namespace ui

namespace {
constexpr int kMaterialColumn = 1;
// The list fills column 0, the material fields use columns 1 to 3, and this block uses 4 to 6.
constexpr int kHeightColumn = 4;
constexpr int kListRows = 16;

}  // namespace

// The editor is held by reference and must outlive the dialog.
CTHCEditConfigDlg::CTHCEditConfigDlg(uicore::ThcConfigEditor& editor, QWidget* parent)
    : QDialog(parent), m_Editor(editor) {
    setWindowTitle("Saved THC Configurations");
    auto* grid = new QGridLayout(this);
    m_List = ui::WithControlId(10104, new QListWidget(this));
    grid->addWidget(m_List, 0, 0, kListRows, 1);
    connect(m_List, &QListWidget::currentRowChanged, this, &CTHCEditConfigDlg::OnSelect);
    ui::ThcFormGrid form(this, grid);
    BuildMaterialFields(form);
    // Must be read before BuildHeightFields(), which starts the row count again at 0.
    const int materialRows = form.Row();
    BuildHeightFields(form);
    // The material column takes 14 rows, the height column 16 and the list spans 16, so the
    // buttons go to row 17, below all three.
    BuildButtons(grid, std::max({materialRows, form.Row(), kListRows}) + 1);
    Translate(this, kLanguageFile);
    RefreshList();
}

void CTHCEditConfigDlg::BuildMaterialFields(ui::ThcFormGrid& form) {
    form.Column(kMaterialColumn);
    // THC.POS carries these three between double quotes.
    auto* noQuote = new QRegularExpressionValidator(QRegularExpression("[^\"]*"), this);
    m_Name = form.Field("Material Name:", 10105, kTextChars);
    m_AmpsLabel = ui::WithControlId(10136, form.Label("Torch Amps:"));
    m_Amps = form.Edit(10106, kTextChars);
    auto* tipInfo = form.Add(ui::WithControlId(9, new QPushButton("Torch Tip Info", this)), 2);
    form.Next();
    m_PsiLabel = ui::WithControlId(10137, form.Label("PSI:"));
    m_Psi = form.Edit(10107, kTextChars);
    auto* chooseTip = form.Add(ui::WithControlId(1004, new QPushButton("...", this)), 2);
    form.Next();
    // The validator refuses a typed double quote in these fields.
    for (QLineEdit* text : {m_Name, m_Amps, m_Psi}) text->setValidator(noQuote);
    connect(tipInfo, &QPushButton::clicked, this, &CTHCEditConfigDlg::OnTipInfo);
    connect(chooseTip, &QPushButton::clicked, this, &CTHCEditConfigDlg::OnChooseTip);

    const QString seconds = "seconds";
    // The unit is read once, while the form is built. In millimetres the untranslated texts are
    // "(mm.)" here and "(mm./min)" for the feed rate.
    const QString length = QString("(%1)").arg(Tr(LengthUnit()));
    m_FeedRate = form.Field("Feed Rate:", 10109, kNumberChars, QString("(%1)").arg(Tr(FeedUnit())), 10134);
    m_Target = form.Field("Target Volts:", 10108, kNumberChars);
    m_ColdTime = form.Field("Cold Time:", 10121, kNumberChars, seconds);
    m_ColdPierce = form.Field("Cold Pierce Delay:", 10122, kNumberChars, seconds);
    m_PierceDelay = form.Field("Pierce Delay:", 10110, kNumberChars, seconds);
    m_EndDelay = form.Field("End Delay:", 10111, kNumberChars, seconds);
    m_SlowStart = form.Field("Slow Start Time:", 10123, kNumberChars, seconds);
    m_SlowFeed = form.Field("Slow Feed:", 10124, kNumberChars, "%");
    m_EarlyOff = form.Field("Early Torch Off:", 10125, kNumberChars, length, 10133);
    m_Touch = form.Field("Touch Distance:", 10126, kNumberChars, length, 10135);
    m_ActiveDelay = form.Field("THC Active Delay:", 10130, kNumberChars, seconds);
}

void CTHCEditConfigDlg::BuildHeightFields(ui::ThcFormGrid& form) {
    form.Column(kHeightColumn);
    const auto pair = [&](const char* text, int onId, QRadioButton*& on, QRadioButton*& off) {
        form.Label(text);
        // Each pair needs its own group. Radio buttons with the same parent exclude each other by
        // default, so without groups a click in one pair would clear the others.
        auto* group = new QButtonGroup(this);
        on = form.Add(ui::WithControlId(onId, new QRadioButton("Enable", this)), 1);
        // The disabling button has the next control number: 10113 beside 10112 for the piercing
        // height.
        off = form.Add(ui::WithControlId(onId + 1, new QRadioButton("Disable", this)), 2);
        group->addButton(on);
        group->addButton(off);
        // Listening to `on` is enough: checking `off` unchecks it, and that emits toggled as well.
        connect(on, &QRadioButton::toggled, this, &CTHCEditConfigDlg::EnableHeights);
        form.Next();
    };
    pair("Piercing Height:", 10112, m_PierceOn, m_PierceOff);
    // The empty label keeps the height field in the field column, right below its radio buttons.
    m_PierceHeight = form.Field("", 10114, kNumberChars);
    pair("Cutting Height:", 10115, m_CutOn, m_CutOff);
    m_CutHeight = form.Field("", 10117, kNumberChars);
    m_CutDelay = form.Field("Cut Height Delay:", 10132, kNumberChars, "seconds");
    // No Next() follows, so the first mode button shares the row with this label.
    form.Label("THC Mode:");
    m_ModeGroup = new QButtonGroup(this);
    const char* modes[] = {"Disabled", "Automatic", "Auto Sense"};
    for (int m = 0; m < 3; ++m) {
        m_Modes[m] = form.Add(ui::WithControlId(10118 + m, new QRadioButton(modes[m], this)), 1);
        // The button's number in the group is the mode itself, which lets ShownFields() read it
        // back with checkedId().
        m_ModeGroup->addButton(m_Modes[m], m);
        form.Next();
    }
    pair("Elevation Height:", 10127, m_ElevationOn, m_ElevationOff);
    m_ElevationHeight = form.Field("", 10129, kNumberChars);
    for (auto [text, id, list] : {std::tuple{"Plasma Gas:", 10221, &m_PlasmaGas}, {"Shield Gas:", 10222, &m_ShieldGas}}) {
        form.Label(text);
        *list = form.Add(ui::WithControlId(id, new QComboBox(this)), 1);
        // The gas code travels as item data, so the order of the list does not matter to
        // SelectGas() and GasCode().
        for (const uicore::GasItem& item : uicore::kGasItems) (*list)->addItem(item.text, item.code);
        form.Next();
    }
    // Digits alone can be typed, so no sign or decimal point. An empty field also matches and can
    // be left so.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    const char* flows[] = {"Plasma Preflow:", "Shield Preflow:", "Plasma Cutflow:", "Shield Cutflow:"};
    for (int f = 0; f < 4; ++f) {
        m_Flows[f] = form.Field(flows[f], 10223 + f, kNumberChars);
        m_Flows[f]->setValidator(digits);
    }
}

void CTHCEditConfigDlg::BuildButtons(QGridLayout* grid, int row) {
    auto* save = ui::WithControlId(10, new QPushButton("Save", this));
    auto* add = ui::WithControlId(11, new QPushButton("Add", this));
    auto* remove = ui::WithControlId(12, new QPushButton("Delete", this));
    auto* done = ui::WithControlId(1, new QPushButton("Done", this));
    done->setDefault(true);
    grid->addWidget(save, row, 1);
    grid->addWidget(add, row, 2);
    grid->addWidget(remove, row, 3);
    grid->addWidget(done, row, 5);
    connect(save, &QPushButton::clicked, this, [this] {
        // The form is handed over before RefreshList(), which overwrites the fields with the
        // editor's record.
        m_Editor.OnSave(ShownFields());
        RefreshList();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        // When the editor reports false, the list and whatever is typed in the form stay
        // untouched. Deleting works the same way.
        if (m_Editor.OnAdd()) RefreshList();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_Editor.OnDelete()) RefreshList();
    });
    connect(done, &QPushButton::clicked, this, &CTHCEditConfigDlg::accept);
}

void CTHCEditConfigDlg::RefreshList() {
    {
        // Clearing the list and setting its row would emit currentRowChanged. OnSelect() would
        // then pass the form to the editor in the middle of the rebuild and call this method
        // again. The inner block ends the silence before the record is shown.
        const QSignalBlocker quiet(m_List);
        m_List->clear();
        for (const std::string& name : m_Editor.Names()) m_List->addItem(Text(name));
        m_List->setCurrentRow(m_Editor.Selected());
    }
    ShowRecord(m_Editor.Selected());
}

void CTHCEditConfigDlg::ShowRecord(int index) {
    const uicore::ThcEditFields f = m_Editor.ShowRecord(index);
    const uicore::ThcEditEnables e = m_Editor.Enables(index);
    // These two labels depend on the record: with procIdLabels set, the amps field is headed "Proc
    // ID:" and the PSI label is blank.
    m_AmpsLabel->setText(Tr(e.procIdLabels ? "Proc ID:" : "Torch Amps:"));
    m_PsiLabel->setText(e.procIdLabels ? QString() : Tr("PSI:"));
    m_Name->setText(Text(f.name));
    m_Amps->setText(Text(f.amps));
    m_Psi->setText(Text(f.psi));
    // The table pairs each field with the address of its text in `f`, which lives until the method
    // returns.
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {m_FeedRate, &f.feedRate},       {m_Target, &f.targetVolts},      {m_ColdTime, &f.coldTime},
        {m_ColdPierce, &f.coldPierceDelay}, {m_PierceDelay, &f.pierceDelay}, {m_EndDelay, &f.endDelay},
        {m_SlowStart, &f.slowStartTime}, {m_SlowFeed, &f.slowFeed},       {m_EarlyOff, &f.earlyOff},
        {m_Touch, &f.touchDistance},     {m_ActiveDelay, &f.activeDelay}, {m_PierceHeight, &f.pierceHeight},
        {m_CutHeight, &f.cutHeight},     {m_CutDelay, &f.cutDelay},       {m_ElevationHeight, &f.elevationHeight},
        {m_Flows[0], &f.plasmaPreflow},  {m_Flows[1], &f.shieldPreflow},  {m_Flows[2], &f.plasmaCutflow},
        {m_Flows[3], &f.shieldCutflow},
    };
    for (const auto& [field, text] : texts) field->setText(Text(*text));
    // A change here already runs EnableHeights(), still with the enabled states of the record
    // shown before. The call at the end of this method puts that right.
    CheckPair(m_PierceOn, m_PierceOff, f.pierceOn);
    CheckPair(m_CutOn, m_CutOff, f.cutOn);
    CheckPair(m_ElevationOn, m_ElevationOff, f.elevationOn);
    // An exclusive group would not let its checked button go. With the rule lifted, a mode outside
    // 0 to 2 leaves all three unchecked, and checkedId() then gives -1. Mode 1 checks "Automatic"
    // alone.
    m_ModeGroup->setExclusive(false);
    for (int m = 0; m < 3; ++m) m_Modes[m]->setChecked(m == f.mode);
    m_ModeGroup->setExclusive(true);
    SelectGas(m_PlasmaGas, f.plasmaGas);
    SelectGas(m_ShieldGas, f.shieldGas);

    for (QWidget* w : std::initializer_list<QWidget*>{m_Name, m_Amps, m_FeedRate, m_Target, m_PierceDelay, m_EndDelay,
                                                      m_EarlyOff, m_Touch, m_ActiveDelay, m_PierceOn, m_PierceOff,
                                                      m_CutOn, m_CutOff, m_Modes[0], m_Modes[1]}) {
        // m_Name belongs to this list, and EnableHeights() reads the entry permission back from
        // its enabled state. A change to how the name field is enabled therefore also affects the
        // height fields.
        w->setEnabled(e.entry);
    }
    m_Psi->setEnabled(e.psi);
    for (QWidget* w : {m_ColdTime, m_ColdPierce, m_SlowStart, m_SlowFeed}) w->setEnabled(e.coldAndSlow);
    m_Modes[2]->setEnabled(e.autoSense);
    m_ElevationOn->setEnabled(e.elevationRadios);
    m_ElevationOff->setEnabled(e.elevationRadios);
    // Kept in a member because this field also depends on the automatic gas settings, which the
    // state of the name field cannot tell EnableHeights().
    m_ElevationEditAllowed = e.entry && g_AutoGasSettings.configured != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_PlasmaGas, m_ShieldGas, m_Flows[0], m_Flows[1], m_Flows[2],
                                                      m_Flows[3]}) {
        w->setEnabled(e.gases);
    }
    // Has to come last, as it uses the name field, the radio buttons and m_ElevationEditAllowed
    // set above.
    EnableHeights();
}

// Runs after each record is shown and on each toggle of a pair. A field opens when entry is
// permitted and its Enable button is checked; the cut height and its delay share one button.
void CTHCEditConfigDlg::EnableHeights() {
    const bool entry = m_Name->isEnabled();
    m_PierceHeight->setEnabled(entry && m_PierceOn->isChecked());
    m_CutHeight->setEnabled(entry && m_CutOn->isChecked());
    m_CutDelay->setEnabled(entry && m_CutOn->isChecked());
    m_ElevationHeight->setEnabled(m_ElevationEditAllowed && m_ElevationOn->isChecked());
}

// Collects the texts as they stand, without converting or checking them, and includes disabled
// fields. This is the counterpart of ShowRecord(), so a new field has to be added to both.
uicore::ThcEditFields CTHCEditConfigDlg::ShownFields() const {
    uicore::ThcEditFields f;
    f.name = Std(m_Name);
    f.amps = Std(m_Amps);
    f.psi = Std(m_Psi);
    f.feedRate = Std(m_FeedRate);
    f.targetVolts = Std(m_Target);
    f.coldTime = Std(m_ColdTime);
    f.coldPierceDelay = Std(m_ColdPierce);
    f.pierceDelay = Std(m_PierceDelay);
    f.endDelay = Std(m_EndDelay);
    f.slowStartTime = Std(m_SlowStart);
    f.slowFeed = Std(m_SlowFeed);
    f.earlyOff = Std(m_EarlyOff);
    f.touchDistance = Std(m_Touch);
    f.activeDelay = Std(m_ActiveDelay);
    f.pierceOn = m_PierceOn->isChecked();
    f.pierceHeight = Std(m_PierceHeight);
    f.cutOn = m_CutOn->isChecked();
    f.cutHeight = Std(m_CutHeight);
    f.cutDelay = Std(m_CutDelay);
    f.elevationOn = m_ElevationOn->isChecked();
    f.elevationHeight = Std(m_ElevationHeight);
    // Gives -1 when no mode is checked.
    f.mode = m_ModeGroup->checkedId();
    f.plasmaGas = GasCode(m_PlasmaGas);
    f.shieldGas = GasCode(m_ShieldGas);
    f.plasmaPreflow = Std(m_Flows[0]);
    f.shieldPreflow = Std(m_Flows[1]);
    f.plasmaCutflow = Std(m_Flows[2]);
    f.shieldCutflow = Std(m_Flows[3]);
    return f;
}

void CTHCEditConfigDlg::OnSelect(int row) {
    // A list without a current row reports -1, which selects no record.
    if (row < 0) return;
    // The form still shows the previous record at this point, while `row` is the new one. The
    // editor gets both, and afterwards RefreshList() replaces the form's contents.
    m_Editor.OnSelect(row, ShownFields());
    RefreshList();
}

void CTHCEditConfigDlg::accept() {
    // The form goes to the editor before the dialog closes, so text typed since the last Save
    // reaches it too. Done is the default button, so Enter can lead here as well.
    m_Editor.OnDone(ShownFields());
    QDialog::accept();
}

void CTHCEditConfigDlg::OnTipInfo() {
    // Asks with the amps text now in the field, saved or not. Without a picture name no dialog
    // opens.
    const std::optional<std::string> name = m_Editor.TipBitmapName(Std(m_Amps));
    if (!name) return;
    CTHCTipInfoDlg tip(this, *name);
    tip.exec();
}

void CTHCEditConfigDlg::OnChooseTip() {
    // The chosen picture goes straight to the editor, as it is not among the fields ShownFields()
    // collects. If nothing is chosen, the editor is left alone.
    if (const std::optional<std::string> chosen = ui::ChooseTipBitmap(this)) m_Editor.SetTipImage(*chosen);
}
