#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include "platform/qt/audiostream.h"

namespace {

// Beside the program (a build tree), where the installed program keeps it,
// and where this build put it (the tests, which run from elsewhere). Named
// without prefix and suffix, which the loader adds as the platform has them.
QStringList ModulePlaces() {
  const QString program = QCoreApplication::applicationDirPath();
  return {program + QStringLiteral("/orvale_audio"), program + QStringLiteral("/../lib/orvale/modules/orvale_audio"),
          QStringLiteral(ORVALE_AUDIO_MODULE)};
}

TOpenAudioStream LoadModule() {
  static TOpenAudioStream open = [] {
    for (const QString& place : ModulePlaces()) {
      QLibrary module(place);
      if (!module.load()) continue;
      if (auto found = reinterpret_cast<TOpenAudioStream>(module.resolve(kOpenAudioStreamSymbol))) return found;
      module.unload();
    }
    return TOpenAudioStream{nullptr};
  }();
  return open;
}

}  // namespace

std::unique_ptr<TAudioStream> OpenAudioStream(const TAudioFormat& format) {
  const TOpenAudioStream open = LoadModule();
  if (!open) return nullptr;
  return std::unique_ptr<TAudioStream>(open(&format));
}
