// Finding and returning: the boxes' input from the window's thread, the
// search and the bookmarks, the reading state, and continuing.
#include "shell/finder.h"

#include "base/fatal.h"
#include "base/magazine.h"
#include "base/notice.h"
#include "document/document.h"
#include "document/search_index.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window_service.h"
#include "resources/archive.h"
#include "resources/picture_load.h"
#include "shell/author.h"
#include "shell/finder_draw.h"
#include "shell/reading_state.h"
#include "shell/recovery_steps.h"
#include "shell/search_build.h"
#include "shell/viewer.h"
#include "sound/volume.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

SharedWord g_finderMode;

namespace {

// --- What the window's thread hands over -------------------------------------------

enum FinderEventKind { EVENT_KEY, EVENT_CHAR, EVENT_CLICK, EVENT_WHEEL };

struct FinderEvent {
  FinderEventKind kind;
  uint32_t code;  // the key, the character, the wheel's turn
  int32_t x, y;   // a click's place
};

// The events for the search box, in the order they came; the window's
// thread adds, the viewer takes them all once a frame.
struct EventQueue {
  std::mutex lock;
  std::deque<FinderEvent> events;
};
EventQueue& Queue() {
  static EventQueue* q = new EventQueue;  // used up to the process's end
  return *q;
}

void Post(const FinderEvent& e) {
  std::lock_guard<std::mutex> hold(Queue().lock);
  // A hand cannot type this much between two frames; a flood is cut.
  if (Queue().events.size() < 256) Queue().events.push_back(e);
}

std::deque<FinderEvent> TakeEvents() {
  std::lock_guard<std::mutex> hold(Queue().lock);
  std::deque<FinderEvent> taken;
  taken.swap(Queue().events);
  return taken;
}

// 1 while the viewer shows pages (from Finder_Start to Finder_Stop): a box
// opens only then.
SharedWord g_finderReady;
// Window's thread only: the key that closed the page of keys may type a
// character next, which is not to be typed anywhere; and a press that a
// box took is the box's until its button is let go.
bool g_swallowChar = false;
bool g_holdButtons = false;

void Open(FinderMode mode) {
  g_finderMode = mode;
  // A button held as the box opens does nothing under it.
  InputState.buttons = 0;
}

// --- The viewer's side ----------------------------------------------------------------

// The longest line the search box takes.
constexpr size_t kQueryMax = 60;
// The hits kept for the list; the count goes on beyond them.
constexpr size_t kHitsKept = 500;

struct Session {
  // From the command line.
  std::string folder;
  std::string magazine;
  bool resumeAtStart = false;

  // This run.
  bool started = false;
  bool buildStarted = false;
  std::string stateFile;
  int64_t magazineSize = -1;
  ReadingState state;          // as read, then as this run changes it
  std::string savedText;       // what the file held, to write only a change
  bool offer = false;          // the line that offers to continue is up
  bool continueAsked = false;  // a press on that line, for the frame's end

