// Form fields: GET and POST queries read by the request cycle and handed to
// the run through the host table, the request error page of the real program
// and the rules for CONTENT_LENGTH.
#include <gtest/gtest.h>

#include <cstdlib>

#include "server_site.h"
#include "web/cgi_host.h"
#include "web/request.h"

namespace {

const std::string kInvalid = error_fragment("Error R0101 : Invalid Query String");

struct FieldCase {
  std::string query;
  std::string fields;  // the report: "fields=N" and one "NAME=value" line each
};

// The decoding rules, shared by GET and POST.
const FieldCase kFieldCases[] = {
    {"", "fields=0\n"},
    // Browsers send UTF-8: the fields hold code page 860, a character it
    // lacks as its numeric reference (o-umlaut), a byte that is no UTF-8 as
    // it came (the Latin-1 u-umlaut).
    {"name=J%C3%B6rg+M%FCller&x=", "fields=2\nNAME=J&#246;rg M\xFCller\nX=\n"},
    {"city=S%C3%A3o+Paulo%2C+%E2%82%AC10", "fields=1\nCITY=S\x84o Paulo, &#8364;10\n"},
    {"\xC3\xA7" "a=\xC3\xA7", "fields=1\n\x87" "A=\x87\n"},
    {"a+b=1", "fields=1\nA+B=1\n"},
    {"a%41=%41", "fields=1\nA%41=A\n"},
    {"a=1&A=2", "fields=2\nA=1\nA=2\n"},
    {"a=1&", "fields=1\nA=1\n"},
    {"=5", "fields=1\n=5\n"},
    {"a=b=c", "fields=1\nA=b=c\n"},
    {"city=Rio&Name=Ann", "fields=2\nCITY=Rio\nNAME=Ann\n"},
    {"a=%2B+%2b", "fields=1\nA=+ +\n"},
    {"a=100%25+sure", "fields=1\nA=100% sure\n"},
    {"a=%2541", "fields=1\nA=%41\n"},
    {"a=%e9%E9", "fields=1\nA=\xE9\xE9\n"},
    {"a=x%4", "fields=1\nA=x%4\n"},
    {"a=x%", "fields=1\nA=x%\n"},
    {"a=%&b=%4&c=1", "fields=3\nA=%\nB=%4\nC=1\n"},
    {"a=%+", "fields=1\nA=% \n"},
    {"a=%zz", "fields=1\nA=S\n"},
    {"a=x%00y&b=2", "fields=2\nA=x\nB=2\n"},
    {"\x87=\x87", "fields=1\n\x87=\x87\n"},
    {"a=1&b=2&c=3&d=4&e=5&f=6", "fields=6\nA=1\nB=2\nC=3\nD=4\nE=5\nF=6\n"},
};

// The form fields that the request cycle reads for a request, as the host
// table hands them to the run: "fields=N" and one "NAME=value" line each, or
// "error=" and the request error. Read in a child process, which has a form-
// field store, an environment and a standard input of its own.
std::string read_fields(const Env& env, const std::string& input = "") {
  TempDir dir;
  std::string in = dir.file("stdin");
  std::string report = dir.file("report");
  write_file(in, input);
  pid_t pid = fork();
  if (pid == 0) {
    clearenv();
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    int fd = open(in.c_str(), O_RDONLY);
    dup2(fd, 0);
    String error;
    std::string text;
    if (!cgi_read_request(error)) {
      text = std::string("error=") + error.Text();
    } else {
      const HostTable* table = cgi_host_table(&request_fields());
      text = "fields=" + std::to_string(table->field_count()) + "\n";
      for (int i = 0; i < table->field_count(); ++i)
        text += std::string(table->fields()[i].name) + "=" + table->fields()[i].value + "\n";
    }
    write_file(report, text);
    _exit(0);
  }
  int rc = 0;
  waitpid(pid, &rc, 0);
  return read_file(report);
}

Env get_env(const std::string& query) { return {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}; }

Env post_env(const std::string& contentLength) {
  Env env = {{"REQUEST_METHOD", "POST"}};
  if (contentLength != "<unset>") env.push_back({"CONTENT_LENGTH", contentLength});
  return env;
}

Env post_request(const ServerSite& site, const std::string& contentLength) {
  Env env = {{"REQUEST_METHOD", "POST"}, {"PATH_TRANSLATED", site.page()}, {"PATH_INFO", "/page.zep"}};
  if (contentLength != "<unset>") env.push_back({"CONTENT_LENGTH", contentLength});
  return env;
}

RunOptions input(const std::string& bytes) {
  RunOptions o;
  o.input = bytes;
  return o;
}

TEST(FormFields, GetAndPostDecodeAlike) {
  for (const FieldCase& c : kFieldCases) {
    EXPECT_EQ(read_fields(get_env(c.query)), c.fields) << "GET " << c.query;
    EXPECT_EQ(read_fields(post_env(std::to_string(c.query.size())), c.query), c.fields) << "POST " << c.query;
  }
}

TEST(FormFields, AReadableRequestRunsItsPage) {
  ServerSite site;
  site.page_module({testmod::printing_proc("PAGE", "page ran")});
  Response get = site.run(site.get_request("name=J%C3%B6rg+M%FCller&x="));
  EXPECT_EQ(get.body(), "page ran");
  EXPECT_EQ(get.status, 0);
  Response post = site.run(post_request(site, "7"), input("a=1&b=2"));
  EXPECT_EQ(post.body(), "page ran");
  EXPECT_EQ(post.status, 0);
}

TEST(FormFields, MalformedQueriesGetTheRequestErrorPage) {
  ServerSite site;
  site.page_module({testmod::printing_proc("PAGE", "page ran")});
  for (const char* query : {"a=1&&b=2", "&a=1", "a", "a=1&b", "&"}) {
    site.clear_log();
    Response r = site.run(site.get_request(query));
    EXPECT_EQ(r.body(), kInvalid) << query;
    EXPECT_EQ(r.status, 255);
    std::vector<std::string> lines = site.log_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "<127.0.0.1> : Invalid Query String");
  }
}

