list(APPEND WINTEXT_SOURCES
  platform/memory.cpp
)
