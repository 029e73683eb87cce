// L51: the D/A output set to a voltage, a percentage of full scale or the output of a
// spindle speed.
#pragma once

// L51 V (volts), P (percent) or S (speed), one of them; waits for the machine, then the
// card D/A changes where the program is, through a record.
void CmdL51(char* text);
