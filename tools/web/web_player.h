// The module player the web edition copies into every site: libopenmpt
// built for the browser, running in an AudioWorklet (the npm package
// chiptune3, MIT; its libopenmpt is under the OpenMPT project's BSD
// licence), and the site's own script that drives it.
#pragma once

#include <cstddef>

struct WebPlayerFile {
  const char* name;  // below the site's music/ folder
  const char* bytes;
  size_t size;
};

// chiptune3.js, chiptune3.worklet.js, libopenmpt.worklet.js and its
// LICENSE, as the package holds them (embedded at build time).
extern const WebPlayerFile kWebPlayerFiles[];
extern const int kWebPlayerFileCount;

// The licence of the libopenmpt the player holds, for the site's notice.
extern const char kWebOpenMptLicence[];
