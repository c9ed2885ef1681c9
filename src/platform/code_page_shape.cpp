// SPDX-License-Identifier: MIT
// The code-page shape that the test build may choose in place of the platform's own.
#include <string.h>

#include "platform/code_page_services.h"

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)

#include <atomic>

#include "platform/test_hooks.h"

namespace wintext::platform {

namespace {

std::atomic<unsigned> g_chosenShape{0};

}  // namespace

void ChooseCodePageShape(unsigned codePage) noexcept {
  g_chosenShape.store(codePage == 932 || codePage == 65001 ? codePage : 0,
                      std::memory_order_relaxed);
}

unsigned ChosenCodePageShape() noexcept { return g_chosenShape.load(std::memory_order_relaxed); }

}  // namespace wintext::platform

#endif  // WINTEXT_TEST_HOOKS || WINTEXT_SHAPE_HOOK

namespace wintext::platform {

void MakeCodePageShape(CodePageShape& shape, unsigned codePage, CodePageForm form,
                       const unsigned char* leadRanges, unsigned rangeBytes) noexcept {
  memset(&shape, 0, sizeof shape);
  shape.form = form;
  shape.codePage = codePage;
  if (form != CodePageForm::kDoubleByte) return;
  // Pairs of first and last lead byte, up to a pair of zeros.
  for (unsigned i = 0; i + 1 < rangeBytes; i += 2) {
    const unsigned first = leadRanges[i];
    const unsigned last = leadRanges[i + 1];
    // uncovered: another platform — Windows, whose list of lead-byte ranges ends with a pair of
    // zeros; the test shapes pass lists of their exact size
    if (first == 0 && last == 0) break;
    // uncovered: defensive — a range's last byte is at most 255, so b <= last ends the loop first
    for (unsigned b = first; b <= last && b < 256; ++b) shape.lead[b] = 1;
  }
}

bool ChosenCodePageShapes(CodePageShape& ansi, CodePageShape& oem) noexcept {
#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
  const unsigned chosen = ChosenCodePageShape();
  if (chosen == 932) {
    static const unsigned char kLead932[] = {0x81, 0x9F, 0xE0, 0xFC};
    MakeCodePageShape(ansi, 932, CodePageForm::kDoubleByte, kLead932, sizeof kLead932);
    oem = ansi;
    return true;
  }
  if (chosen == 65001) {
    MakeCodePageShape(ansi, 65001, CodePageForm::kUtf8, nullptr, 0);
    oem = ansi;
    return true;
  }
#else
  (void)ansi;
  (void)oem;
#endif
  return false;
}

}  // namespace wintext::platform

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
// Defined in charset/case_tables.cpp: forgets the built case tables and shapes.
namespace wintext::charset {
void ForgetCaseTables() noexcept;
}

extern "C" void wintext_test_set_code_page_shape(unsigned codePage) {
  wintext::platform::ChooseCodePageShape(codePage);
  wintext::charset::ForgetCaseTables();
}
#endif
