// The host table for CGI: the response, the form fields and the request error page.
#include "web/cgi_host.h"

#include "web/error_pages.h"
#include "web/response.h"

namespace {

const QueryFields* requestFields = nullptr;
char emptyText[1];
const char spareText[1] = "";

void cgi_nop() {}

const QueryField* cgi_fields() { return requestFields ? requestFields->Fields() : nullptr; }

int cgi_field_count() { return requestFields ? requestFields->Count() : 0; }

const char* cgi_empty_text() {
  emptyText[0] = 0;
  return emptyText;
}

const char* cgi_spare_text() { return spareText; }

// The response takes the header, the bytes and the flush as they come; a run
// that writes nothing still sends the header at its flush.
constexpr HostTable kCgiTable = {
    response_header, cgi_nop, response_write, cgi_fields, cgi_field_count,
    cgi_empty_text, cgi_spare_text, response_flush, cgi_error_page,
};

}  // namespace

const HostTable* cgi_host_table(const QueryFields* fields) {
  requestFields = fields;
  return &kCgiTable;
}
