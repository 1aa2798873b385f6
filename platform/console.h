// Windows: the windowed program's way to the console it was started from.
#pragma once

#ifdef _WIN32
// A windowed program gets no console: its lines go to the one of the
// program that started it (a command prompt), when there is one and they
// are not sent elsewhere already. Call before anything is written.
void UseParentConsole();
#endif
