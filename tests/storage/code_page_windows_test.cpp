// The system's texts reach a reader of redirected output in the system's
// ANSI code page, whatever the language: a French "Accès refusé" must not
// turn into "AccÃ¨s refusÃ©".
#include "storage/code_page_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace loomledger {
namespace {

constexpr char kFrenchAccessDenied[] = "Acc\xC3\xA8s refus\xC3\xA9";  // in UTF-8

TEST(CodePage, ConvertsFromUtf8ToACodePage) {
  const struct {
    unsigned codePage;
    const char* bytes;
  } cases[] = {
      {850, "Acc\x8As refus\x82"},   // a console's own page in Western Europe
      {1252, "Acc\xE8s refus\xE9"},  // the ANSI page there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(fromWide(toWide(kFrenchAccessDenied, CP_UTF8), c.codePage), c.bytes);
  }
}

TEST(CodePage, TakesUtf8ToWideCharacters) {
  EXPECT_EQ(toWide(kFrenchAccessDenied, CP_UTF8), L"Acc\u00E8s refus\u00E9");
}

}  // namespace
}  // namespace loomledger
