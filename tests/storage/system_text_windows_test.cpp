// Windows' texts for its errors reach the keeper in the code page the output
// is shown in: a French "Accès refusé" must not turn into "AccÞs refusÚ".
#include "storage/system_text_windows.h"

#include <gtest/gtest.h>

namespace loomledger {
namespace {

TEST(SystemText, ConvertsToTheCodePageItIsShownIn) {
  const struct {
    unsigned codePage;
    const char* bytes;
  } cases[] = {
      {850, "Acc\x8As refus\x82"},   // a console's default page in Western Europe
      {1252, "Acc\xE8s refus\xE9"},  // the ANSI page there, for redirected output
      {65001, "Acc\xC3\xA8s refus\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(toCodePage(L"Acc\u00E8s refus\u00E9", c.codePage), c.bytes);
  }
}

}  // namespace
}  // namespace loomledger
