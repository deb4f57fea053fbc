// zepserver: the CGI runtime that the web server starts for every request.
#include "web/request_cycle.h"

int main(int argc, char** argv) { return cgi_entry(argc, argv); }
