// The recording speech backend: nothing is heard, every call is written
// down, and a text speaks until the test says it is read out.
#include "platform/speech_memory.h"
#include "platform/speech.h"

#include <mutex>

namespace {

struct Voice {
  std::mutex lock;
  bool available = true;
  bool speaking = false;
  std::vector<std::string> calls;
  std::vector<std::string> said;
};

Voice& V() {
  static Voice* v = new Voice;  // used up to the end of the process
  return *v;
}

}  // namespace

bool Speech_Say(const char* text) {
  std::lock_guard<std::mutex> g(V().lock);
  std::string t = text ? text : "";
  V().calls.push_back("Speech_Say(" + t + ")");
  if (!V().available) return false;
  V().said.push_back(t);
  V().speaking = true;
  return true;
}

void Speech_Stop() {
  std::lock_guard<std::mutex> g(V().lock);
  V().calls.push_back("Speech_Stop()");
  V().speaking = false;
}

bool Speech_Speaking() {
  std::lock_guard<std::mutex> g(V().lock);
  return V().speaking;
}

void SpeechMemory_Reset() {
  std::lock_guard<std::mutex> g(V().lock);
  V().available = true;
  V().speaking = false;
  V().calls.clear();
  V().said.clear();
}

void SpeechMemory_SetAvailable(bool available) {
  std::lock_guard<std::mutex> g(V().lock);
  V().available = available;
}

std::vector<std::string> SpeechMemory_Calls() {
  std::lock_guard<std::mutex> g(V().lock);
  return V().calls;
}

std::vector<std::string> SpeechMemory_Said() {
  std::lock_guard<std::mutex> g(V().lock);
  return V().said;
}

void SpeechMemory_FinishSpeaking() {
  std::lock_guard<std::mutex> g(V().lock);
  V().speaking = false;
}
