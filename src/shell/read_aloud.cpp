// Reading aloud: the page's text handed to the speech service, the music
// ducked for as long as it speaks.
#include "shell/read_aloud.h"

#include <cstring>

#include "base/fatal.h"
#include "base/notice.h"
#include "document/document.h"
#include "document/text_utf8.h"
#include "platform/speech.h"
#include "sound/speech_duck.h"

const Document* g_readAloudDocument = nullptr;

namespace {

// The name of the document being read: a new page may come at the address
// of the one before.
char g_readAloudName[kDocumentNameSize];

bool HasWords(const char* text, int32_t length) {
  for (int32_t i = 0; i < length; i++)
    if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r' && text[i] != '\t') return true;
  return false;
}

}  // namespace

void ReadAloud_Toggle(const Document* doc) {
  if (g_readAloudDocument && Speech_Speaking()) {
    ReadAloud_Stop();
    return;
  }
  int32_t length = 0;
  char* text = Document_PageTextUtf8(doc, &length);
  bool words = HasWords(text, length);
  bool speaking = words && Speech_Say(text);
  Heap_Free(text);
  if (!words) {
    Notice_Show("Nothing to read aloud here");
    return;
  }
  if (!speaking) {
    Notice_Show("No voice: install espeak-ng-data or run speech-dispatcher");
    return;
  }
  g_readAloudDocument = doc;
  std::memcpy(g_readAloudName, doc->name, sizeof g_readAloudName);
  MSX_DuckForSpeech();
}

void ReadAloud_Follow(const Document* doc) {
  if (!g_readAloudDocument) return;
  if (doc != g_readAloudDocument || std::strcmp(doc->name, g_readAloudName) != 0) {
    ReadAloud_Stop();
  } else if (!Speech_Speaking()) {
    g_readAloudDocument = nullptr;
    MSX_EndSpeechDuck();
  }
}

void ReadAloud_Stop() {
  if (!g_readAloudDocument) return;
  Speech_Stop();
  g_readAloudDocument = nullptr;
  MSX_EndSpeechDuck();
}
