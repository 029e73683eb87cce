// The keyboard jog keys: which axis a key moves, and in which direction.
#include "data/texts/app_object.h"
#include "data/settings/settings.h"

namespace {

constexpr int kKeysPerGroup = 4;
constexpr int kScrollLockOffGroup = 4;
constexpr int kScrollLockOnGroup = 8;

// Takes jog table entry `entry` when it names an axis slot.
bool TakeEntry(int entry, int direction, int& axis, int& flag) {
    const int slot = g_JogKeyAxis[entry];
    if (slot < 0 || slot >= app::kMaxAxes) {
        return false;
    }
    axis = slot;
    flag = ((direction == 0) == (g_JogKeyReverse[entry] == 0)) ? 1 : 0;
    return true;
}

}  // namespace

bool CMorvexApp::MapJogKey(int key, int direction, int& axis, int& flag, bool scrollLockOn) {
    if (key < 0 || key >= kKeysPerGroup) {
        return false;
    }
    if (TakeEntry(key, direction, axis, flag)) {
        return true;
    }
    const int group = scrollLockOn ? kScrollLockOnGroup : kScrollLockOffGroup;
    return TakeEntry(key + group, direction, axis, flag);
}
