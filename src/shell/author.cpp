// Author mode: the recovery steps around the parse and the composition of
// a page, the error page that takes a failed page's place, and the reading
// again of the page on screen when the watch on the tree says its files
// changed.
#include "shell/author.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document_lines.h"
#include "document/document_rows.h"
#include "document/link_target.h"
#include "resources/archive.h"
#include "resources/archive_names.h"
#include "resources/picture_cache.h"
#include "shell/author_page.h"
#include "shell/compose.h"
#include "shell/recovery_steps.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

bool g_authorMode = false;

namespace {

// Room for any fatal message: the longest name a loader puts in one is cut
// well below this.
constexpr size_t kMessageSize = 600;

// The archive's watch on the tree follows it while the viewer runs; false
// on a system without one.
bool g_watched = false;

// The error page on screen, or null. Every document of author mode is made
// by Author_Open or ShowError, which set this first, so it names the
// current document exactly when that is an error page.
const Document* g_errorPage = nullptr;
// The row the failed page is shown from once it parses again.
int32_t g_errorTopRow = 0;
// The document whose link named the failed page, or empty.
char g_errorReferrer[kDocumentNameSize];
// The file the failed page was reading when it failed, or empty: a change
// to it, or to the page's own file, reads the page again.
char g_errorFile[kDocumentNameSize];

// Copies a name into a document name's buffer, cut at its 255 bytes.
void CopyName(char* out, const char* name) {
  size_t n = name ? strnlen(name, kDocumentNameSize - 1) : 0;
  if (n) std::memmove(out, name, n);
  out[n] = 0;
}

struct ComposeStep {
  Document* doc;
  Picture panel;
  int32_t textTop;
  int32_t textHeight;
};
void RunCompose(void* context) {
  auto* step = static_cast<ComposeStep*>(context);
  Document_ComposePage(step->doc, step->panel, step->textTop, step->textHeight);
}

// The line of referrer that links to name; 0 when none does or referrer
// cannot be read now.
int32_t LinkLine(const char* referrer, const char* name) {
  if (!Res_Exists(referrer)) return 0;
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  char message[kMessageSize];
  if (!Recovery_Load(referrer, &bytes, &length, message, sizeof message)) return 0;
  int32_t at = Document_FindLinkTo(bytes, length, name);
  int32_t line = at < 0 ? 0 : Document_LineAt(bytes, length, at);
  Heap_Free(bytes);
  return line;
}

// The first picture name of doc's icons, in the preload's order (each
// picture, then its hover picture), that the cache does not hold: where a
// preload that failed stopped. Null when the cache holds them all.
const char* UncachedPicture(const Document* doc) {
  for (const IconEntry* e = doc->icons; e && e->next; e = e->next) {
    if (!CacheFind(e->picture)->next) return e->picture;
    if (e->hoverPicture && !CacheFind(e->hoverPicture)->next) return e->hoverPicture;
  }
  return nullptr;
}

// The line of doc that run i comes from, 0 when there is no such run.
int32_t RunLine(const Document* doc, int32_t run) {
  int32_t at = Document_RunOffset(doc, run);
  return at < 0 ? 0 : Document_LineAt(doc->text, doc->textLength, at);
}

// The bitmap-font run in a justified row of the view that row drawing
// refuses, as the composition walks the rows; -1 when there is none.
int32_t RefusedRun(const Document* doc, int32_t textHeight) {
  int32_t first = FindFirstVisibleRun(doc);
  if (first < 0 || uint32_t(first) >= doc->runCount) return -1;
  int64_t limit = int64_t(doc->runs[first].y) + textHeight;
  for (uint32_t i = uint32_t(first); i < doc->runCount && doc->runs[i].y < limit;) {
    uint32_t end = Document_RowEnd(doc, i);
    if (doc->runs[i].justified == 1)
      for (uint32_t k = i; k < end; k++)
        if (!doc->runs[k].font) return int32_t(k);
    i = end;
  }
  return -1;
}

// The first run of the link whose target is target; -1 when none is.
int32_t LinkRun(const Document* doc, const char* target) {
  for (uint32_t i = 0; i < doc->runCount; i++)
    if (doc->runs[i].target && std::strcmp(doc->runs[i].target, target) == 0) return int32_t(i);
  return -1;
}

// The error page for f in place of the failed page, to be shown from
// topRow once it parses again.
Document* ShowError(const AuthorFailure& f, int32_t topRow, const char* referrer) {
  std::string markup = AuthorPage_Markup(f);
  // Held until it is whole: an exhausted heap here is the reader's end
  // (outside any recovery step), which the memory backend unwinds.
  std::unique_ptr<Document> held(Document_New());
  Document_ParseText(held.get(), f.page.c_str(), reinterpret_cast<const uint8_t*>(markup.data()),
                     int32_t(markup.size()));
  Document* page = held.release();
  g_errorPage = page;
  g_errorTopRow = topRow;
  CopyName(g_errorReferrer, referrer);
  CopyName(g_errorFile, f.file.c_str());
  return page;
}

// What changed in the tree in one look of the watch.
struct Changes {
  std::vector<std::string> names;  // relative to the tree, as its entries are named
  bool all = false;                // the watch lost track: anything may have
};

void CollectChange(const char* name, void* context) {
  auto* changes = static_cast<Changes*>(context);
  if (!name)
    changes->all = true;
  else
    changes->names.push_back(name);
}

// Whether the file that requested finds may be among the changed ones: a
// changed file that it finds (written, made, removed: what it finds now may
// be another file).
bool Touches(const Changes& changes, const char* requested) {
  if (changes.all) return true;
  for (const std::string& n : changes.names)
    if (ResNames_Finds(requested, reinterpret_cast<const uint8_t*>(n.data()), n.size()))
      return true;
  return false;
}

bool PictureChanged(const char* name, void* context) {
  return Touches(*static_cast<const Changes*>(context), name);
}

// Whether doc must be read again for these changes.
bool NeedsReading(const Document* doc, const Changes& changes) {
  if (Touches(changes, doc->name)) return true;
  if (doc == g_errorPage) return g_errorFile[0] && Touches(changes, g_errorFile);
  for (const IconEntry* e = doc->icons; e && e->next; e = e->next)
    if (Touches(changes, e->picture) || (e->hoverPicture && Touches(changes, e->hoverPicture)))
      return true;
  return false;
}

}  // namespace

