// L46 to L48: the laser height control switched from a job. Each waits for the machine
// to stop and acts, outside previews, only on a machine with a laser height control
// ("LHC=").
#pragma once

// L46 control on (sampling first switched on when it is off), L46.1 sampling on, L47
// control off and the height jog stopped, L47.1 sampling off, L48 the measured voltage
// becomes the target while sampling is on.
void CmdL46(char* text);
void CmdL46_1(char* text);
void CmdL47(char* text);
void CmdL47_1(char* text);
void CmdL48(char* text);
