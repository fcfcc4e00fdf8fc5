/* A stand-in for macOS's <util.h>, which zig's macOS headers lack: the one
   declaration the tests use, as a Mac declares it; libSystem defines it.
   Only the macOS builds look here. */
#ifndef LOOMLEDGER_CI_UTIL_H
#define LOOMLEDGER_CI_UTIL_H

#include <sys/ioctl.h>
#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif
int openpty(int* amaster, int* aslave, char* name, struct termios* termp, struct winsize* winp);
#ifdef __cplusplus
}
#endif

#endif
