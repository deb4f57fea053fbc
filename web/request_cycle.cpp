// The request cycle: configuration, host hand-over, page, form fields, run.
#include "web/request_cycle.h"

#include <cstdlib>
#include <string>

#include "base/log.h"
#include "base/os_env.h"
#include "base/os_file.h"
#include "vm/host_context.h"
#include "vm/run.h"
#include "vm/timeout.h"
#include "web/cgi_host.h"
#include "web/error_pages.h"
#include "web/html_escape.h"
#include "web/page_cache.h"
#include "web/request.h"
#include "web/response.h"
#include "web/server_config.h"
#include "web/trace.h"

namespace {

constexpr unsigned kBadCommandLine = 4;
constexpr unsigned kPageFailed = 5;
constexpr unsigned kConfigFailed = 6;
constexpr unsigned kUnhandled = 8;

[[noreturn]] void crashed(int) { cgi_fatal(kUnhandled, ""); }

// The page cache of the request, for the loader's report of a damaged module.
WebPageCache* preparedCache = nullptr;

void drop_damaged(const char* modulePath) {
  if (preparedCache) preparedCache->DropDamaged(modulePath);
}

// A run that the virtual machine ends in error answers as a failure.
void run_failed() { response_set_status(kHttpServerError); }

void panic_to_response(const char* text, size_t length) { response_write(text, int64_t(length)); }

// Whatever way the process ends, the client gets the header and every byte,
// once the web server has been able to hand over the whole request body.
void finish_response() { response_flush(); }

int run_guarded(int argc, const char* const* argv) {
  try {
    return cgi_main(argc, argv);
  } catch (...) {
    cgi_fatal(kUnhandled, "");
  }
}

// The operand of the fatal error of a page that could not be prepared: a
// compiler's messages keep their line breaks, any other text is shown as it is.
String page_failure(const WebPageCache& cache) {
  String operand = html_escape_markup(cache.PathInfo());
  if (cache.ErrorKind() == WebPageCache::kCompileFailed) {
    operand.Append(":");
    operand.Append(HtmlString(cache.ErrorText()));
  } else {
    operand.Append(" (");
    operand.Append(html_escape_markup(cache.ErrorText()));
    operand.Append(")");
  }
  return operand;
}

}  // namespace

int cgi_entry(int argc, const char* const* argv) {
  os::ignore_broken_pipe();
  os::on_crash(crashed);
  log_set_panic_writer(panic_to_response);
  std::atexit(finish_response);
  // Exit handlers run last registered first: the body goes before the flush.
  std::atexit(cgi_discard_unread_body);
  return run_guarded(argc, argv);
}

int cgi_main(int argc, const char* const* argv) {
  if (argc <= 0) cgi_fatal(kBadCommandLine, "");
  trace_set_tag(os::get_env("REMOTE_ADDR"));

  std::string program = os::program_path(argv[0]);
  ServerConfig config;
  String operand;
  if (!config_load(config_path(program.c_str()).c_str(), config, operand)) cgi_fatal(kConfigFailed, operand.Text());
  trace_set_log_on(config.logOn);
  // Compiling the page counts against the session's limit.
  tmo_start(config.timeoutSeconds);

  host_init(cgi_host_table(&request_fields()), config.memoryKB, config.logFile.Text());
  host_set_trace(log_note);
  host_set_failure(run_failed);
  trace_session_started();
  log_trace("Initiating Session...");

  WebPageCache cache(config.compiler.Text(), config.cacheDir.Text());
  if (!cache.Prepare(cgi_path_translated(), cgi_path_info()))
    cgi_fatal(kPageFailed, page_failure(cache).Text(),
              cache.ErrorKind() == WebPageCache::kSourceNotFound ? kHttpNotFound : kHttpServerError);
  // Relative file names in programs resolve the same under every web server.
  os::change_directory(config.dataDir.Text(), nullptr);

  String errorText;
  if (!cgi_read_request(errorText)) return request_failed(errorText.Text());

  const char* vector[] = {program.c_str(), cache.ModulePath(), config.dataDir.Text(), nullptr};
  host_setmodule(2, vector);
  // A module that the loader refuses is built afresh by the next request.
  preparedCache = &cache;
  host_set_damaged_module(drop_damaged);
  orb_run(3, vector);
}
