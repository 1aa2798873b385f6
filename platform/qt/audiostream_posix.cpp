#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include "platform/qt/audiostream.h"

namespace {

TOpenAudioStream LoadModule() {
  static TOpenAudioStream open = [] {
    for (const QString& place : AudioModulePlaces()) {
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

QStringList AudioModulePlaces() {
  // The program's own places only, found from the program itself: beside it
  // (a build tree, a portable copy) and where an installation keeps its
  // modules. Never a path the build left behind: a relocated installation
  // would load whatever lies there now. Named without prefix and suffix,
  // which the loader adds as the platform has them.
  const QString program = QCoreApplication::applicationDirPath();
  return {program + QStringLiteral("/orvale_audio"), program + QStringLiteral("/../lib/orvale/modules/orvale_audio")};
}

std::unique_ptr<TAudioStream> OpenAudioStream(const TAudioFormat& format) {
  const TOpenAudioStream open = LoadModule();
  if (!open) return nullptr;
  return std::unique_ptr<TAudioStream>(open(&format));
}
