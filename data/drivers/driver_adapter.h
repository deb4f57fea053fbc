// The driver adapter: the AreaMethods that forward a work area's operations to a driver library.
//
// Each slot translates a work-area operation into calls of the area's
// WeldDriver, converts values between the driver's field letters and the
// value register, keeps the area's own flags (FOUND, the lock kind, the
// filter, relations and LOCATE) and turns the driver's failures into
// run-time errors.
#pragma once

struct AreaMethods;

// The adapter's table.
const AreaMethods& adapter_methods();
