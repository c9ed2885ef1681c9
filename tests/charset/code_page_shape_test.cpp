// SPDX-License-Identifier: MIT
// The shapes of the ANSI and the OEM code page, and the test build's choice of another shape.
#include <gtest/gtest.h>
#include <wintext/charset.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "charset/case_tables.h"
#include "platform/test_hooks.h"

namespace {

using wintext::charset::AnsiShape;
using wintext::charset::AnsiUpperTable;
using wintext::charset::OemShape;
using wintext::platform::CodePageForm;
using wintext::platform::CodePageShape;

// Adds the entries up instead of counting nonzero ones, so the sum is the number of lead bytes as
// long as each entry is 0 or 1; a sum of 0 means no byte is marked.
int LeadCount(const CodePageShape& shape) {
  int count = 0;
  for (unsigned char lead : shape.lead) count += lead;
  return count;
}

// Every test leaves the platform's own shape behind.
class CodePageShapeTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a chosen shape cannot leak into the next test.
  void TearDown() override { wintext_test_set_code_page_shape(0); }
};

TEST_F(CodePageShapeTest, PlatformShapeIsTheSystemsCodePages) {
  wintext_test_set_code_page_shape(0);
#if defined(_WIN32)
#if defined(WINTEXT_TEST_EXPECTED_ACP)
  // The program's manifest chose the code page.
  EXPECT_EQ(GetACP(), WINTEXT_TEST_EXPECTED_ACP);
#endif
  EXPECT_EQ(AnsiShape().codePage, GetACP());
  EXPECT_EQ(OemShape().codePage, GetOEMCP());
  CPINFO info;
  ASSERT_NE(GetCPInfo(GetACP(), &info), 0);
  const CodePageForm expected = GetACP() == CP_UTF8     ? CodePageForm::kUtf8
                                : info.MaxCharSize == 2 ? CodePageForm::kDoubleByte
                                                        : CodePageForm::kSingleByte;
  EXPECT_EQ(AnsiShape().form, expected);
  if (expected == CodePageForm::kDoubleByte) {
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      EXPECT_EQ(AnsiShape().lead[info.LeadByte[i]], 1) << i;
      EXPECT_EQ(AnsiShape().lead[info.LeadByte[i + 1]], 1) << i;
    }
  } else {
    EXPECT_EQ(LeadCount(AnsiShape()), 0);
  }
#else
  const CodePageShape& ansi = AnsiShape();
  const CodePageShape& oem = OemShape();
  if (ansi.codePage == 65001) {
    // The build made UTF-8 the stand-ins' code page, for both.
    EXPECT_EQ(ansi.form, CodePageForm::kUtf8);
    EXPECT_EQ(oem.form, CodePageForm::kUtf8);
    EXPECT_EQ(oem.codePage, 65001u);
    EXPECT_EQ(LeadCount(ansi) + LeadCount(oem), 0);
    return;
  }
  EXPECT_EQ(ansi.form, CodePageForm::kSingleByte);
  EXPECT_EQ(ansi.codePage, 1252u);
  EXPECT_EQ(oem.form, CodePageForm::kSingleByte);
  EXPECT_EQ(oem.codePage, 437u);
  EXPECT_EQ(LeadCount(ansi) + LeadCount(oem), 0);
#endif
}

TEST_F(CodePageShapeTest, ChosenShapeTakesEffectAtOnceForBothCodePages) {
  wintext_test_set_code_page_shape(932);
  for (const CodePageShape* shape : {&AnsiShape(), &OemShape()}) {
    EXPECT_EQ(shape->form, CodePageForm::kDoubleByte);
    EXPECT_EQ(shape->codePage, 932u);
    // 81-9F and E0-FC, nothing else.
    EXPECT_EQ(LeadCount(*shape), (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1));
    for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_EQ(shape->lead[b], 1) << b;
    for (int b : {0x00, 0x5C, 0x80, 0xA0, 0xDF, 0xFD}) EXPECT_EQ(shape->lead[b], 0) << b;
  }

  // 936, 949 and 950: 81-FE.
  for (unsigned codePage : {936u, 949u, 950u}) {
    wintext_test_set_code_page_shape(codePage);
    for (const CodePageShape* shape : {&AnsiShape(), &OemShape()}) {
      EXPECT_EQ(shape->form, CodePageForm::kDoubleByte) << codePage;
      EXPECT_EQ(shape->codePage, codePage);
      EXPECT_EQ(LeadCount(*shape), 0xFE - 0x81 + 1) << codePage;
      for (int b : {0x81, 0xA0, 0xFE}) EXPECT_EQ(shape->lead[b], 1) << codePage << " " << b;
      for (int b : {0x00, 0x5C, 0x80, 0xFF}) EXPECT_EQ(shape->lead[b], 0) << codePage << " " << b;
    }
  }

  // A code page that may not be chosen leaves the platform's own.
  wintext_test_set_code_page_shape(1361);
  EXPECT_NE(AnsiShape().codePage, 1361u);

  wintext_test_set_code_page_shape(65001);
  for (const CodePageShape* shape : {&AnsiShape(), &OemShape()}) {
    EXPECT_EQ(shape->form, CodePageForm::kUtf8);
    EXPECT_EQ(shape->codePage, 65001u);
    EXPECT_EQ(LeadCount(*shape), 0);
  }
}

TEST_F(CodePageShapeTest, ChoosingAgainRebuildsTheCaseTables) {
  wintext_test_set_code_page_shape(0);
  char text[] = "q";
  // The table has to be built before it is marked below, since a later build would overwrite the
  // mark.
  ANSIUpper(text, text);
  ASSERT_EQ(text[0], 'Q');
  // A mark in the built table is gone after the next choice: the tables were built again.
  AnsiUpperTable[static_cast<unsigned char>('q')] = '#';
  // The source is a literal because text already holds "Q". Getting '#' back shows that the
  // function reads this very table and that a plain call does not rebuild it.
  ANSIUpper("q", text);
  ASSERT_EQ(text[0], '#');
  // Choosing the shape already in force must rebuild as well.
  wintext_test_set_code_page_shape(0);
  ANSIUpper("q", text);
  EXPECT_EQ(text[0], 'Q');
}

}  // namespace
