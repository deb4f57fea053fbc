// The host table as the web host implements it for CGI.
#pragma once
#include "vm/host_context.h"
#include "web/query_fields.h"

// The one table of the process; its form fields are those of `fields`.
const HostTable* cgi_host_table(const QueryFields* fields);