TEST(FormFields, TheMethodDecidesWhereTheQueryComesFrom) {
  Env env = get_env("a=1");
  env[0].second = "get";
  EXPECT_EQ(read_fields(env), "fields=1\nA=1\n");
  // Only "POST" in capitals reads the body; "post" is accepted with QUERY_STRING.
  env[0].second = "post";
  env.push_back({"CONTENT_LENGTH", "3"});
  EXPECT_EQ(read_fields(env, "b=2"), "fields=1\nA=1\n");

  ServerSite site;
  env = site.get_request("a=1");
  for (const char* method : {"PUT", "HEAD", ""}) {
    env[0].second = method;
    EXPECT_EQ(site.run(env).body(), kInvalid) << method;
  }
  env.erase(env.begin());
  Response r = site.run(env);
  EXPECT_EQ(r.body(), kInvalid);
  EXPECT_EQ(r.status, 255);
}

TEST(FormFields, PostReadsExactlyContentLengthBytes) {
  EXPECT_EQ(read_fields(post_env("3"), "a=1&b=2"), "fields=1\nA=1\n");
  EXPECT_EQ(read_fields(post_env("0003"), "a=1&b=2"), "fields=1\nA=1\n");
  // No length, or an empty one: nothing is read.
  EXPECT_EQ(read_fields(post_env("<unset>"), "a=1"), "fields=0\n");
  EXPECT_EQ(read_fields(post_env(""), "a=1"), "fields=0\n");
  // QUERY_STRING does not count for POST.
  Env env = post_env("3");
  env.push_back({"QUERY_STRING", "q=9"});
  EXPECT_EQ(read_fields(env, "a=1"), "fields=1\nA=1\n");
}

TEST(FormFields, ContentLengthThatIsNotANumberOrTooLarge) {
  ServerSite site;
  for (const char* length : {"abc", "12a", "-1", " 5", "5 ", "+5", "0x10", "16777217", "99999999999999999999999"}) {
    Response r = site.run(post_request(site, length), input("a=1"));
    EXPECT_EQ(r.body(), kInvalid) << length;
    EXPECT_EQ(r.status, 255);
  }
  Response r = site.run(post_request(site, "10"), input("a=1&b=2"));
  EXPECT_EQ(r.body(), error_fragment("Error R0101 : Failed to retrieve query string (POST: char 7 of 10, err=0)"));
  EXPECT_EQ(r.status, 255);
  r = site.run(post_request(site, "16777216"), input("a=1"));
  EXPECT_EQ(r.body(),
            error_fragment("Error R0101 : Failed to retrieve query string (POST: char 3 of 16777216, err=0)"));
  std::vector<std::string> lines = site.log_lines();
  EXPECT_EQ(lines.back(), "<127.0.0.1> : Failed to retrieve query string (POST: char 3 of 16777216, err=0)");
}

TEST(FormFields, ABodyAtTheLimitIsRead) {
  std::string body = "a=" + std::string(16777216 - 2, 'v');
  EXPECT_TRUE(read_fields(post_env("16777216"), body) == "fields=1\nA=" + body.substr(2) + "\n");
  ServerSite site;
  site.page_module({testmod::printing_proc("PAGE", "page ran")});
  Response r = site.run(post_request(site, "16777216"), input(body));
  EXPECT_EQ(r.body(), "page ran");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
