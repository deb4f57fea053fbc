// Loading driver libraries: the WeldDriver behind a DBTYPE row's driver file.
#pragma once

struct WeldDriver;

// Loads or finds the driver of the file, checks it and registers its
// function library; never returns null. Until driver libraries can be
// loaded this is a stop-gap raising run-time error 2 "drv_load".
WeldDriver* drv_load(const char* driverFile);
