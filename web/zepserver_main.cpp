// zepserver: the CGI runtime that the web server starts for every request.
#include "builtins/builtin_routines.h"
#include "data/data_routines.h"
#include "web/request_cycle.h"
#include "web/web_routines.h"

int main(int argc, char** argv) {
  builtins_attach();
  data_attach();
  web_routines_attach();
  return cgi_entry(argc, argv);
}
