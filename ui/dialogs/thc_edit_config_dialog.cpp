// The torch height configurations dialog 142 and the tip picture dialog 145.
#include "ui/dialogs/thc_edit_config_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "app/settings/settings.h"
#include "app/settings/settings_devices.h"
#include "app/settings/units.h"
#include "app/texts/texts.h"
#include "platform/files.h"
#include "ui/dialogs/dialog_controls.h"

namespace {

constexpr char kLanguageFile[] = "THCEDIT.INI";
constexpr char kTipLanguageFile[] = "THCTIPINFO.INI";
constexpr int kTextChars = 19;
constexpr int kNumberChars = 39;
constexpr int kTipPicture = 10131;
constexpr int kTipExtraWidth = 12;
constexpr int kTipExtraHeight = 32;

ui::TipBitmapChooser g_TipChooser;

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

void SelectGas(QComboBox* list, int code) { list->setCurrentIndex(code < 0 ? -1 : list->findData(code)); }
int GasCode(const QComboBox* list) { return list->currentIndex() < 0 ? -1 : list->currentData().toInt(); }

void CheckPair(QRadioButton* on, QRadioButton* off, bool isOn) {
    on->setChecked(isOn);
    off->setChecked(!isOn);
}

}  // namespace

namespace ui {

void SetTipBitmapChooser(TipBitmapChooser chooser) { g_TipChooser = std::move(chooser); }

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

CTHCEditConfigDlg::CTHCEditConfigDlg(uicore::ThcConfigEditor& editor, QWidget* parent)
    : QDialog(parent), m_Editor(editor) {
    setWindowTitle("Saved THC Configurations");
    auto* grid = new QGridLayout(this);
    m_List = ui::WithControlId(10104, new QListWidget(this));
    grid->addWidget(m_List, 0, 0, 16, 1);
    int row = 0;
    const auto label = [&](const char* text, int column = 1) {
        auto* shown = new QLabel(text, this);
        grid->addWidget(shown, row, column);
        return shown;
    };
    const auto edit = [&](int id, int chars, int column = 2) {
        auto* field = ui::WithControlId(id, new QLineEdit(this));
        field->setMaxLength(chars);
        grid->addWidget(field, row, column);
        return field;
    };
    const auto unit = [&](int id, const QString& text) {
        grid->addWidget(ui::WithControlId(id, new QLabel(text, this)), row, 3);
    };
    const auto seconds = [&] { grid->addWidget(new QLabel("seconds", this), row, 3); };
    // THC.POS carries these three between double quotes.
    auto* noQuote = new QRegularExpressionValidator(QRegularExpression("[^\"]*"), this);
    label("Material Name:");
    m_Name = edit(10105, kTextChars);
    m_Name->setValidator(noQuote);
    ++row;
    m_AmpsLabel = ui::WithControlId(10136, label("Torch Amps:"));
    m_Amps = edit(10106, kTextChars);
    m_Amps->setValidator(noQuote);
    auto* tipInfo = ui::WithControlId(9, new QPushButton("Torch Tip Info", this));
    grid->addWidget(tipInfo, row, 3);
    ++row;
    m_PsiLabel = ui::WithControlId(10137, label("PSI:"));
    m_Psi = edit(10107, kTextChars);
    m_Psi->setValidator(noQuote);
    auto* chooseTip = ui::WithControlId(1004, new QPushButton("...", this));
    grid->addWidget(chooseTip, row, 3);
    ++row;
    label("Feed Rate:");
    m_FeedRate = edit(10109, kNumberChars);
    unit(10134, QString("(%1)").arg(Tr(FeedUnit())));
    ++row;
    label("Target Volts:");
    m_Target = edit(10108, kNumberChars);
    ++row;
    struct Timed {
        const char* text;
        int id;
        QLineEdit** field;
    };
    for (const Timed& t : {Timed{"Cold Time:", 10121, &m_ColdTime}, Timed{"Cold Pierce Delay:", 10122, &m_ColdPierce},
                           Timed{"Pierce Delay:", 10110, &m_PierceDelay}, Timed{"End Delay:", 10111, &m_EndDelay},
                           Timed{"Slow Start Time:", 10123, &m_SlowStart}}) {
        label(t.text);
        *t.field = edit(t.id, kNumberChars);
        seconds();
        ++row;
    }
    label("Slow Feed:");
    m_SlowFeed = edit(10124, kNumberChars);
    grid->addWidget(new QLabel("%", this), row++, 3);
    label("Early Torch Off:");
    m_EarlyOff = edit(10125, kNumberChars);
    unit(10133, QString("(%1)").arg(Tr(LengthUnit())));
    ++row;
    label("Touch Distance:");
    m_Touch = edit(10126, kNumberChars);
    unit(10135, QString("(%1)").arg(Tr(LengthUnit())));
    ++row;
    label("THC Active Delay:");
    m_ActiveDelay = edit(10130, kNumberChars);
    seconds();
    // The second column: heights, mode, gases.
    row = 0;
    const auto pair = [&](const char* text, int onId, int offId, QRadioButton*& on, QRadioButton*& off) {
        label(text, 4);
        auto* group = new QButtonGroup(this);
        on = ui::WithControlId(onId, new QRadioButton("Enable", this));
        off = ui::WithControlId(offId, new QRadioButton("Disable", this));
        group->addButton(on);
        group->addButton(off);
        grid->addWidget(on, row, 5);
        grid->addWidget(off, row, 6);
        connect(on, &QRadioButton::toggled, this, &CTHCEditConfigDlg::EnableHeights);
        ++row;
    };
    pair("Piercing Height:", 10112, 10113, m_PierceOn, m_PierceOff);
    m_PierceHeight = edit(10114, kNumberChars, 5);
    ++row;
    pair("Cutting Height:", 10115, 10116, m_CutOn, m_CutOff);
    m_CutHeight = edit(10117, kNumberChars, 5);
    ++row;
    label("Cut Height Delay:", 4);
    m_CutDelay = edit(10132, kNumberChars, 5);
    grid->addWidget(new QLabel("seconds", this), row++, 6);
    label("THC Mode:", 4);
    m_ModeGroup = new QButtonGroup(this);
    const char* modes[] = {"Disabled", "Automatic", "Auto Sense"};
    for (int m = 0; m < 3; ++m) {
        m_Modes[m] = ui::WithControlId(10118 + m, new QRadioButton(modes[m], this));
        m_ModeGroup->addButton(m_Modes[m], m);
        grid->addWidget(m_Modes[m], row++, 5);
    }
    pair("Elevation Height:", 10127, 10128, m_ElevationOn, m_ElevationOff);
    m_ElevationHeight = edit(10129, kNumberChars, 5);
    ++row;
    const auto gasList = [&](const char* text, int id) {
        label(text, 4);
        auto* list = ui::WithControlId(id, new QComboBox(this));
        for (const uicore::GasItem& item : uicore::kGasItems) list->addItem(item.text, item.code);
        grid->addWidget(list, row++, 5);
        return list;
    };
    m_PlasmaGas = gasList("Plasma Gas:", 10221);
    m_ShieldGas = gasList("Shield Gas:", 10222);
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    const char* flows[] = {"Plasma Preflow:", "Shield Preflow:", "Plasma Cutflow:", "Shield Cutflow:"};
    for (int f = 0; f < 4; ++f) {
        label(flows[f], 4);
        m_Flows[f] = edit(10223 + f, kNumberChars, 5);
        m_Flows[f]->setValidator(digits);
        ++row;
    }
    auto* save = ui::WithControlId(10, new QPushButton("Save", this));
    auto* add = ui::WithControlId(11, new QPushButton("Add", this));
    auto* remove = ui::WithControlId(12, new QPushButton("Delete", this));
    auto* done = ui::WithControlId(1, new QPushButton("Done", this));
    done->setDefault(true);
    const int buttons = std::max(row, 16) + 1;
    grid->addWidget(save, buttons, 1);
    grid->addWidget(add, buttons, 2);
    grid->addWidget(remove, buttons, 3);
    grid->addWidget(done, buttons, 5);
    connect(m_List, &QListWidget::currentRowChanged, this, &CTHCEditConfigDlg::OnSelect);
    connect(save, &QPushButton::clicked, this, [this] {
        m_Editor.OnSave(ShownFields());
        RefreshList();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_Editor.OnAdd()) RefreshList();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_Editor.OnDelete()) RefreshList();
    });
    connect(done, &QPushButton::clicked, this, &CTHCEditConfigDlg::accept);
    connect(tipInfo, &QPushButton::clicked, this, &CTHCEditConfigDlg::OnTipInfo);
    connect(chooseTip, &QPushButton::clicked, this, &CTHCEditConfigDlg::OnChooseTip);
    Translate(this, kLanguageFile);
    RefreshList();
}

