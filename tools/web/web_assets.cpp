// The style sheet and the script of the web edition, kept as text here so
// that the tool writes the whole site by itself.
#include "web/web_assets.h"

// Holds the fixed text of the web edition: a style sheet, a search script, a reader script and a
// licence notice. The parts depend on each other through names. The reader script sets --scale and
// the class shrunk, which the style sheet uses for its widths and smoothing, and it measures the
// .panel-top and .panel-bottom bars that the style sheet makes sticky. After it has swapped in a
// page it sends the event tavrik:page, on which the search script sets up a new search box. A
// renamed class, id, attribute or event has to change in each part that uses it.
const char kWebStyleSheet[] =
    R"css(/* The web edition of a Tavrik issue: the reader's panel around each page. */
html { background: #05070d; color: #d8dee9; }
body { margin: 0; font: 15px/1.45 sans-serif; }
a { color: #ffd27a; }
.bar { display: flex; flex-wrap: wrap; gap: 8px 16px; align-items: center; justify-content: space-between;
  max-width: calc(640px * var(--scale)); margin: 0 auto; padding: 6px 0; }
.bar .home { font-weight: bold; text-decoration: none; }
.search { display: flex; gap: 6px; margin: 0; }
.search input { width: 14em; background: #0d1626; color: #d8dee9; border: 1px solid #3a5276;
  padding: 3px 6px; font: inherit; }
.search button { background: #1b2b45; color: #ffd27a; border: 1px solid #3a5276; font: inherit; cursor: pointer; }
/* The page at a whole multiple of its 640 pixels (--scale, set by tavrik.js
   to the most that fits the window), every pixel a crisp square; in a window
   narrower than 640 (a phone) it shrinks to the window's width, smoothed. */
:root { --scale: 1; }
.screen { width: calc(640px * var(--scale)); margin: 0 auto; }
.screen img { display: block; width: 100%; height: auto; image-rendering: pixelated; }
.shrunk .screen img { image-rendering: auto; }
.panel-top { position: sticky; top: 0; z-index: 1; }
.panel-bottom { position: sticky; bottom: 0; z-index: 1; }
.page { position: relative; line-height: 0; }
area:focus { outline: 2px solid #ffd27a; }
/* The text under the page keeps its columns: no line is broken, a wide
   one scrolls sideways. */
.text { max-width: calc(640px * var(--scale)); margin: 24px auto 48px; overflow-x: auto; }
.text h2, .index h2 { font-size: 15px; color: #9fb4cc; text-transform: uppercase; letter-spacing: 0.08em; }
.text h2.line { white-space: pre; font: bold 14px/1.4 monospace; color: #ffd27a; text-transform: none;
  letter-spacing: 0; margin: 0; }
.text pre { white-space: pre; font: 14px/1.4 monospace; color: #c9d3e0; margin: 0; }
.text pre a, .text h2.line a { color: #ffd27a; }
.music-note { box-sizing: border-box; max-width: calc(640px * var(--scale)); margin: 4px auto 8px; padding: 6px 10px;
  background: #1b2b45; color: #ffd27a; border: 1px solid #3a5276; font-size: 14px; }
.music-note code { color: #fff; }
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

// Queries and pages go through the same fold, which splits off accents, drops them and lowers the
// case, so "Café" and "cafe" match. A page must hold every word in its title or text, and parts of
// words count: "art" also finds "start". A word in the title scores 2 and one found only in the
// text 1, so for two words the scores run from 4 down to 2. TAVRIK_PAGES is read once, when the
// script runs, so search-index.js has to be loaded before it.
const char kWebSearchScript[] =
    R"js(// Search over every page of the issue.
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

  // On the index, as it loads or as the page's script puts it in place.
  function start() {
    var box = document.getElementById("q");
    if (!box || !document.getElementById("results") || box.hasAttribute("data-ready")) return;
    box.setAttribute("data-ready", "1");
    var q = query();
    if (q) { box.value = q; show(q); }
    box.addEventListener("input", function () { show(box.value); });
  }
  document.addEventListener("DOMContentLoaded", start);
  document.addEventListener("tavrik:page", start);
})();
)js";

// fitScale takes whole multiples from 640 up: a window 1400 wide gives 2, one of 1920 gives 3, and
// one of 480 shrinks the page to 0.75, with 0.25 as the floor. Browsers do not scale image map
// areas along with the picture, so the coordinates are worked out again from data-coords, which
// stays at 640 scale; starting from the scaled values would pile up rounding. The areas are done
// even when the scale is unchanged, because a swapped page brings new ones.
const char kWebReaderScript[] =
    R"js(// The reader's ways in the browser: the page at whole multiples of its
// pixels (shrunk to a window narrower than it) with its links following the
// scale, the reader's keys (the arrows,
// PgUp, PgDn, Home, End, Esc back, F1 to F3 the tunes, F9 silence), the
// music played in the page through libopenmpt (music/), and page changes
// made in the page itself where the site is served, so the tune plays on.
(function () {
  "use strict";
  var LINE = 16, PAGE = 292, WIDTH = 640;
  var scale = 1;

  // --- Scale -----------------------------------------------------------------
  function fitScale() {
    var width = document.documentElement.clientWidth || window.innerWidth;
    // Whole multiples from 640 up; below it the page shrinks to the window.
    var s = width >= WIDTH ? Math.floor(width / WIDTH) : Math.max(0.25, width / WIDTH);
    if (s !== scale || !document.documentElement.style.getPropertyValue("--scale")) {
      scale = s;
      document.documentElement.style.setProperty("--scale", String(s));
      document.documentElement.classList.toggle("shrunk", s < 1);
    }
    var areas = document.querySelectorAll("area[data-coords]");
    Array.prototype.forEach.call(areas, function (a) {
      a.coords = a.getAttribute("data-coords").split(",").map(function (v) {
        return String(Math.round(parseInt(v, 10) * scale));
      }).join(",");
    });
  }

  // --- Scrolling as the reader scrolls -----------------------------------------
  function picture() { return document.querySelector("img.picture"); }
  function topBarHeight() {
    var top = document.querySelector(".panel-top");
    return top ? top.getBoundingClientRect().height : 0;
  }
  function bottomBarHeight() {
    var bottom = document.querySelector(".panel-bottom");
    return bottom ? bottom.getBoundingClientRect().height : 0;
  }
  // The picture's row (at 640) now shown at the top of the view.
  function shownRow() {
    var img = picture();
    if (!img) return 0;
    return (topBarHeight() - img.getBoundingClientRect().top) / scale;
  }
  function scrollToRow(y) {
    var img = picture();
    if (!img) return;
    var at = window.scrollY + img.getBoundingClientRect().top + y * scale - topBarHeight();
    window.scrollTo(0, Math.max(0, Math.round(at)));
  }
  function rows() {
    var img = picture();
    var list = img ? (img.getAttribute("data-rows") || "").split(" ").filter(Boolean) : [];
    return list.map(function (v) { return parseInt(v, 10); });
  }
  // The page's top in view counts as its first row shown.
  function lineDown() {
    var now = Math.max(0, shownRow()) + 0.5, all = rows();
    for (var i = 0; i < all.length; i++)
      if (all[i] > now) { scrollToRow(all[i]); return; }
    window.scrollBy(0, LINE * scale);
  }
  function lineUp() {
    var now = shownRow() - 0.5, all = rows();
    for (var i = all.length - 1; i >= 0; i--)
      if (all[i] < now) { scrollToRow(all[i]); return; }
    scrollToRow(0);
  }
  function pageStep() {
    var view = window.innerHeight - topBarHeight() - bottomBarHeight();
    return Math.max(LINE * scale, Math.min(PAGE * scale, view));
  }

  // --- Music -------------------------------------------------------------------
  // As the reader's player: F1 to F3 switch to a tune (the one playing goes
  // on), a tune link always starts its module from the top, F9 and SILENT
  // stop it. TavrikMusic.analyser hears what the player plays.
  var music = window.TavrikMusic = {
    state: "unknown", current: -1, playing: "", context: null, analyser: null, player: null
  };
  var ready = null;

  function showNote() {
    var note = document.getElementById("music-note");
    if (note) note.hidden = false;
  }

  // The player, made once for the whole visit: a page change in the page
  // keeps it, and the tune with it.
  function player() {
    if (ready) return ready;
    ready = new Promise(function (resolve, reject) {
      if (location.protocol === "file:" || !window.AudioContext || !window.AudioWorkletNode) {
        reject(new Error("no music in a page opened from a file"));
        return;
      }
      var context = new AudioContext();
      music.context = context;
      context.resume();
      var timer = setTimeout(function () { reject(new Error("the player did not start")); }, 20000);
      import(new URL("music/chiptune3.js", location.href).href).then(function (m) {
        var p = new m.ChiptuneJsPlayer({ context: context, repeatCount: -1 });
        p.onInitialized(function () {
          clearTimeout(timer);
          var analyser = context.createAnalyser();
          analyser.fftSize = 2048;
          p.gain.connect(analyser);
          analyser.connect(context.destination);
          music.analyser = analyser;
          music.player = p;
          music.state = "ready";
          resolve(p);
        });
        p.onError(function (e) { console.error("the player:", e && e.type); });
      }, function (e) { clearTimeout(timer); reject(e); });
    });
    ready.catch(function () { music.state = "refused"; showNote(); });
    return ready;
  }

  function playAddress(address) {
    return player().then(function (p) {
      if (music.context.state !== "running") music.context.resume();
      return fetch(address).then(function (r) {
        if (!r.ok) throw new Error(address + ": " + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) {
        p.play(bytes);
        music.playing = address;
      });
    });
  }

  function playModule(address, fallback) {
    music.current = -1;
    playAddress(address).catch(function () {
      if (fallback) location.href = fallback;  // the download, as without a player
    });
  }

  function selectTune(n) {
    var tunes = (document.body.getAttribute("data-tunes") || "").split(" ");
    var address = tunes[n];
    if (!address) return;
    if (music.current === n) return;  // it plays on where it is
    music.current = n;
    playAddress(address).catch(function () { music.current = -1; });
  }

  function silence() {
    music.current = -1;
    music.playing = "";
    if (music.player) music.player.stop();
  }

  // --- Pages changed in the page -----------------------------------------------
  function sitePage(href) {
    if (!href || location.protocol === "file:") return null;
    var url = new URL(href, location.href);
    var here = new URL(".", location.href);
    if (url.origin !== location.origin || url.href.indexOf(here.href) !== 0) return null;
    if (!/\.html$/.test(url.pathname)) return null;
    return url;
  }

  function show(url, push) {
    return fetch(url.href).then(function (r) {
      if (!r.ok) throw new Error(url.href + ": " + r.status);
      return r.text();
    }).then(function (html) {
      var next = new DOMParser().parseFromString(html, "text/html");
      var body = next.body;
      if (!body || !body.querySelector(".screen, .index")) throw new Error("not a page of the issue");
      // The body's parts up to the scripts: the scripts stay as they are.
      var keep = Array.prototype.filter.call(document.body.childNodes, function (n) {
        return n.nodeName === "SCRIPT";
      });
      Array.prototype.slice.call(document.body.childNodes).forEach(function (n) {
        if (n.nodeName !== "SCRIPT") document.body.removeChild(n);
      });
      Array.prototype.slice.call(body.childNodes).forEach(function (n) {
        if (n.nodeName !== "SCRIPT") document.body.insertBefore(document.importNode(n, true), keep[0] || null);
      });
      Array.prototype.forEach.call(body.attributes, function (a) { document.body.setAttribute(a.name, a.value); });
      document.title = next.title;
      if (push) history.pushState({ tavrik: (history.state && history.state.tavrik || 0) + 1 }, "", url.href);
      if (music.state === "refused") showNote();
      fitScale();
      if (url.hash) {
        var target = document.getElementById(url.hash.slice(1));
        if (target) { target.scrollIntoView(); return; }
      }
      window.scrollTo(0, 0);
      document.dispatchEvent(new CustomEvent("tavrik:page"));
    });
  }

  function follow(href, push) {
    var url = sitePage(href);
    if (!url) return false;
    show(url, push).catch(function () { location.href = url.href; });
    return true;
  }

  function back() {
    if (history.length > 1) history.back();
  }

  // --- What a click on a link does -----------------------------------------------
  document.addEventListener("click", function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
    var link = e.target.closest ? e.target.closest("a[href], area[href]") : null;
    if (!link) return;
    if (link.hasAttribute("data-scroll")) {
      e.preventDefault();
      var step = parseInt(link.getAttribute("data-scroll"), 10);
      if (Math.abs(step) === LINE) { if (step > 0) lineDown(); else lineUp(); }
      else window.scrollBy(0, step > 0 ? pageStep() : -pageStep());
      return;
    }
    if (link.hasAttribute("data-back")) {
      if (history.length > 1) { e.preventDefault(); back(); }
      return;
    }
    if (link.hasAttribute("data-silent")) {
      e.preventDefault();
      silence();
      return;
    }
    if (link.hasAttribute("data-module")) {
      if (music.state === "refused") { showNote(); return; }  // the download
      e.preventDefault();
      playModule(link.getAttribute("data-module"), link.href);
      return;
    }
    if (follow(link.getAttribute("href"), true)) e.preventDefault();
  });

  // A search from the bar is a page of the site too.
  document.addEventListener("submit", function (e) {
    var form = e.target;
    if (!form.classList || !form.classList.contains("search")) return;
    var box = form.querySelector("input[name=q]");
    var href = (form.getAttribute("action") || "index.html") + "?q=" + encodeURIComponent(box ? box.value : "");
    if (follow(href, true)) e.preventDefault();
  });

  window.addEventListener("popstate", function () {
    var url = sitePage(location.href);
    if (url) show(url, false).catch(function () { location.reload(); });
  });

  // --- The reader's keys -----------------------------------------------------------
  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    var typing = e.target && /^(INPUT|TEXTAREA|SELECT)$/.test(e.target.nodeName);
    var keys = { F1: 0, F2: 1, F3: 2 };
    if (e.key in keys) { e.preventDefault(); selectTune(keys[e.key]); return; }
    if (e.key === "F9") { e.preventDefault(); silence(); return; }
    if (typing || !picture()) return;
    switch (e.key) {
      case "ArrowDown": lineDown(); break;
      case "ArrowUp": lineUp(); break;
      case "ArrowRight": case "PageDown": window.scrollBy(0, pageStep()); break;
      case "ArrowLeft": case "PageUp": window.scrollBy(0, -pageStep()); break;
      case "Home": window.scrollTo(0, 0); break;
      case "End": window.scrollTo(0, document.documentElement.scrollHeight); break;
      case "Escape": back(); break;
      default: return;
    }
    e.preventDefault();
  });

  window.addEventListener("resize", fitScale);
  document.addEventListener("DOMContentLoaded", function () {
    fitScale();
    // From a file the browser refuses the player: say so where music is.
    if (location.protocol === "file:" && document.querySelector("[data-module]")) {
      music.state = "refused";
      showNote();
    }
  });
})();
)js";

const char kWebOpenMptLicence[] =
    R"txt(The module player of this site (music/libopenmpt.worklet.js) is libopenmpt,
built for the browser by the chiptune3 project (music/LICENSE).

Copyright (c) 2004-2025, OpenMPT Project Developers and Contributors
Copyright (c) 1997-2003, Olivier Lapicque
All rights reserved.

Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions are met:
    * Redistributions of source code must retain the above copyright
      notice, this list of conditions and the following disclaimer.
    * Redistributions in binary form must reproduce the above copyright
      notice, this list of conditions and the following disclaimer in the
      documentation and/or other materials provided with the distribution.
    * Neither the name of the OpenMPT project nor the
      names of its contributors may be used to endorse or promote products
      derived from this software without specific prior written permission.

THIS SOFTWARE IS PROVIDED BY THE CONTRIBUTORS ``AS IS'' AND ANY
EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED
WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE
DISCLAIMED. IN NO EVENT SHALL THE CONTRIBUTORS BE LIABLE FOR ANY
DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES
(INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES;
LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND
ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
(INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS
SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
)txt";
