// G28: homing by the phases of the settings file.
//
// In a job file or typed, G28 writes a short program into CNC.TMP (maps and soft limits
// off, G28 again, L28 to the home coordinates, maps and limits back on) and runs it as
// the next level. Read there, G28 waits for the machine and then queues the homing run,
// phase by phase. In Simulate and View it only parses its letters.
#pragma once

void CmdG28(char* text);
