/* The entry points an outside control library exports for the controller, which loads
 * it at run time (the program folder's Morvex.so, or the file COMDLL= or MOBILEDLL=
 * names), binds these five by name and calls them from one polling thread.
 *
 * Arrays the controller passes belong to it; the library may read them during the call
 * only. Every text the library returns must stay valid until its next call. */
#ifndef MORVEX_CONTROL_LIBRARY_ABI_H
#define MORVEX_CONTROL_LIBRARY_ABI_H

#include <stdint.h>

/* The controller's identifying constant, passed with every MrvxCtrl_SetInit. */
#define MRVX_CTRL_IDENTITY ((uint32_t)0x4D525658u)

/* Sizes of the status arrays of MrvxCtrl_SetInfo. */
#define MRVX_CTRL_AXES 6
#define MRVX_CTRL_LIMIT_FLAGS 6
#define MRVX_CTRL_INPUTS 64
#define MRVX_CTRL_OUTPUTS 128

/* MrvxCtrl_GetUserInput's results. */
#define MRVX_CTRL_NO_INPUT 0
#define MRVX_CTRL_KEY 1     /* key 'D' pressed or 'U' released; second key: the key code */
#define MRVX_CTRL_FEED 2    /* feed override percentage in feed */
#define MRVX_CTRL_SPINDLE 3 /* spindle value in spindle */
#define MRVX_CTRL_PAUSE 4   /* pause: non-zero pauses, 0 resumes */

#ifdef __cplusplus
extern "C" {
#endif

/* Once after binding with the mode (0 the program folder's library, 1 COMDLL=, 2
 * MOBILEDLL=), and with 0 when the controller signs off. The result is not used. */
void MrvxCtrl_SetInit(int mode, uint32_t identity);

/* The machine's state, after binding (modes 1 and 2) and on every poll, about once a
 * millisecond: it must return quickly. Positions, offsets and speeds are in the current
 * unit (speeds per minute); axes at or beyond axisCount carry 0. Limit flags: axes 0,
 * 1 and 2, first limit then second each. Inputs 0 or 1; outputs their bit mask while on.
 * unit: 0 inch, 1 centimetre, 2 millimetre. jobEnded: 1 once the last job ended. */
void MrvxCtrl_SetInfo(int axisCount, const float positions[MRVX_CTRL_AXES],
                      const float workOffsets[MRVX_CTRL_AXES], const float localOffsets[MRVX_CTRL_AXES],
                      const float speeds[MRVX_CTRL_AXES], const int limitFlags[MRVX_CTRL_LIMIT_FLAGS],
                      const int inputs[MRVX_CTRL_INPUTS], const int outputs[MRVX_CTRL_OUTPUTS],
                      int feedOverride, int spindleRpm, int unit, int busy, int jobEnded, int paused);

/* One operator input, or MRVX_CTRL_NO_INPUT; only the low 16 bits of the values count. */
int MrvxCtrl_GetUserInput(char* key, char* secondKey, int* feed, int* spindle, int* pause);

/* A zero-ended program line to run, or null (an empty text is no line either). Asked
 * only while no job runs; the controller copies it at once. */
const char* MrvxCtrl_GetNextCommand(void);

/* Asked while a job runs: non-zero stops it. */
int MrvxCtrl_GetAbort(void);

#ifdef __cplusplus
}
#endif

typedef void (*MrvxCtrl_SetInitFn)(int, uint32_t);
typedef void (*MrvxCtrl_SetInfoFn)(int, const float*, const float*, const float*, const float*, const int*,
                                   const int*, const int*, int, int, int, int, int, int);
typedef int (*MrvxCtrl_GetUserInputFn)(char*, char*, int*, int*, int*);
typedef const char* (*MrvxCtrl_GetNextCommandFn)(void);
typedef int (*MrvxCtrl_GetAbortFn)(void);

#endif
