// The registry of loaded driver files: each driver remembered by its file name exactly as given, once loaded.
//
// Names compare with case, so two names of one library are two entries.
// At most 49 drivers are remembered; a driver that finds the registry full
// is used without being remembered, and loaded and announced again at its
// next use. Entries are never freed: a driver stays loaded until the
// process ends.
#pragma once

class WeldDriver;

inline constexpr int kDriverEntries = 50;

// The remembered driver of exactly that file name, or null.
WeldDriver* drv_lookup(const char* fileName);
// Remembers the driver under the name: the first empty entry below the
// count, else the entry at the count while the count stays below 50.
void drv_remember(const char* fileName, WeldDriver* driver);
// The number of entries in use from the start of the table.
int drv_count();
