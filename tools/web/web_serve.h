// The web edition's own small server, for reading a site on this computer
// with its music: browsers play no music in a page opened from a file.
// It listens on 127.0.0.1 only, serves only the files below its folder
// (never "..", never a link that leads out of it, never a device or a
// pipe), answers GET and HEAD alone, and refuses a request addressed to a
// host other than this computer (so that no web page can reach it through
// a name that points here).
#pragma once

#include <cstdint>
#include <string>

// What a request's path names below the site: the file's path relative to
// the site ("index.html" for "/"), or empty with *status (400, 403, 404)
// when it names nothing the server serves. Percent escapes are decoded; a
// query or fragment is dropped.
std::string WebServe_PathOf(const std::string& target, int* status);

// The Content-Type for a file by its name's extension.
const char* WebServe_MimeType(const std::string& path);

// True when the Host header names this server: 127.0.0.1 or localhost, at
// port.
bool WebServe_HostIsLocal(const std::string& host, uint16_t port);

// Serves folder on 127.0.0.1:port (0: a port the system picks) until the
// process is ended. Says "serving FOLDER at http://127.0.0.1:PORT/" on
// standard output once it listens. false with *error when it cannot.
bool WebServe_Run(const std::string& folder, uint16_t port, std::string* error);
