/*
 * Loops on getrandom, which may deliver less than asked, but asks Windows for everything in one
 * call.
 */
#include "platform/random.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

bool SystemRandomBytes(void* buffer, std::size_t count) {
#ifdef _WIN32
  return BCryptGenRandom(nullptr, static_cast<PUCHAR>(buffer), static_cast<ULONG>(count),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
  auto* at = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::getrandom(at, count, 0);
    if (n < 0) {
      // A signal came before any byte was written, so the same request is simply repeated.
      if (errno == EINTR) continue;
      return false;
    }
    at += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
#endif
}
