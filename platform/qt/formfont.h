// The toolkit's default face on Windows is "MS Shell Dlg", which the
// system maps to its dialog face, as it has "MS Sans Serif" of the windows'
// design. Wine has neither mapping, and a missing family comes out in the
// first face of the list, a serif one. Call once the application object
// exists; elsewhere it does nothing.
#pragma once

void InstallFormFontSubstitutes();
