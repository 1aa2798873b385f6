// The program's message boxes live with the other platform stand-ins; the
// app's windows reach them by this name too.
#pragma once

#include "platform/qt/messages.h"
