// SPDX-License-Identifier: MIT
// The library's own access to paths and their path infos, for the paths' sources and white-box
// tests.
#ifndef WINTEXT_SRC_PATH_ACCESS_H
#define WINTEXT_SRC_PATH_ACCESS_H

#include <wintext/path.h>

#include <new>

#include "platform/memory.h"

namespace wintext::detail {

template <class Char>
struct PathAccess {
  typedef BasicPathInfo<Char> Info;

  // The path info, or null while the path is unanalysed.
  static Info* PathInfoOf(const BasicPath<Char>& path) noexcept { return path.m_info; }
  static const BasicString<Char>& Text(const BasicPath<Char>& path) noexcept { return path.m_text; }

  // A fresh path info (RefCount 1, empty pieces, all numbers 0), or null when the allocator fails.
  static Info* NewPathInfo() noexcept {
    void* block = platform::Allocate(sizeof(Info));
    if (block == nullptr) return nullptr;
    return new (block) Info();
  }

  // Gives up one share of a path info; the last share frees it, with its pieces: the prefix, then
  // the head (its own path info first, then its buffer), then the first element.
  static void ReleasePathInfo(Info* info) noexcept {
    if (--info->RefCount != 0) return;
    info->~Info();
    platform::Free(info);
  }
};

}  // namespace wintext::detail

#endif  // WINTEXT_SRC_PATH_ACCESS_H
