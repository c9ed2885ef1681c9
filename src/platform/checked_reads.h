/* SPDX-License-Identifier: MIT */
/* Whether this build runs under a memory checker. Some loops read whole aligned blocks that
   reach past a terminator (never across a page boundary, as the C library's string functions
   do); under a sanitizer, or with WINTEXT_PLAIN_READS (set for Valgrind, which watches from
   outside the build), they must read no byte past it and take their plain forms instead.
   Defines WINTEXT_CHECKED_READS to 1 in such a build. */
#ifndef WINTEXT_SRC_PLATFORM_CHECKED_READS_H
#define WINTEXT_SRC_PLATFORM_CHECKED_READS_H

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define WINTEXT_CHECKED_READS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(WINTEXT_PLAIN_READS)
#define WINTEXT_CHECKED_READS 1
#endif

#endif /* WINTEXT_SRC_PLATFORM_CHECKED_READS_H */
