/*
 * Attaches to the parent's console only when standard output or standard error lacks a handle,
 * then reopens just the streams still without one; with no parent console nothing changes.
 */
#include <windows.h>

#include <cstdio>

#include "platform/console.h"

void UseParentConsole() {
  const auto unset = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  // Redirected already (a pipe, a file): the lines go there.
  if (!unset(STD_OUTPUT_HANDLE) && !unset(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (unset(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (unset(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}
