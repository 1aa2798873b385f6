/*
 * Holds the program's two translation hooks and fills counts and arguments into texts. Translated
 * and TranslatedN fall back to the English they are given when no hook is set; WithArgs is
 * independent of the hooks and can run on the result of either.
 */
#include "platform/texts.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<TTranslator> g_translator{nullptr};
std::atomic<TNumerusTranslator> g_numerus{nullptr};

}  // namespace

void SetTranslator(TTranslator translator, TNumerusTranslator numerus) {
  g_translator.store(translator);
  g_numerus.store(numerus);
}

std::string Translated(const char* context, const char* english) {
  // Loaded once, so the test and the call see the same pointer.
  const TTranslator translator = g_translator.load();
  return translator ? translator(context, english) : std::string(english);
}

std::string TranslatedN(const char* context, const char* other, const char* one, long long n) {
  const long long magnitude = n < 0 ? -n : n;
  const TNumerusTranslator numerus = g_numerus.load();
  std::string form = numerus ? numerus(context, other, one, magnitude) : std::string();
  // Covers both a missing hook and a language without a form.
  if (form.empty()) form = magnitude == 1 ? one : other;
  // Made from n, not the magnitude, so -1 reads "-1" in the singular form.
  const std::string count = std::to_string(n);
  // The search resumes behind the inserted digits: in "%n of %n" with 12 it goes on from position
  // 2.
  for (std::size_t at = form.find("%n"); at != std::string::npos; at = form.find("%n", at + count.size()))
    form.replace(at, 2, count);
  return form;
}

std::string WithArgs(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // Copied for indexing only; the views still point at the caller's text.
  const std::vector<std::string_view> values(args);
  std::string out;
  out.reserve(pattern.size() + 16 * values.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // With one argument "%1" has index 0 and is replaced, while "%2" has index 1 and is copied as
    // it stands, as is a '%' at the end.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      out += values[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
