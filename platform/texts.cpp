/*
 * Passes texts through one process-wide translator and fills numbered places in patterns.
 */
#include "platform/texts.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<TTranslator> g_translator{nullptr};

}  // namespace

void SetTranslator(TTranslator translator) { g_translator.store(translator); }

std::string Translated(const char* context, const char* english) {
  // Loaded once, so the null test and the call see the same pointer.
  const TTranslator translator = g_translator.load();
  return translator ? translator(context, english) : std::string(english);
}

std::string WithArgs(std::string_view pattern, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  out.reserve(pattern.size() + 16 * values.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // With one argument "%2" fails the test and is copied as it stands; "%12" is argument 1
    // followed by a "2".
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      out += values[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
