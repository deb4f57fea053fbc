// The driver adapter: the AreaMethods that forward a work area's operations to a driver library.
#pragma once

struct AreaMethods;

// The adapter's table. Only Init is built (it runs once); every other slot
// holds its stop-gap until the adapter forwards to drivers.
const AreaMethods& adapter_methods();
