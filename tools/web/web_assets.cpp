// The style sheet and the script of the web edition, kept as text here so
// that the tool writes the whole site by itself.
#include "web/web_assets.h"

const char kWebStyleSheet[] =
    R"css(/* The web edition of a Tavrik issue: the reader's panel around each page. */
html { background: #05070d; color: #d8dee9; }
body { margin: 0; font: 15px/1.45 sans-serif; }
a { color: #ffd27a; }
.bar { display: flex; flex-wrap: wrap; gap: 8px 16px; align-items: center; justify-content: space-between;
  max-width: 640px; margin: 0 auto; padding: 6px 0; }
.bar .home { font-weight: bold; text-decoration: none; }
.search { display: flex; gap: 6px; margin: 0; }
.search input { width: 14em; background: #0d1626; color: #d8dee9; border: 1px solid #3a5276;
  padding: 3px 6px; font: inherit; }
.search button { background: #1b2b45; color: #ffd27a; border: 1px solid #3a5276; font: inherit; cursor: pointer; }
.screen { width: 640px; margin: 0 auto; }
.screen img { display: block; image-rendering: pixelated; }
.panel-top { position: sticky; top: 0; z-index: 1; }
.panel-bottom { position: sticky; bottom: 0; z-index: 1; }
.page { position: relative; line-height: 0; }
area:focus { outline: 2px solid #ffd27a; }
.text { max-width: 640px; margin: 24px auto 48px; }
.text h2, .index h2 { font-size: 15px; color: #9fb4cc; text-transform: uppercase; letter-spacing: 0.08em; }
.text pre { white-space: pre-wrap; font: 14px/1.4 monospace; color: #c9d3e0; margin: 0; }
.index { max-width: 640px; margin: 0 auto 48px; }
.index h1 { font-size: 24px; color: #ffd27a; margin: 16px 0 4px; }
.index ol { padding-left: 1.4em; }
.index li { margin: 4px 0; }
.index .name { color: #7f93ae; font-size: 13px; }
#results { list-style: none; padding: 0; }
#results li { margin: 10px 0; }
#results .snippet { display: block; color: #aab6c6; font-size: 14px; }
#results mark { background: #ffd27a; color: #05070d; }
#status { color: #9fb4cc; }
)css";

const char kWebSearchScript[] =
    R"js(// Search over every page of the issue, and the panel's buttons.
// TAVRIK_PAGES (search-index.js): [{page, title, text}, ...].
(function () {
  "use strict";
  var pages = window.TAVRIK_PAGES || [];

  function fold(s) {
    return s.normalize("NFKD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  }

  function words(query) {
    return fold(query).split(/\s+/).filter(function (w) { return w.length > 0; });
  }

  // Pages whose text or title holds every word, titles first.
  function find(query) {
    var ws = words(query);
    if (ws.length === 0) return [];
    var found = [];
    pages.forEach(function (p) {
      var title = fold(p.title), text = fold(p.text), score = 0;
      for (var i = 0; i < ws.length; i++) {
        var inTitle = title.indexOf(ws[i]) >= 0, inText = text.indexOf(ws[i]) >= 0;
        if (!inTitle && !inText) return;
        score += inTitle ? 2 : 1;
      }
      found.push({ page: p, score: score });
    });
    found.sort(function (a, b) { return b.score - a.score; });
    return found.map(function (f) { return f.page; });
  }

  // A line of context around the first word, the words marked.
  function snippet(text, ws) {
    var folded = fold(text);
    var at = folded.indexOf(ws[0]);
    if (at < 0) at = 0;
    var from = Math.max(0, at - 60), to = Math.min(text.length, at + 100);
    var part = text.slice(from, to), foldedPart = folded.slice(from, to);
    var span = document.createElement("span");
    span.className = "snippet";
    if (from > 0) span.appendChild(document.createTextNode("\u2026"));
    var pos = 0;
    while (pos < part.length) {
      var next = -1, len = 0;
      ws.forEach(function (w) {
        var i = foldedPart.indexOf(w, pos);
        if (i >= 0 && (next < 0 || i < next)) { next = i; len = w.length; }
      });
      if (next < 0) { span.appendChild(document.createTextNode(part.slice(pos))); break; }
      span.appendChild(document.createTextNode(part.slice(pos, next)));
      var mark = document.createElement("mark");
      mark.textContent = part.slice(next, next + len);
      span.appendChild(mark);
      pos = next + len;
    }
    if (to < text.length) span.appendChild(document.createTextNode("\u2026"));
    return span;
  }

  function show(query) {
    var list = document.getElementById("results"), status = document.getElementById("status");
    if (!list) return;
    while (list.firstChild) list.removeChild(list.firstChild);
    var ws = words(query), found = find(query);
    if (status) {
      status.textContent = ws.length === 0 ? "" :
        found.length === 0 ? "No page holds all of these words." :
        found.length === 1 ? "One page:" : found.length + " pages:";
    }
    found.forEach(function (p) {
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = p.page;
      a.textContent = p.title;
      li.appendChild(a);
      li.appendChild(snippet(p.text, ws));
      list.appendChild(li);
    });
  }

  function query() {
    var m = /[?&]q=([^&#]*)/.exec(window.location.search);
    if (!m) return "";
    try { return decodeURIComponent(m[1].replace(/\+/g, " ")); } catch (e) { return ""; }
  }

  // The panel's buttons: scroll by a line or a page, go back.
  function panel() {
    var areas = document.querySelectorAll("area[data-scroll], area[data-back]");
    Array.prototype.forEach.call(areas, function (area) {
      area.addEventListener("click", function (e) {
        if (area.hasAttribute("data-scroll")) {
          e.preventDefault();
          window.scrollBy(0, parseInt(area.getAttribute("data-scroll"), 10));
        } else if (window.history.length > 1) {
          e.preventDefault();
          window.history.back();
        }
      });
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    panel();
    var box = document.getElementById("q");
    if (!box || !document.getElementById("results")) return;
    var q = query();
    if (q) { box.value = q; show(q); }
    box.addEventListener("input", function () { show(box.value); });
  });
})();
)js";
