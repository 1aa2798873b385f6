// Random bytes from the operating system's generator (getrandom on Linux,
// BCryptGenRandom on Windows): what identifiers and nonces that must not be
// guessed are made of. The system's own generator, so a short command need
// not seed one of its own.
#pragma once

#include <cstddef>

// False when the system gives none (then the buffer is not to be used).
bool SystemRandomBytes(void* buffer, std::size_t count);