void Author_Start() {
  g_errorPage = nullptr;
  g_errorTopRow = 0;
  g_errorReferrer[0] = 0;
  g_errorFile[0] = 0;
  g_watched = Res_FolderWatched();
  // Changes made from now on are the reader's news.
  Res_FolderChanges(nullptr, nullptr);
  if (!g_watched)
    std::fprintf(stderr,
                 "tavrik: this system cannot watch the magazine's folder: pages are not read "
                 "again when their files change\n");
}

void Author_Stop() {
  g_watched = false;
  g_errorPage = nullptr;
}

Document* Author_Open(const char* name, int32_t topRow, const char* referrer) {
  // Copies first: the names may be the error state's own, which changes.
  char wanted[kDocumentNameSize], from[kDocumentNameSize];
  CopyName(wanted, name);
  CopyName(from, referrer);
  g_errorPage = nullptr;

  // Held while it is parsed: a process end that the memory backend unwinds
  // through here gives it back.
  std::unique_ptr<Document> held(Document_New());
  Document* doc = held.get();
  char message[kMessageSize];
  if (Recovery_Parse(doc, wanted, message, sizeof message)) {
    // A file that got shorter than the row kept is shown from its last row.
    int32_t last = Document_LastTopRow(doc);
    Document_SetTopRow(doc, topRow < last ? topRow : last);
    return held.release();
  }

  // Document_Parse keeps the document releasable to its last step; first
  // what the failure was about.
  AuthorFailure f;
  f.message = message;
  f.page = doc->name;
  bool served = false;
  std::string request = Res_LastRequest(nullptr, &served);
  const char* pending = UncachedPicture(doc);
  if (request == f.page && !served) {
    // The page's own file could not be read: the link that asked for it,
    // if one did.
    if (from[0] && (f.line = LinkLine(from, f.page.c_str())) > 0) f.lineOf = from;
  } else if (pending && (request == pending || std::strcmp(message, "Alloc error !") != 0)) {
    // The preload stopped at this picture: it was being read, or its name
    // was refused before anything was read.
    f.file = pending;
    int32_t at = Document_FindIconTag(doc->text, doc->textLength, pending);
    if (at >= 0) f.line = Document_LineAt(doc->text, doc->textLength, at);
  }
  Document_Delete(held.release());
  return ShowError(f, topRow, from);
}

Document* Author_ComposePage(Document* doc, Picture panel, int32_t textTop, int32_t textHeight) {
  ComposeStep step{doc, panel, textTop, textHeight};
  char message[kMessageSize];
  if (Fatal_RunRecoverable(RunCompose, &step, message, sizeof message)) return doc;

  AuthorFailure f;
  f.message = message;
  f.page = doc->name;
  int32_t run = RefusedRun(doc, textHeight);
  if (run < 0 && g_hoverTarget[0]) {
    // The link that was followed in this frame.
    run = LinkRun(doc, g_hoverTarget);
    const char* module = nullptr;
    if (Link_Classify(g_hoverTarget, &module) == LINK_PMSX) f.file = module;
  }
  f.line = RunLine(doc, run);
  // The press was acted on, if one was: one press, one action.
  if (InputState.buttons == MK_LBUTTON) {
    InputState.buttons = 0;
    Input_TakePress();
  }
  bool wasError = doc == g_errorPage;
  int32_t topRow = wasError ? g_errorTopRow : doc->topRow;
  char referrer[kDocumentNameSize];
  CopyName(referrer, wasError ? g_errorReferrer : "");
  g_errorPage = nullptr;
  Document_Delete(doc);
  return ShowError(f, topRow, referrer);
}

Document* Author_ReloadChanged(Document* doc) {
  if (!g_watched) return doc;
  Changes changes;
  if (Res_FolderChanges(CollectChange, &changes) == 0) return doc;
  PictureCache_Forget(PictureChanged, &changes);
  if (!NeedsReading(doc, changes)) return doc;

  char name[kDocumentNameSize], referrer[kDocumentNameSize];
  CopyName(name, doc->name);
  bool wasError = doc == g_errorPage;
  CopyName(referrer, wasError ? g_errorReferrer : "");
  int32_t topRow = wasError ? g_errorTopRow : doc->topRow;
  g_errorPage = nullptr;
  Document_Delete(doc);
  return Author_Open(name, topRow, referrer[0] ? referrer : nullptr);
}

bool Author_IsErrorPage(const Document* doc) { return doc && doc == g_errorPage; }
