// A small HTTP/1.1 server for one folder, on the loopback address.
#include "web/web_serve.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Serves the files of one folder over HTTP, one request per connection. WebServe_Run resolves the
// folder, listens on the loopback address and hands each accepted socket to a detached thread
// running Serve. Serve reads the headers, checks the host and method, turns the target into a path
// with WebServe_PathOf, and sends the file or a short status text. The threads share only
// g_clients, which the accept loop raises and Serve lowers when it ends.
constexpr size_t kMostHeaderBytes = 16384;
constexpr int kMostClients = 64;
std::atomic<int> g_clients{0};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail.
bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// One send may take only part of the data, so the loop moves on by what was taken. MSG_NOSIGNAL
// turns a closed connection into an error return instead of a signal.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

void SendStatus(int fd, int status) {
  const char* text = status == 400   ? "Bad Request"
                     : status == 403 ? "Forbidden"
                     : status == 404 ? "Not Found"
                     : status == 405 ? "Method Not Allowed"
                     : status == 421 ? "Misdirected Request"
                     : status == 431 ? "Request Header Fields Too Large"
                                     : "Internal Server Error";
  char body[128];
  // The body is made first because its length goes into the header: "404 Not Found" with its
  // newline is 14 bytes.
  int length = std::snprintf(body, sizeof body, "%d %s\n", status, text);
  char head[512];
  int n = std::snprintf(head, sizeof head,
                        "HTTP/1.1 %d %s\r\nContent-Type: text/plain; charset=utf-8\r\n"
                        "Content-Length: %d\r\nX-Content-Type-Options: nosniff\r\n"
                        "%sConnection: close\r\n\r\n",
                        status, text, length, status == 405 ? "Allow: GET, HEAD\r\n" : "");
  SendAll(fd, head, size_t(n));
  SendAll(fd, body, size_t(length));
}

// The header's value of name (lower case), or empty.
std::string Header(const std::string& request, const char* name) {
  // The search starts at the break that ends the request line, so that line is not taken for a
  // header. On each turn "at" stands on the break before the next line.
  size_t at = request.find("\r\n");
  while (at != std::string::npos) {
    size_t end = request.find("\r\n", at + 2);
    // Two breaks in a row are the blank line that ends the headers; what follows is not searched.
    if (end == std::string::npos || end == at + 2) break;
    std::string line = request.substr(at + 2, end - at - 2);
    size_t colon = line.find(':');
    if (colon != std::string::npos && Lower(line.substr(0, colon)) == name) {
      size_t v = line.find_first_not_of(" \t", colon + 1);
      return v == std::string::npos ? "" : line.substr(v);
    }
    at = end;
  }
  return "";
}

// Owns fd and one place in g_clients, which the caller must have counted before the thread starts.
void Serve(int fd, const std::string& root, uint16_t port) {
  // Its destructor runs on every return below, so the socket is closed and the place given back
  // however the request ends.
  struct Closer {
    int fd;
    ~Closer() {
      close(fd);
      g_clients--;
    }
  } closer{fd};
  // Ten seconds bound each single wait in recv or send, so a silent client does not keep its
  // thread and its place.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    // The test comes before the read, so a request can grow to 16384 + 4096 = 20480 bytes at most.
    if (request.size() > kMostHeaderBytes) return SendStatus(fd, 431);
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    request.append(buffer, size_t(n));
  }
  size_t lineEnd = request.find("\r\n");
  std::string line = request.substr(0, lineEnd);
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the two bytes from 4. If both
  // searches find the same space, a part is missing.
  size_t s1 = line.find(' '), s2 = line.rfind(' ');
  if (s1 == std::string::npos || s2 == s1 || line.compare(s2 + 1, 5, "HTTP/") != 0)
    return SendStatus(fd, 400);
  std::string method = line.substr(0, s1), target = line.substr(s1 + 1, s2 - s1 - 1);
  // A request without a Host header gives an empty value here and is refused as well.
  if (!WebServe_HostIsLocal(Header(request, "host"), port)) return SendStatus(fd, 421);
  if (method != "GET" && method != "HEAD") return SendStatus(fd, 405);
  int status = 0;
  std::string path = WebServe_PathOf(target, &status);
  if (path.empty()) return SendStatus(fd, status);
  std::string full = root + "/" + path;
  // Only a regular file whose real place is below the folder.
  char real[PATH_MAX];
  if (!realpath(full.c_str(), real)) return SendStatus(fd, 404);
  std::string place = real;
  // The slash after root matters: without it "/srv/site2" would pass as being below "/srv/site".
  if (place.compare(0, root.size() + 1, root + "/") != 0) return SendStatus(fd, 403);
  struct stat st;
  if (stat(real, &st) != 0) return SendStatus(fd, 404);
  if (S_ISDIR(st.st_mode)) {
    // A folder's own index, where it has one.
    place += "/index.html";
    // The path grows along with the place because the content type is taken from it; a bare folder
    // name would give the wrong one.
    path += "/index.html";
    if (stat(place.c_str(), &st) != 0) return SendStatus(fd, 404);
  }
  if (!S_ISREG(st.st_mode)) return SendStatus(fd, 403);
  // O_NONBLOCK keeps the open from waiting if the name has become a pipe since the stat above.
  int file = open(place.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) return SendStatus(fd, 404);
  struct FileCloser {
    int fd;
    ~FileCloser() { close(fd); }
  } fileCloser{file};
  // This asks about the opened file itself, not its name, and refreshes the size used for
  // Content-Length.
  if (fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) return SendStatus(fd, 403);
  char head[512];
  int n = std::snprintf(head, sizeof head,
                        "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %lld\r\n"
                        "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
                        "Connection: close\r\n\r\n",
                        WebServe_MimeType(path), static_cast<long long>(st.st_size));
  // HEAD gets the same headers as GET, with the file's real length, and stops here.
  if (!SendAll(fd, head, size_t(n)) || method == "HEAD") return;
  off_t left = st.st_size;
  while (left > 0) {
    ssize_t got = read(file, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !SendAll(fd, buffer, size_t(got))) return;
    left -= got;
  }
}

}  // namespace

