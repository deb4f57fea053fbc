// The road of one request from the program entry to the run of its page.
//
// The web server starts the program once for every request. Everything that
// goes wrong before the page runs ends the process with a fatal error page;
// once the run has started, the virtual machine ends the process itself.
#pragma once

// The program's main function; its result is the exit status. Installs the
// crash handler, lets a client that goes away leave the process alive, sends
// the log's trouble through the response, and runs cgi_main under a handler
// that turns every escaping exception into fatal error 8.
int cgi_entry(int argc, const char* const* argv);

// The request's main line; -1 when the request cannot be read. Once the run
// has started it does not return.
int cgi_main(int argc, const char* const* argv);
