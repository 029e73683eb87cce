// The laser scan parameters dialog ("Laser Scan Parameters"): the scan's corners and
// resolutions, feed, the probe's frequency, power and lens, directions, type and the scan
// data file. "Start Scan" stores the values once every check passes; the lens, the
// directions and the axes are kept even when a later check fails.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CLaserScanDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLaserScanDlg(QWidget* parent = nullptr);
    void accept() override;

    void OnTypeChange(int index);
    void OnShowProbeDialog();
    void OnComputeFrequency();
    void OnBrowseScanData();

private:
    void UpdateAxisFields();
    // The axis letter of a row: the scan axis for the first column, the step axis else.
    char Letter(bool scanAxis) const;
    bool Fail(const char* text, bool scanAxis = true, bool withLetter = true);
    bool ResolutionsValid();
    bool FrequencyAndPowerValid(int& feed, int& frequency, int& power);
    void TakeLens();

    int m_TypeShown = 1;
    QLabel* m_Labels[6] = {};
    QLineEdit* m_Fields[6] = {};  // scan start, step start, scan end, step end, scan res., step res.
    QLineEdit* m_Feed = nullptr;
    QLineEdit* m_Frequency = nullptr;
    QLineEdit* m_Power = nullptr;
    QComboBox* m_Lens = nullptr;
    QComboBox* m_Directions = nullptr;
    QComboBox* m_Type = nullptr;
    QLineEdit* m_DataFile = nullptr;
};

// Control numbers the language file and the tests use.
namespace ui {
inline constexpr int kScanFieldIds[6] = {1249, 1250, 1251, 1252, 1253, 1254};
inline constexpr int kScanLabelIds[6] = {1267, 1268, 1269, 1270, 1271, 1272};
inline constexpr int kScanFeed = 1248;
inline constexpr int kScanComputeFrequency = 1278;
inline constexpr int kScanFrequency = 1275;
inline constexpr int kScanPower = 1276;
inline constexpr int kScanLens = 1255;
inline constexpr int kScanShowProbeDialog = 1277;
inline constexpr int kScanDirections = 1256;
inline constexpr int kScanType = 1257;
inline constexpr int kScanDataFile = 1274;
inline constexpr int kScanBrowse = 1259;
}  // namespace ui
