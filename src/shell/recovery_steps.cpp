/*
 * Runs a load or a parse under Fatal_RunRecoverable, whose callback takes just a context pointer,
 * so arguments and results travel in a small struct on the caller's stack.
 */
#include "shell/recovery_steps.h"

#include "base/fatal.h"
#include "document/document.h"
#include "resources/archive.h"

namespace {

struct LoadStep {
  const char* name;
  uint8_t* bytes;
  int32_t length;
};
void RunLoad(void* context) {
  auto* step = static_cast<LoadStep*>(context);
  step->bytes = LoadBinary(step->name, &step->length);
}

struct ParseStep {
  Document* doc;
  const char* name;
};
void RunParse(void* context) {
  auto* step = static_cast<ParseStep*>(context);
  Document_Parse(step->doc, step->name);
}

}  // namespace

bool Recovery_Load(const char* name, uint8_t** bytes, int32_t* length, char* message, size_t size) {
  LoadStep step{name, nullptr, 0};
  // The outputs are set only after a load that succeeded; on failure *bytes and *length keep what
  // the caller had in them.
  if (!Fatal_RunRecoverable(RunLoad, &step, message, size)) return false;
  *bytes = step.bytes;
  *length = step.length;
  return true;
}

bool Recovery_Parse(Document* doc, const char* name, char* message, size_t size) {
  ParseStep step{doc, name};
  // Nothing is copied back here: the parse works on the caller's doc directly, so a failure does
  // not roll it back.
  return Fatal_RunRecoverable(RunParse, &step, message, size);
}
