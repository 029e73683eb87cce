// The laser scan output dialog ("Laser Scan Output"): the scan data file, the output file
// and the post-processing values; "OK" runs the chain and the converter, showing each
// step's status and its progress per row, and ends with 1 (written) or -1 (a step or the
// converter failed); "Cancel" ends with 0.
#pragma once

#include <QDialog>

#include "digitize/laser_scan_output.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;

class CLaserScanOutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLaserScanOutDlg(QWidget* parent = nullptr);
    void accept() override;

    void OnBrowseOutputFile();
    void OnBrowseScanData();
    // The browse choices once a file is chosen: the output's name and type by its
    // extension, the scan data's name and header.
    void TakeOutputFile(const std::string& name);
    void TakeScanData(const std::string& name);

private:
    void ShowScanDataType();
    bool Fail(const char* text);

    int m_Type = laserprobe::kSurfaceScan;
    QLineEdit* m_DataFile = nullptr;
    QLabel* m_TypeText = nullptr;
    QLineEdit* m_OutputFile = nullptr;
    QLabel* m_HeightLabel = nullptr;
    QLineEdit* m_HeightOffset = nullptr;
    QLineEdit* m_Tolerance = nullptr;
    QLineEdit* m_LineOffset = nullptr;
    QSpinBox* m_MinimumSnr = nullptr;
    QCheckBox* m_Invert = nullptr;
    QLabel* m_Status = nullptr;
    QProgressBar* m_Progress = nullptr;
};

namespace ui {
inline constexpr int kScanOutDataFile = 1262;
inline constexpr int kScanOutBrowseData = 1261;
inline constexpr int kScanOutType = 10056;
inline constexpr int kScanOutFile = 1260;
inline constexpr int kScanOutBrowseFile = 1259;
inline constexpr int kScanOutHeightLabel = 10160;
inline constexpr int kScanOutHeight = 1263;
inline constexpr int kScanOutTolerance = 1265;
inline constexpr int kScanOutLineOffset = 1264;
inline constexpr int kScanOutSnr = 1266;
inline constexpr int kScanOutInvert = 10146;
inline constexpr int kScanOutStatus = 10054;
inline constexpr int kScanOutProgress = 10053;
}  // namespace ui
