// The number input dialog 149.
//
// While it is open the job waits; a stop from anywhere else (an input, a pendant, the
// height control) must not leave the job waiting on a question nobody needs answered, so
// the dialog closes as Cancel as soon as a stop is requested.
#include "ui/dialogs/var_input_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "motion/run_control.h"
#include "platform/c_numbers.h"
#include "ui/dialogs/dialog_controls.h"

VarInputData g_VarInputDlg;

namespace {

constexpr int kPrompt = 10233;
constexpr int kField = 10232;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kFieldChars = 255;
constexpr int kStopPollMs = 10;

}  // namespace

CVarInputDlg::CVarInputDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Input Variable");
    auto* grid = new QGridLayout(this);
    auto* prompt = ui::WithControlId(kPrompt, new QLabel(this));
    m_Field = ui::WithControlId(kField, new QLineEdit(this));
    m_Field->setMaxLength(kFieldChars);
    auto* ok = ui::WithControlId(kOk, new QPushButton("OK", this));
    auto* cancel = ui::WithControlId(kCancel, new QPushButton("Cancel", this));
    ok->setDefault(true);
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(m_Field, 1, 0, 1, 2);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    connect(ok, &QPushButton::clicked, this, &CVarInputDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "VARINPUTDLG.INI", this);
    prompt->setText(QString::fromUtf8(g_VarInputDlg.prompt.c_str()));
    m_Field->setFocus();
    m_StopWatch = new QTimer(this);
    connect(m_StopWatch, &QTimer::timeout, this, [this] {
        if (StopAskedForRun()) reject();
    });
    m_StopWatch->start(kStopPollMs);
}

QString CVarInputDlg::Typed() const { return m_Field->text(); }

void CVarInputDlg::accept() {
    float value = 0.0f;
    if (!platform::ReadNumberAnswer(m_Field->text().toStdString(), value)) return;
    g_VarInputDlg.answer = value;
    QDialog::accept();
}