std::string WebServe_PathOf(const std::string& target, int* status) {
  *status = 400;
  if (target.empty() || target[0] != '/') return "";
  // The query is cut off before decoding, so an escaped "%3F" stays part of the name.
  std::string raw = target.substr(0, target.find_first_of("?#"));
  std::string decoded;
  for (size_t i = 0; i < raw.size(); i++) {
    if (raw[i] != '%') {
      decoded.push_back(raw[i]);
      continue;
    }
    // Both digits must be inside the string: "%41" gives 4 * 16 + 1 = 65, "A", while a "%4" at the
    // end is refused with 400.
    int hi = i + 2 < raw.size() ? HexValue(raw[i + 1]) : -1;
    int lo = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
    if (hi < 0 || lo < 0) return "";
    decoded.push_back(char(hi * 16 + lo));
    i += 2;
  }
  // Segment by segment: no "..", no "." games, no NUL, no backslash.
  std::string path;
  // Splitting works on the decoded text, so "%2e%2e" is judged as ".." and "%2F" as a separator.
  // The start at 1 skips the leading slash.
  size_t from = 1;
  while (from <= decoded.size()) {
    size_t end = decoded.find('/', from);
    if (end == std::string::npos) end = decoded.size();
    std::string segment = decoded.substr(from, end - from);
    if (segment == ".." || segment.find('\0') != std::string::npos ||
        segment.find('\\') != std::string::npos) {
      *status = 403;
      return "";
    }
    // Empty and "." segments drop out, so "/a//./b" becomes "a/b".
    if (!segment.empty() && segment != ".") path += (path.empty() ? "" : "/") + segment;
    from = end + 1;
  }
  // "/" becomes "index.html" and "/a/" becomes "a/index.html".
  if (path.empty() || EndsWith(decoded, "/")) path += path.empty() ? "index.html" : "/index.html";
  // Hidden files (a leading dot) are not part of a site.
  if (path[0] == '.' || path.find("/.") != std::string::npos) {
    *status = 404;
    return "";
  }
  *status = 200;
  return path;
}

const char* WebServe_MimeType(const std::string& path) {
  std::string p = Lower(path);
  struct Type {
    const char* extension;
    const char* type;
  };
  // The name is lowered before the search, so entries must be in lower case. Those without a
  // leading dot match the licence files, which have no usual extension.
  static const Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".mjs", "application/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
      {"license", "text/plain; charset=utf-8"},
      {"license.libopenmpt", "text/plain; charset=utf-8"},
      {".it", "audio/x-it"},
      {".xm", "audio/x-xm"},
      {".s3m", "audio/x-s3m"},
      {".mod", "audio/x-mod"},
  };
  for (const Type& t : kTypes)
    if (EndsWith(p, t.extension)) return t.type;
  return "application/octet-stream";
}

bool WebServe_HostIsLocal(const std::string& host, uint16_t port) {
  std::string h = Lower(host);
  std::string p = ":" + std::to_string(port);
  // Clients leave the port out of Host when it is 80, the default for HTTP, so the bare names
  // count only there.
  return h == "127.0.0.1" + p || h == "localhost" + p ||
         (port == 80 && (h == "127.0.0.1" || h == "localhost"));
}

// Returns only on failure; while all goes well the accept loop does not end.
bool WebServe_Run(const std::string& folder, uint16_t port, std::string* error) {
  char real[PATH_MAX];
  struct stat st;
  if (!realpath(folder.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = folder + ": no such folder";
    return false;
  }
  // The resolved path is kept because Serve compares it with other resolved paths.
  std::string root = real;
  if (stat((root + "/index.html").c_str(), &st) != 0)
    std::fprintf(stderr,
                 "tavrik-web: warning: %s has no index.html: is it a site tavrik-web wrote?\n",
                 folder.c_str());
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    *error = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  int on = 1;
  // Lets a restarted server take the same port while old connections on it are still winding down.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this computer only
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 32) != 0) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno) +
             (errno == EADDRINUSE ? " (another port: --port N)" : "");
    close(listener);
    return false;
  }
  socklen_t length = sizeof address;
  // With port 0 the system has chosen one by now. The real number is needed for the printed
  // address and for the Host check in each thread.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  uint16_t bound = ntohs(address.sin_port);
  signal(SIGPIPE, SIG_IGN);
  std::printf("tavrik-web: serving %s at http://127.0.0.1:%u/ (this computer only; Ctrl+C ends)\n",
              folder.c_str(), unsigned(bound));
  // Output to a pipe is buffered, and the loop below does not end by itself, so without this the
  // address might not appear.
  std::fflush(stdout);
  for (;;) {
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
        // With no descriptor free, the waiting connection stays queued and accept4 would fail
        // again at once; a pause of 0.1 second gives other threads time to close theirs.
        if (errno == EMFILE || errno == ENFILE) usleep(100000);
        continue;
      }
      *error = std::string("cannot take a connection: ") + std::strerror(errno);
      close(listener);
      return false;
    }
    // Only this loop raises the count, so it cannot pass the limit between the test and the
    // increment. A client too many is closed without an answer.
    if (g_clients.load() >= kMostClients) {
      close(client);
      continue;
    }
    g_clients++;
    // std::thread keeps its own copy of root, so the reference in Serve stays valid for as long as
    // the thread runs.
    std::thread(Serve, client, root, bound).detach();
  }
}
