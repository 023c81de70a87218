// Controls of the recording speech backend. Every call is appended to the
// record as "Speech_Say(TEXT)" or "Speech_Stop()"; a text said keeps
// speaking until a test lets it finish.
#pragma once

#include <string>
#include <vector>

// Speech available, nothing said, an empty record.
void SpeechMemory_Reset();
// Whether Speech_Say finds an engine from now on.
void SpeechMemory_SetAvailable(bool available);
// The calls since the last reset, in order.
std::vector<std::string> SpeechMemory_Calls();
// The texts that started speaking, in order.
std::vector<std::string> SpeechMemory_Said();
// The text being spoken has been read out.
void SpeechMemory_FinishSpeaking();
