// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/dll_entry.h"

namespace {

struct FakeModule {
  int id;
};

TEST(EntryTest, ProcessAttachReturnsTheAnswerOfDisableThreadLibraryCalls) {
  using wintext::internal::OnLoaderNotification;
  for (int answer : {0, 1, 7}) {
    int calls = 0;
    FakeModule seen{0};
    auto disable = [&](FakeModule m) {
      ++calls;
      seen = m;
      return answer;
    };
    EXPECT_EQ(OnLoaderNotification(FakeModule{42}, 1, disable), answer);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.id, 42);
  }
}

TEST(EntryTest, OtherNotificationsReturnOneAndDoNothing) {
  using wintext::internal::OnLoaderNotification;
  int calls = 0;
  auto disable = [&](FakeModule) { return ++calls, 0; };
  for (unsigned long reason : {0ul, 2ul, 3ul})
    EXPECT_EQ(OnLoaderNotification(FakeModule{1}, reason, disable), 1);
  EXPECT_EQ(calls, 0);
}

}  // namespace
