// SPDX-License-Identifier: MIT
// Controls of the test build of the library (WINTEXT_TEST_HOOKS). The shipped library has none of
// these functions. All counters are process-wide and safe to touch from several threads.
#ifndef WINTEXT_SRC_PLATFORM_TEST_HOOKS_H
#define WINTEXT_SRC_PLATFORM_TEST_HOOKS_H

#include <stdint.h>

#include <wintext/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the nth allocation from now fail (1: the next one), once; 0 disarms the switch. */
WINTEXT_API void wintext_test_fail_allocation(unsigned long nth);
/* Allocation requests made since the library was loaded, failed ones included. */
WINTEXT_API unsigned long wintext_test_allocations(void);
/* Blocks allocated and not yet freed. */
WINTEXT_API long wintext_test_live_blocks(void);
/* Lowers the largest Length a buffer may have, so that overflow paths can be tested with small
 * texts; 0 restores the real limit. */
WINTEXT_API void wintext_test_set_length_limit(uint32_t limit);

/* The allocator's modes, chosen once per process from the words "guard", "front" and "fill" in
 * the environment variable WINTEXT_TEST_MEMORY: every block ends against an inaccessible page;
 * every block starts right after one (with both, odd-numbered requests end against a page and
 * even-numbered ones start after one); fresh blocks are filled with the byte 0xA5. See
 * platform/memory.cpp. */
#define WINTEXT_TEST_MEMORY_GUARD 1u
#define WINTEXT_TEST_MEMORY_FILL 2u
#define WINTEXT_TEST_MEMORY_FRONT 4u
WINTEXT_API unsigned wintext_test_memory_mode(void);

/* Also in the benchmarks' copy of the library (WINTEXT_SHAPE_HOOK), alone of these controls:
 * the shape of the ANSI and the OEM code page from the next code-page call on: 0, the platform's
 * own; 932, double-byte with the lead bytes 81-9F and E0-FC, for both; 936, 949 or 950,
 * double-byte with the lead bytes 81-FE, for both; 65001, UTF-8 for both (any other number: the
 * platform's own).
 * The case tables are built again on the next call. The stand-in services follow the choice
 * (platform/standin_codepage.cpp); on Windows the system's services stay what they are. Call it
 * from one thread, while no other thread uses the code-page functions. */
WINTEXT_API void wintext_test_set_code_page_shape(unsigned codePage);

#ifdef __cplusplus
}
#endif

#endif /* WINTEXT_SRC_PLATFORM_TEST_HOOKS_H */
