// The card's answers to the replay's queries, read from the shared block.
#include "ui/core/view/replay_card_query.h"

#include <chrono>
#include <string>
#include <thread>

#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "motion/display/display_records.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Turns a card query number into one line of the message list. ShowCardAnswer checks the number
// and the shared block, AnswerArrived polls the answer flag, and AnswerText builds the text from
// the block's fields. The block pointer is tested once on entry, so both helpers read through it
// without a test of their own.
void SleepOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

void Show(const std::string& text, int colour) {
    ReportMessage(app::kReportRaw, 0, text.c_str(), colour);
}

std::string Labelled(const char* label, unsigned value) {
    return TranslateText(label) + std::to_string(value);
}

bool AnswerArrived(int query) {
    // The flag is read before the closing test, so an answer that is already there is still shown
    // while the program ends. False stands for both a used-up wait and a closing program.
    for (int look = 0; look < kCardQueryWaitLimit; ++look) {
        if (Load(g_SharedMemory, shm::CardAnswerState, query) == 1) return true;
        if (g_AppRunning.load() == 0) return false;
        g_CardQueryPause();
    }
    return false;
}

std::string AnswerText(int query) {
    const AppDriverSharedMemory* b = g_SharedMemory;
    switch (query) {
        case 1: return TranslateText("Pic33 Version:") + LoadText(b, shm::CardVersionText);
        case 2: return Labelled("Pic33 PNR Count:", Load(b, shm::CardPnrCount));
        case 3: return Labelled("Pic33 PLS Count:", Load(b, shm::CardPlsCount));
        case 4: return Labelled("Pic33 PLS Record:", Load(b, shm::CardPlsRecord));
        case 5: return Labelled("Pic33 PBUF Max:", Load(b, shm::CardPbufMax));
        case 6: return Labelled("Pic33 PBUF Busy:", Load(b, shm::CardPbufBusy));
        case 7: return Labelled("Pic33 Steps Per Int:", Load(b, shm::CardStepsPerInt));
        case 14: return Labelled("CRC:", Load(b, shm::CardCrc));
        default: break;
    }
    // Queries 8 to 13 map to lost-step entries 0 to 5: query 10 reads entry 2 under the label
    // "Pic33 Lost Steps Axis 2:". The axis number is part of the text handed to TranslateText.
    if (query >= 8 && query <= 13) {
        const std::string label = "Pic33 Lost Steps Axis " + std::to_string(query - 8) + ":";
        return Labelled(label.c_str(), Load(b, shm::CardLostSteps, query - 8));
    }
    return "";
}

}  // namespace

CardQueryPauseFunction g_CardQueryPause = SleepOneMillisecond;

void ShowCardAnswer(int query) {
    // The number must be checked before the wait, because it indexes the answer flags. A null
    // block gives the same red text as a bad number.
    if (query < 0 || query >= kDisplayCardQueryCount || g_SharedMemory == nullptr) {
        Show(TranslateText("Pic33 Invalid Command"), app::kColourRed);
        return;
    }
    if (!AnswerArrived(query)) {
        Show(TranslateText("Pic33 Timeout"), app::kColourRed);
        return;
    }
    Show(AnswerText(query), app::kColourBlue);
}
