// The two drawing import dialogs, "DXF to GCode Conversion" and "HPGL to GCode
// Conversion": twins that differ in their control numbers, settings file and converter.
// The checks and the settings file live in the import layer; the dialog only shows them.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

#include "import/import_progress.h"
#include "import/import_settings.h"
#include "import/import_settings_file.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;

// The control numbers of one dialog; each control carries its number in the property
// "controlId" and in its object name "ctl<number>".
struct ImportDialogIds {
    int dialog, clearance, cutDepth, passes, feedXY, feedZ, startCommand, endCommand, startFeedCommand,
        endFeedCommand, smartOrdering, lineNumbers, clearanceUnit, depthUnit, feedXYUnit, feedZUnit, scalePercent,
        scaleSpin, rotationOn, rotationAngle, firstCentre, router, laser, other, autoOn, auto1, auto2, axis1, axis2,
        auto1Unit, auto2Unit, progress, status;
};

extern const ImportDialogIds kDxfImportIds;
extern const ImportDialogIds kHpglImportIds;

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // Runs one conversion; 1 when the job file is written.
    using Converter = std::function<int(import::ImportProgress*, const std::string& input, const std::string& output,
                                        const import::ImportSettings&)>;

    ImportDialog(const ImportDialogIds& ids, const char* title, const char* settingsFile, Converter converter,
                 std::string inputPath, std::string outputPath, QWidget* parent = nullptr);

    // 1 when the conversion wrote the job file, -1 when a valid OK ran one that failed,
    // 0 for Cancel (QDialog::result after the dialog closes).
    QWidget* Control(int id) const;
    const import::ImportSettings& Settings() const { return settings_; }

private:
    void BuildControls();
    void OnInitDialog();
    void OnRouterOrOther();
    void OnRotationToggled(bool checked);
    void OnOk();
    bool ValidateSettings();
    void SetRotationEnabled(bool enabled);
    template <typename T>
    T* Make(int id, QWidget* widget);

    const ImportDialogIds& ids_;
    Converter converter_;
    std::string inputPath_;
    std::string outputPath_;
    import::ImportSettingsFile settingsFile_;
    import::ImportSettings settings_;
    int unit_ = 0;

    QLineEdit* clearance_ = nullptr;
    QLineEdit* cutDepth_ = nullptr;
    QLineEdit* passes_ = nullptr;
    QLineEdit* feedXY_ = nullptr;
    QLineEdit* feedZ_ = nullptr;
    std::array<QLineEdit*, 4> commands_{};
    QCheckBox* smartOrdering_ = nullptr;
    QCheckBox* lineNumbers_ = nullptr;
    std::array<QLabel*, 6> unitLabels_{};
    QLineEdit* scalePercent_ = nullptr;
    QSpinBox* scaleSpin_ = nullptr;
    QCheckBox* rotationOn_ = nullptr;
    QLineEdit* rotationAngle_ = nullptr;
    std::array<QRadioButton*, 9> centres_{};
    QRadioButton* router_ = nullptr;
    QRadioButton* laser_ = nullptr;
    QRadioButton* other_ = nullptr;
    QCheckBox* autoOn_ = nullptr;
    QLineEdit* auto1_ = nullptr;
    QLineEdit* auto2_ = nullptr;
    QLabel* axis1_ = nullptr;
    QLabel* axis2_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
};

// "DXF to GCode Conversion", dialog 124, with `DXFIMPORT.POS` and the DXF converter.
class CDxfImportDlg : public ImportDialog {
public:
    CDxfImportDlg(std::string inputPath, std::string outputPath, QWidget* parent = nullptr);
};

// "HPGL to GCode Conversion", dialog 125, with `HPGLIMPORT.POS` and the HPGL converter.
class CHpglImportDlg : public ImportDialog {
public:
    CHpglImportDlg(std::string inputPath, std::string outputPath, QWidget* parent = nullptr);
};
