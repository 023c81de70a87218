// Inside the headless renderer: the magazine loaded and one document parsed
// as the viewer does it, composed at any scroll position as often as asked.
#pragma once

#include "document/document.h"
#include "headless/headless.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Composes one frame of the session's document at topRow with the
// request's pointer and buttons; false when no frame was shown (topRow past
// the last row), else *frame holds its 640 x 480 pixels as flipped.
using HeadlessCompose = std::function<bool(int32_t topRow, std::vector<uint16_t>* frame)>;

struct HeadlessSessionEnd {
  bool fatal = false;  // the reader ended: error holds its message
  std::string error;
  std::string errorFile;             // as HeadlessPage's
  std::vector<std::string> missing;  // as HeadlessPage's
  // What link actions asked for while the session ran.
  std::string pendingDocument;
  std::vector<std::string> openedAddresses;
  bool rgb565 = false;
};

// Stages the magazine, runs the viewer's loading steps and the parse of
// request.document, calls work with the document and a composer, and
// releases everything again (also after a fatal error, which ends work).
HeadlessSessionEnd Headless_RunSession(
    const HeadlessRequest& request,
    const std::function<void(Document* doc, const HeadlessCompose& compose)>& work);
