// The work on the machine settings after the file's last line.
//
// The derivations that need the whole file (axis count, the laser and probe checks,
// step pulse, height and knife divisors, step rates, velocity limits, table extents)
// belong before the close; the axis kind check, the compensation maps, the alternate
// homing moves and the pendant axis map after it. Each lands here with the keys it
// derives from.
#include <cstring>

#include "app/machine_ini.h"
#include "app/settings_program.h"
#include "platform/files.h"

namespace {

// Appends the comment characters the file adds, keeping the whole within 255.
void AppendCommentChars(const char* added) {
    const std::size_t length = std::strlen(g_CommentChars);
    const std::size_t room = app::kCommentCharsSize - 1 - length;
    std::strncat(g_CommentChars, added, room);
}

}  // namespace

void FinishMachineIni(MachineIniReader& reader) {
    CloseFileShared(reader.file);
    reader.file = nullptr;
    AppendCommentChars(reader.pendingCommentChars);
}