void CTHCEditConfigDlg::RefreshList() {
    {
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
    m_AmpsLabel->setText(Tr(e.procIdLabels ? "Proc ID:" : "Torch Amps:"));
    m_PsiLabel->setText(e.procIdLabels ? QString() : Tr("PSI:"));
    m_Name->setText(Text(f.name));
    m_Amps->setText(Text(f.amps));
    m_Psi->setText(Text(f.psi));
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
    CheckPair(m_PierceOn, m_PierceOff, f.pierceOn);
    CheckPair(m_CutOn, m_CutOff, f.cutOn);
    CheckPair(m_ElevationOn, m_ElevationOff, f.elevationOn);
    m_ModeGroup->setExclusive(false);
    for (int m = 0; m < 3; ++m) m_Modes[m]->setChecked(m == f.mode);
    m_ModeGroup->setExclusive(true);
    SelectGas(m_PlasmaGas, f.plasmaGas);
    SelectGas(m_ShieldGas, f.shieldGas);

    for (QWidget* w : std::initializer_list<QWidget*>{m_Name, m_Amps, m_FeedRate, m_Target, m_PierceDelay, m_EndDelay,
                                                      m_EarlyOff, m_Touch, m_ActiveDelay, m_PierceOn, m_PierceOff,
                                                      m_CutOn, m_CutOff, m_Modes[0], m_Modes[1]}) {
        w->setEnabled(e.entry);
    }
    m_Psi->setEnabled(e.psi);
    for (QWidget* w : {m_ColdTime, m_ColdPierce, m_SlowStart, m_SlowFeed}) w->setEnabled(e.coldAndSlow);
    m_Modes[2]->setEnabled(e.autoSense);
    m_ElevationOn->setEnabled(e.elevationRadios);
    m_ElevationOff->setEnabled(e.elevationRadios);
    m_ElevationEditAllowed = e.entry && g_AutoGasSettings.configured != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_PlasmaGas, m_ShieldGas, m_Flows[0], m_Flows[1], m_Flows[2],
                                                      m_Flows[3]}) {
        w->setEnabled(e.gases);
    }
    EnableHeights();
}

