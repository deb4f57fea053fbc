// The runtime's WeldHost: the one object every loaded driver is lent.
//
// Error raises run-time error 201 "WELD driver" with the driver's text (up
// to 498 characters, HTML-escaped on the error page like every operand) and
// ends the run from inside the driver's call; CurrentArea is the current
// work area; Echo gives its value back.
#pragma once

class WeldHost;

WeldHost* drv_host();
