// The host table for CGI: the response, the form fields and the request error page.
#include "web/cgi_host.h"

#include "web/error_pages.h"
#include "web/response.h"

namespace {

const QueryFields* requestFields = nullptr;
char emptyText[1];
const char spareText[1] = "";

void cgi_header() { response_header(); }

void cgi_nop() {}

int cgi_write(const char* bytes, int64_t n) { return response_write(bytes, n); }

const QueryField* cgi_fields() { return requestFields ? requestFields->Fields() : nullptr; }

int cgi_field_count() { return requestFields ? requestFields->Count() : 0; }

const char* cgi_empty_text() {
  emptyText[0] = 0;
  return emptyText;
}

const char* cgi_spare_text() { return spareText; }

// A run that writes nothing still sends the header.
void cgi_flush() { response_flush(); }

constexpr HostTable kCgiTable = {
    cgi_header, cgi_nop, cgi_write, cgi_fields, cgi_field_count,
    cgi_empty_text, cgi_spare_text, cgi_flush, cgi_error_page,
};

}  // namespace

const HostTable* cgi_host_table(const QueryFields* fields) {
  requestFields = fields;
  return &kCgiTable;
}
