// SPDX-License-Identifier: MIT
// WINTEXT_TEST_SANITIZED: defined where AddressSanitizer or ThreadSanitizer instruments the build
// (GCC says so by a macro, clang by __has_feature).
#ifndef WINTEXT_TESTS_SUPPORT_SANITIZED_H
#define WINTEXT_TESTS_SUPPORT_SANITIZED_H

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WINTEXT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WINTEXT_TEST_SANITIZED 1
#endif
#endif

#endif  // WINTEXT_TESTS_SUPPORT_SANITIZED_H