  // The search box.
  std::u32string query;
  std::string folded;
  const SearchIndex* indexSeen = nullptr;  // the index the hits are of
  bool doneSeen = false;
  std::vector<SearchHit> hits;
  int32_t total = 0;
  int32_t selected = 0;
  int32_t scroll = 0;
  bool dirty = true;  // the hits are to be found again
};

Session& S() {
  static Session* s = new Session;  // reset by Finder_Reset
  return *s;
}

bool IsBareStart(const std::string& name, int32_t row, int32_t historyTop) {
  return name == kMenuDocument && row == 0 && historyTop < 0;
}

std::string ShortText(const std::string& s, size_t max) {
  return s.size() > max ? s.substr(0, max) : s;
}

// --- Documents, checked before they are opened ---------------------------------

// Whether a document a file of this run's past names opens now: it is in
// the magazine, it can be read, and every picture it preloads is there in
// a format a loader takes. Never fatal.
bool DocumentOpens(const std::string& name) {
  if (name.empty() || name.size() >= size_t(kDocumentNameSize) || !Res_Exists(name.c_str()))
    return false;
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  char message[128];
  if (!Recovery_Load(name.c_str(), &bytes, &length, message, sizeof message)) return false;
  bool ok = true;
  for (const std::string& picture : Search_PictureNames(bytes, length)) {
    PictureFormat f = Picture_FormatOf(picture.c_str());
    if ((f != PICTURE_PNG && f != PICTURE_GIF) || !Res_Exists(picture.c_str())) ok = false;
  }
  Heap_Free(bytes);
  return ok;
}

// The document parsed, or null when its parse fails (its error line is
// written as every fatal error's is, and nothing ends).
Document* ParseOrNull(const std::string& name) {
  std::unique_ptr<Document> held(Document_New());
  char message[128];
  if (Recovery_Parse(held.get(), name.c_str(), message, sizeof message)) return held.release();
  Document_Delete(held.release());
  return nullptr;
}

void CannotOpen(const std::string& name) {
  std::string text = "cannot open " + ShortText(name, 60) + ": it is gone or broken";
  Notice_Show(text.c_str());
}

// --- The document on screen ------------------------------------------------------------

std::string TitleOf(const Document* doc) {
  if (!doc || !doc->text) return std::string();
  std::vector<uint8_t> plain(size_t(doc->textLength) + 1);
  int32_t kept = Document_StripTags(doc->text, doc->textLength, plain.data());
  std::string title = Search_TitleOf(plain.data(), kept);
  return title.empty() ? std::string(doc->name) : title;
}

// The text of the first row with text from topRow on, within the screen.
std::string RowTextOf(const Document* doc) {
  int32_t first = FindFirstVisibleRun(doc);
  if (first < 0) return std::string();
  int64_t limit = first < int32_t(doc->runCount) ? int64_t(doc->runs[first].y) + kTextHeight : 0;
  for (uint32_t i = uint32_t(first); i < doc->runCount && doc->runs[i].y < limit;) {
    uint32_t end = Document_RowEnd(doc, i);
    std::string row;
    for (uint32_t k = i; k < end; k++) row += doc->runs[k].text;
    size_t a = row.find_first_not_of(" \t");
    if (a != std::string::npos) {
      size_t b = row.find_last_not_of(" \t");
      return row.substr(a, b - a + 1);
    }
    i = end;
  }
  return std::string();
}

// The place of this run, into the state kept.
void TakePlace(Session& s) {
  if (!g_document) return;
  std::string name = g_document->name;
  int32_t row = Document_GetTopRow(g_document);
  // Nothing read yet (the contents page as it opens): the place an earlier
  // run left stays the one to continue from, and without one there is no
  // place to keep (unless marks are, which need a place beside them).
  if (IsBareStart(name, row, g_historyTop) && (s.state.valid || s.state.bookmarks.empty())) return;
  if (g_authorMode && Author_IsErrorPage(g_document)) return;
  s.state.valid = true;
  s.state.document = {name, row};
  s.state.title = TitleOf(g_document);
  s.state.history.clear();
  for (int32_t i = 0; i <= g_historyTop && i < kHistorySize; i++)
    s.state.history.push_back({g_history[i].name, g_history[i].topRow});
}

// The magazine's size and its state file, as the command line's folder and
// path name them.
void LocateState(Session& s) {
  s.magazineSize = -1;
  if (!g_authorMode) {
    SysFile* f = Sys_FileOpen(kResArchiveName, SYS_FILE_READ);
    SysFileInfo info;
    if (f && Sys_FileGetInfo(f, &info)) s.magazineSize = info.size;
    Sys_FileClose(f);
  }
  if (s.magazine.empty()) s.magazine = kResArchiveName;
  s.stateFile = s.folder.empty() ? std::string()
                                 : ReadingState_FileName(s.folder, s.magazine, s.magazineSize);
}

// The reader's volume goes with the place: kept once it differs from the
// loudest, unmuted, or once one was kept before (so that a return to the
// loudest is kept too). A run that never touched it writes nothing new.
void TakeVolume(Session& s) {
  int32_t level = Volume_Level();
  bool muted = Volume_Muted();
  if (level == kVolumeLevels && !muted && s.state.volumeLevel == 0) return;
  s.state.volumeLevel = level;
  s.state.volumeMuted = muted;
}

void SaveState(Session& s) {
  if (s.stateFile.empty() || (!s.state.valid && s.state.volumeLevel == 0)) return;
  std::string text = ReadingState_Encode(s.magazine, s.magazineSize, s.state);
  if (text == s.savedText) return;
  if (ReadingState_Save(s.folder, s.stateFile, s.magazine, s.magazineSize, s.state))
    s.savedText = text;
  else
    std::fprintf(stderr, "tavrik: the place and the bookmarks could not be kept in %s\n",
                 s.stateFile.c_str());
}

// --- Continuing --------------------------------------------------------------------

void Continue(Session& s) {
  s.offer = false;
  if (!s.state.valid) {
    Notice_Show("nothing to continue: no place was kept for this magazine");
    return;
  }
  const ReadingPlace& place = s.state.document;
  Document* doc = DocumentOpens(place.name) ? ParseOrNull(place.name) : nullptr;
  if (!doc) {
    CannotOpen(place.name);
    return;
  }
  // A row past the document's end (a page that changed) is its last one.
  Document_SetTopRow(doc, std::clamp(place.row, 0, Document_LastTopRow(doc)));
  g_historyTop = -1;
  for (const ReadingPlace& h : s.state.history) {
    if (g_historyTop >= kHistorySize - 1 || !DocumentOpens(h.name)) continue;
    HistoryEntry& e = g_history[++g_historyTop];
    std::memset(e.name, 0, sizeof e.name);
    std::strncpy(e.name, h.name.c_str(), sizeof e.name - 1);
    e.topRow = h.row;
  }
  Viewer_Show(doc);
}

// --- Bookmarks -------------------------------------------------------------------------

// DIVERGES(bookmarks): the original ignored B; it marks the row on the
// screen, kept per magazine beside the place to continue from, listed in
// the search box while its line is empty (Enter opens one, Delete removes
// it).
void Bookmark(Session& s) {
  if (!g_document || (g_authorMode && Author_IsErrorPage(g_document))) return;
  ReadingPlace place{g_document->name, Document_GetTopRow(g_document)};
  for (const ReadingBookmark& b : s.state.bookmarks)
    if (b.place.name == place.name && b.place.row == place.row) {
      Notice_Show("this row is marked already");
      return;
    }
  if (s.state.bookmarks.size() >= kBookmarkLimit) {
    Notice_Show("200 marks already: remove one in the search box (Delete)");
    return;
  }
  ReadingBookmark b{place, ShortText(TitleOf(g_document), kReadingTextMax),
                    ShortText(RowTextOf(g_document), kReadingTextMax)};
  s.state.bookmarks.push_back(b);
  TakePlace(s);
  TakeVolume(s);
  SaveState(s);
  std::string text = "marked: " + ShortText(b.title, 60) + ", row " + std::to_string(place.row);
  Notice_Show(text.c_str());
  s.dirty = true;
}

// --- The search box's list ----------------------------------------------------------

bool ListsBookmarks(const Session& s) { return s.query.empty(); }

int32_t ListSize(const Session& s) {
  return ListsBookmarks(s) ? int32_t(s.state.bookmarks.size()) : int32_t(s.hits.size());
}

void FindAgain(Session& s) {
  const SearchIndex* index = SearchBuild_Index();
  bool done = SearchBuild_Done();
  if (!s.dirty && index == s.indexSeen && done == s.doneSeen) return;
  s.dirty = false;
  s.indexSeen = index;
  s.doneSeen = done;
  s.folded = Search_FoldQuery(s.query);
  s.hits.clear();
  s.total = 0;
  if (index && !ListsBookmarks(s)) s.total = SearchIndex_Find(*index, s.folded, kHitsKept, &s.hits);
  int32_t n = ListSize(s);
  s.selected = std::clamp(s.selected, 0, std::max(0, n - 1));
  s.scroll = std::clamp(s.scroll, 0, std::max(0, n - 1));
}

void Select(Session& s, int32_t selected) {
  int32_t n = ListSize(s);
  s.selected = std::clamp(selected, 0, std::max(0, n - 1));
  if (s.selected < s.scroll) s.scroll = s.selected;
  if (s.selected >= s.scroll + kFinderItemsInView) s.scroll = s.selected - kFinderItemsInView + 1;
}

void OpenSelected(Session& s) {
  FindAgain(s);
  if (s.selected < 0 || s.selected >= ListSize(s)) return;
  if (ListsBookmarks(s)) {
    const ReadingPlace& place = s.state.bookmarks[size_t(s.selected)].place;
    if (!DocumentOpens(place.name)) {
      CannotOpen(place.name);
      return;
    }
    Viewer_OpenAt(place.name.c_str(), place.row);
    return;
  }
  const SearchHit& hit = s.hits[size_t(s.selected)];
  const SearchDocument& doc = s.indexSeen->documents[size_t(hit.document)];
  Viewer_OpenAt(doc.name.c_str(), doc.lines[size_t(hit.line)].row);
}

void Close() {
  uint32_t open = g_finderMode;
  if (open != FINDER_CLOSED) g_finderMode = FINDER_CLOSED;
}

void SearchEvent(Session& s, const FinderEvent& e) {
  switch (e.kind) {
    case EVENT_CHAR:
      if (e.code >= 0x20 && e.code != 0x7F && s.query.size() < kQueryMax) {
        s.query.push_back(char32_t(e.code));
        s.selected = s.scroll = 0;
        s.dirty = true;
      }
      break;
    case EVENT_KEY:
      switch (e.code) {
        case VK_BACK:
          if (!s.query.empty()) {
            s.query.pop_back();
            s.selected = s.scroll = 0;
            s.dirty = true;
          }
          break;
        case VK_UP: Select(s, s.selected - 1); break;
        case VK_DOWN: Select(s, s.selected + 1); break;
        case VK_PRIOR: Select(s, s.selected - kFinderItemsInView); break;
        case VK_NEXT: Select(s, s.selected + kFinderItemsInView); break;
        case VK_RETURN: OpenSelected(s); break;
        case VK_DELETE:
          if (ListsBookmarks(s) && s.selected < ListSize(s)) {
            s.state.bookmarks.erase(s.state.bookmarks.begin() + s.selected);
            SaveState(s);
            Notice_Show("mark removed");
            s.dirty = true;
          }
          break;
        default: break;
      }
      break;
    case EVENT_CLICK: {
      int32_t item = FinderDraw_ItemAt(e.x, e.y);
      if (item >= 0 && s.scroll + item < ListSize(s)) {
        Select(s, s.scroll + item);
        Close();
        OpenSelected(s);
      } else if (!FinderDraw_InBox(e.x, e.y)) {
        Close();
      }
      break;
    }
    case EVENT_WHEEL: {
      int32_t notches = int32_t(e.code) / 120;
      Select(s, s.selected - notches);
      break;
    }
  }
  FindAgain(s);
}

// The line typed, in the bytes of the code page the magazine is read in;
// '?' for a character it has not.
std::string LineBytes(const std::u32string& query) {
  static int32_t codePage = 0;
  static std::map<uint32_t, uint8_t> bytes;
  if (codePage != Text_CodePage()) {
    codePage = Text_CodePage();
    bytes.clear();
    for (int b = 255; b >= 0x20; b--) {
      uint32_t c = Text_ByteToUnicode(codePage, uint8_t(b));
      if (c) bytes[c] = uint8_t(b);
    }
  }
  std::string out;
  for (char32_t c : query) {
    auto it = bytes.find(uint32_t(c));
    out.push_back(it != bytes.end() ? char(it->second) : '?');
  }
  return out;
}

// Runs of white space as one space, as the box shows a line (columns laid
// out with spaces would leave gaps); a mark inside moves with its bytes.
std::string Squeezed(const std::string& text, int32_t* markStart = nullptr,
                     int32_t* markLength = nullptr) {
  std::string out;
  int32_t start = markStart ? *markStart : 0, end = start + (markLength ? *markLength : 0);
  int32_t newStart = 0, newEnd = 0;
  for (int32_t i = 0; i <= int32_t(text.size()); i++) {
    if (i == start) newStart = int32_t(out.size());
    if (i == end) newEnd = int32_t(out.size());
    if (i == int32_t(text.size())) break;
    char c = text[size_t(i)] == '\t' ? ' ' : text[size_t(i)];
    bool inMark = i >= start && i < end;
    if (c == ' ' && !inMark && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (markStart) *markStart = newStart;
  if (markLength) *markLength = newEnd - newStart;
  return out;
}

FinderView SearchView(Session& s) {
  FindAgain(s);
  FinderView view;
  view.line = LineBytes(s.query);
  int32_t n = ListSize(s);
  if (ListsBookmarks(s)) {
    view.status = n ? "BOOKMARKS: Enter opens one, Delete removes it"
                    : "Type to search every page; B marks a row to come back to";
    for (int32_t i = s.scroll; i < n && i < s.scroll + kFinderItemsInView; i++) {
      const ReadingBookmark& b = s.state.bookmarks[size_t(i)];
      view.items.push_back({Squeezed(b.title.empty() ? b.place.name : b.title),
                            "row " + std::to_string(b.place.row), Squeezed(b.text), 0, 0});
    }
  } else if (!s.indexSeen) {
    view.status =
        s.doneSeen ? "The pages could not be read for the search" : "Reading the pages...";
  } else {
    if (!Search_QueryHasText(s.folded))
      view.status = "Type a word";
    else if (s.total == 0)
      view.status = "No line holds it";
    else
      view.status = std::to_string(s.total) + (s.total == 1 ? " line holds it" : " lines hold it") +
                    (s.total > n ? " (the first " + std::to_string(n) + " listed)" : "");
    for (int32_t i = s.scroll; i < n && i < s.scroll + kFinderItemsInView; i++) {
      const SearchHit& hit = s.hits[size_t(i)];
      const SearchDocument& doc = s.indexSeen->documents[size_t(hit.document)];
      const SearchLine& line = doc.lines[size_t(hit.line)];
      std::string text = doc.plain.substr(size_t(line.start), size_t(line.length));
      int32_t from = 0, to = 0;
      Search_Excerpt(text, hit.start, hit.length, kFinderTextBytes, &from, &to);
      int32_t mark = hit.start - from, marked = std::min(hit.length, to - hit.start);
      std::string words = Squeezed(text.substr(size_t(from), size_t(to - from)), &mark, &marked);
      view.items.push_back({Squeezed(doc.title.empty() ? doc.name : doc.title),
                            "line " + std::to_string(line.number), words, mark, marked});
    }
  }
  view.selected = n ? s.selected - s.scroll : -1;
  return view;
}

bool OnContentsPage() { return g_document && std::strcmp(g_document->name, kMenuDocument) == 0; }

}  // namespace

// --- The window's thread -------------------------------------------------------------------

void Finder_Configure(const std::string& stateFolder, const std::string& magazine, bool resume) {
  Session& s = S();
  s.folder = stateFolder;
  s.magazine = magazine;
  s.resumeAtStart = resume;
}

void Finder_RestoreVolume() {
  Session& s = S();
  LocateState(s);
  ReadingState kept;
  if (s.stateFile.empty() || !ReadingState_Load(s.stateFile, s.magazine, s.magazineSize, &kept))
    return;
  if (kept.volumeLevel > 0) Volume_Restore(kept.volumeLevel, kept.volumeMuted);
}

bool Finder_WindowKeyDown(uint32_t virtualKey, bool ctrl) {
  g_swallowChar = false;
  uint32_t mode = g_finderMode;
  if (mode == FINDER_HELP) {
    g_finderMode = FINDER_CLOSED;
    g_swallowChar = true;
    return true;
  }
  if (mode == FINDER_SEARCH) {
    // Closed at once, so the key after Esc or Enter is the reader's again.
    if (virtualKey == uint32_t(VK_ESCAPE) || virtualKey == uint32_t(VK_RETURN))
      g_finderMode = FINDER_CLOSED;
    Post({EVENT_KEY, virtualKey, 0, 0});
    return true;
  }
  if (!g_finderReady) return false;
  if (virtualKey == 'F' && ctrl) {
    Open(FINDER_SEARCH);
    return true;
  }
  return false;
}

void Finder_WindowKeyUp(uint32_t /*virtualKey*/) { g_swallowChar = false; }

bool Finder_WindowChar(uint32_t character) {
  if (g_swallowChar) {
    g_swallowChar = false;
    return true;
  }
  uint32_t mode = g_finderMode;
  if (mode == FINDER_HELP) {
    g_finderMode = FINDER_CLOSED;
    return true;
  }
  if (mode == FINDER_SEARCH) {
    Post({EVENT_CHAR, character, 0, 0});
    return true;
  }
  if (!g_finderReady) return false;
  if (character == '/') {
    Open(FINDER_SEARCH);
    return true;
  }
  if (character == '?') {
    Open(FINDER_HELP);
    return true;
  }
  return false;
}

bool Finder_WindowMouse(uint32_t message, uint32_t buttons, int32_t x, int32_t y) {
  bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
  uint32_t mode = g_finderMode;
  if (mode == FINDER_CLOSED) {
    if (!g_holdButtons) return false;
    if ((buttons & (MK_LBUTTON | MK_RBUTTON)) == 0) g_holdButtons = false;
    return true;
  }
  if (press) {
    g_holdButtons = true;
    if (mode == FINDER_HELP || message == WM_RBUTTONDOWN)
      g_finderMode = FINDER_CLOSED;
    else
      Post({EVENT_CLICK, 0, x, y});
  }
  return true;
}

bool Finder_WindowWheel(int32_t turn) {
  uint32_t mode = g_finderMode;
  if (mode == FINDER_CLOSED) return false;
  if (mode == FINDER_SEARCH) Post({EVENT_WHEEL, uint32_t(turn), 0, 0});
  return true;
}

// --- The viewer's thread -------------------------------------------------------------------

void Finder_Start() {
  Session& s = S();
  s.started = true;
  s.buildStarted = false;
  s.state = ReadingState();
  s.savedText.clear();
  s.offer = false;
  s.query.clear();
  s.hits.clear();
  s.indexSeen = nullptr;
  s.doneSeen = false;
  s.selected = s.scroll = 0;
  s.dirty = true;
  TakeEvents();

  LocateState(s);
  const std::string& magazine = s.magazine;
  if (!s.stateFile.empty() && ReadingState_Load(s.stateFile, magazine, s.magazineSize, &s.state))
    s.savedText = ReadingState_Encode(magazine, s.magazineSize, s.state);
  s.offer = s.state.valid && !IsBareStart(s.state.document.name, s.state.document.row,
                                          int32_t(s.state.history.size()) - 1);
  g_finderReady = 1;
  if (s.resumeAtStart) Continue(s);
}

void Finder_Frame(uint32_t key) {
  Session& s = S();
  if (!s.started) return;
  // The contents page is on the screen: the index is built from now on.
  if (!s.buildStarted) {
    s.buildStarted = true;
    SearchBuild_Start(g_authorMode, Text_CodePage());
  }
  if (s.offer && !OnContentsPage()) s.offer = false;

  bool asked = s.continueAsked;
  s.continueAsked = false;
  std::deque<FinderEvent> events = TakeEvents();
  for (const FinderEvent& e : events) SearchEvent(s, e);
  if (g_finderMode != FINDER_CLOSED) return;

  if (key == 'B') Bookmark(s);
  if (s.offer && (asked || key == 'R')) Continue(s);
}

void Finder_TakeClick() {
  Session& s = S();
  if (!s.offer || g_finderMode != FINDER_CLOSED || !OnContentsPage()) return;
  if (InputState.buttons != MK_LBUTTON || InputState.mouseY < uint32_t(kResumeLineTop)) return;
  InputState.buttons = 0;
  Input_TakePress();
  s.continueAsked = true;
}

bool Finder_TakesTyping() { return g_finderMode != FINDER_CLOSED; }

void Finder_Draw(void* surface, bool is565) {
  Session& s = S();
  if (!s.started || !surface) return;
  uint32_t mode = g_finderMode;
  if (mode == FINDER_SEARCH)
    FinderDraw_Search(surface, is565, SearchView(s));
  else if (mode == FINDER_HELP)
    FinderDraw_Help(surface, is565);
  else if (s.offer && OnContentsPage())
    FinderDraw_ResumeLine(surface, is565, Squeezed(s.state.title));
}

// DIVERGES(reading-place-kept): the original kept nothing of a reading
// between runs; at the end (X, QUIT, a close by the system) the document
// on screen, its row, the back history and the bookmarks are written whole
// to the magazine's file in the user's state folder, and the next run's
// contents page offers to continue there (R, a click on its line,
// --resume).
void Finder_Stop() {
  Session& s = S();
  g_finderReady = 0;
  g_finderMode = FINDER_CLOSED;
  if (!s.started) return;
  TakePlace(s);
  TakeVolume(s);
  SaveState(s);
  SearchBuild_Stop();
  FinderDraw_Release();
  s.started = false;
  s.hits.clear();
  s.indexSeen = nullptr;
}

void Finder_Reset() {
  g_finderMode = FINDER_CLOSED;
  g_finderReady = 0;
  g_swallowChar = false;
  g_holdButtons = false;
  TakeEvents();
  SearchBuild_Reset();
  FinderDraw_Release();
  Session& s = S();
  s = Session();
}