void CTHCEditConfigDlg::EnableHeights() {
    const bool entry = m_Name->isEnabled();
    m_PierceHeight->setEnabled(entry && m_PierceOn->isChecked());
    m_CutHeight->setEnabled(entry && m_CutOn->isChecked());
    m_CutDelay->setEnabled(entry && m_CutOn->isChecked());
    m_ElevationHeight->setEnabled(m_ElevationEditAllowed && m_ElevationOn->isChecked());
}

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
    if (row < 0) return;
    m_Editor.OnSelect(row, ShownFields());
    RefreshList();
}

void CTHCEditConfigDlg::accept() {
    m_Editor.OnDone(ShownFields());
    QDialog::accept();
}

void CTHCEditConfigDlg::OnTipInfo() {
    const std::optional<std::string> name = m_Editor.TipBitmapName(Std(m_Amps));
    if (!name) return;
    CTHCTipInfoDlg tip(this, *name);
    tip.exec();
}

void CTHCEditConfigDlg::OnChooseTip() {
    if (const std::optional<std::string> chosen = ui::ChooseTipBitmap(this)) m_Editor.SetTipImage(*chosen);
}

CTHCTipInfoDlg::CTHCTipInfoDlg(QWidget* parent, const std::string& bitmap) : QDialog(parent) {
    setWindowTitle("Torch Tip Information");
    Translate(this, kTipLanguageFile);
    const std::optional<std::string> path = uicore::TipBitmapPath(g_ProgramFolder, bitmap);
    if (!path) return;
    QImage image;
    if (!image.load(QString::fromStdString(*path)) || image.isNull()) return;
    auto* picture = ui::WithControlId(kTipPicture, new QLabel(this));
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setGeometry(0, 0, image.width(), image.height());
    setFixedSize(image.width() + kTipExtraWidth, image.height() + kTipExtraHeight);
    m_Loaded = true;
}

int CTHCTipInfoDlg::exec() { return m_Loaded ? QDialog::exec() : QDialog::Rejected; }
