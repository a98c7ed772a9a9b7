// The page around one program (infoview or wave, from <body data-program>):
// runs the program's WebAssembly module, shows its picture, hands it the
// user's keys, plays its sound, and offers the controls around the picture.
//
// The program's side is platform/host/web/ (browser.js calls the `page`
// object below). The module is made afresh for every run, so "Run again"
// starts from power-on as a new process would.
//
// Beside the picture, a copy of the text screen for screen readers: its 25
// rows as text, one element a row, announced politely when they change.
//
// "Copy link" gives an address that replays the run to the moment it was
// copied and goes on live from there, its keys in the key script's packed
// word; a run too long for a link is saved as a trace instead, which "Open a
// trace" replays as --keys=@FILE does. The screen can be saved as .txt, .bin
// and .xb as the command line's shots are.
// "Record" makes a clip of the run between two moments (web/clip.js, loaded
// when first used).
// The player: Pause holds the run where it stands; a step or the Moment
// slider goes to another moment, each landing on a refresh start. A later
// moment with no key of the run before it is run on to in the held module;
// any other is a fresh module with the run's keys up to it, replayed to it
// and held (a link's replay). Going on from a moment drops the keys the run
// took after it.
//
// window.zel tells tests (and the curious) what the run did: the files it
// handed over (shots as PNG bytes), its exit code, when the first and the
// last picture showed, the last layout of the picture on the canvas and the
// screen's text, the last link copied and the picture at a link's moment.
(function () {
  'use strict';

  const program = document.body.dataset.program;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const hint = document.getElementById('hint');
  const soundButton = document.getElementById('sound');
  const fullscreenButton = document.getElementById('fullscreen');
  const ctx = canvas.getContext('2d', { alpha: false });

  const zel = (window.zel = {
    files: {}, // name -> Promise of Uint8Array
    exitCode: null,
    messages: [],
    firstPictureMs: null,
    pictureMs: null, // when the last picture showed (performance.now())
    frames: 0,
    soundChunks: 0, // handed to Web Audio
    layout: null,
    text: '', // the text screen as a .txt shot has it; '' in the 256-colour mode
    textShown: null, // as the rows beside the picture show it now
    typed: [], // the keys the emulated keyboard took, as key script words ("@MS WORD")
    link: null, // the last "Copy link": {address (null when too long), length, moment, picture (Promise of PNG bytes)}
    replayed: null, // a link's moment reached: {moment, ms (when, as performance.now()), picture}
    saved: [], // the screen's files saved from the page: {name, moment}
    copies: 0, // the copies to the clipboard done, granted or not
    savedTrace: null, // the last "Save trace": {name, moment, text}
    opened: null, // the trace opened: {name, at}
    player: null, // {held: µs or null, seeks, lastSeek: {from, to, ms, fresh}}
    marks: [], // the run's events the slider marks: {t, kind, value}
    // Smooth's count: the refreshes shown, those shown again or left out
    // between two shown, and the screen's frames that showed no new one.
    smooth: { refreshes: 0, repeated: 0, skipped: 0, idleFrames: 0, last: null },
  });

  // ---- The command line, from the URL: ?keys=...&speed=...&shot=WHEN ----

  // The query as the README writes it: '+' is the key script's delay, not a
  // space as URLSearchParams would make it; a space may be written as one
  // (the browser sends %20) and %2B is a '+' too.
  function queryPairs(search) {
    const pairs = [];
    for (const part of search.replace(/^\?/, '').split('&')) {
      if (!part) continue;
      const eq = part.indexOf('=');
      const decode = (text) => {
        try {
          return decodeURIComponent(text);
        } catch (e) {
          throw new Error("the address's query cannot be read at '" + part + "' (a stray %)");
        }
      };
      pairs.push([decode(eq < 0 ? part : part.slice(0, eq)), decode(eq < 0 ? '' : part.slice(eq + 1))]);
    }
    return pairs;
  }

  // The run's arguments: the address's, or a trace opened with its keys
  // (--keys=@FILE, the file in the module's memory) and the address's speed.
  function argsFromUrl(trace) {
    const args = [program];
    if (trace) args.push('--keys=@./' + trace.name);
    for (const [key, value] of queryPairs(location.search)) {
      if (trace && key !== 'speed') continue;
      if (key === 'keys') args.push('--keys=' + value);
      else if (key === 'speed') args.push('--speed=' + value);
      // shot=WHEN names its PNG after the program and the moment; WHEN:FILE as --shot.
      else if (key === 'shot')
        args.push('--shot=' + (value.includes(':') ? value : value + ':' + program + '-' + value + '.png'));
    }
    return args;
  }

  // ---- The picture: the latest frame, drawn at the next animation frame ----

  const native = document.createElement('canvas'); // the picture at its own size
  const nativeCtx = native.getContext('2d');
  let frame = null; // {pixels, width, height, fresh}
  let image = null;
  let drawAsked = false;
  let layoutOf = null; // the current module's web_layout

  function askDraw() {
    if (drawAsked) return;
    drawAsked = true;
    requestAnimationFrame(draw);
  }

  // The window's pipeline: the canvas holds the picture enlarged by whole
  // factors with nearest pixels, and the browser scales it smoothly into the
  // 4:3 rectangle, in the screen's own pixels (sharp on high-density screens
  // too). The stage around it is black.
  function draw() {
    drawAsked = false;
    if (!frame || !layoutOf) return;
    const { width, height } = frame;
    // A view into memory that grew since is empty: the next picture comes.
    if (frame.pixels.length !== width * height * 4) return;
    if (frame.fresh) {
      if (!image || image.width !== width || image.height !== height) {
        native.width = width;
        native.height = height;
        image = nativeCtx.createImageData(width, height);
      }
      image.data.set(frame.pixels);
      nativeCtx.putImageData(image, 0, 0);
      frame.fresh = false;
    }
    // The stage in whole device pixels, from a whole device pixel on.
    const dpr = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const x0 = Math.ceil(box.left * dpr), y0 = Math.ceil(box.top * dpr);
    const sw = Math.max(1, Math.floor(box.right * dpr) - x0);
    const sh = Math.max(1, Math.floor(box.bottom * dpr) - y0);
    const l = layoutOf(sw, sh, width, height);
    if (canvas.width !== width * l.across || canvas.height !== height * l.down) {
      canvas.width = width * l.across;
      canvas.height = height * l.down;
    }
    const style = canvas.style;
    style.left = (x0 + l.x) / dpr - box.left + 'px';
    style.top = (y0 + l.y) / dpr - box.top + 'px';
    style.width = l.w / dpr + 'px';
    style.height = l.h / dpr + 'px';
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(native, 0, 0, canvas.width, canvas.height);
    zel.layout = { ...l, stageWidth: sw, stageHeight: sh, pictureWidth: width, pictureHeight: height };
    zel.frames++;
    zel.pictureMs = performance.now();
    if (zel.firstPictureMs === null) zel.firstPictureMs = zel.pictureMs;
  }

  new ResizeObserver(askDraw).observe(stage);

  // The picture shown now, at its own size, as PNG bytes.
  zel.picture = () => (frame ? encodePng(frame.pixels.slice(), frame.width, frame.height) : null);

  // PNG bytes of RGBA pixels at their own size.
  function encodePng(rgba, width, height) {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
    return new Promise((resolve) => c.toBlob(resolve, 'image/png'))
      .then((blob) => blob.arrayBuffer())
      .then((buffer) => new Uint8Array(buffer));
  }

  // ---- The screen's text, beside the picture, for screen readers ----

  // The rows as the text screen has them, one element a row, trailing spaces
  // dropped. A new text is shown at most every kTextEveryMs, and only the rows
  // that changed are touched, so that a reader announces those; a blink
  // changes no text, so it is never announced. In the 256-colour mode one row
  // says what shows instead.
  const kTextEveryMs = 300;
  const rowsBox = document.getElementById('rows');
  const graphicsText = document.body.dataset.graphics;
  const rowElements = [];
  let textTimer = 0;
  let textShownAt = -Infinity;

  function showText() {
    textTimer = 0;
    textShownAt = performance.now();
    const text = zel.text;
    if (text === zel.textShown) return;
    zel.textShown = text;
    const rows = text ? text.replace(/\n$/, '').split('\n').map((row) => row.trimEnd()) : [graphicsText];
    while (rowElements.length < rows.length) rowElements.push(rowsBox.appendChild(document.createElement('div')));
    while (rowElements.length > rows.length) rowElements.pop().remove();
    rows.forEach((row, i) => {
      if (rowElements[i].textContent !== row) rowElements[i].textContent = row;
    });
  }

  function newText(text) {
    zel.text = text;
    if (!textTimer) textTimer = setTimeout(showText, Math.max(0, textShownAt + kTextEveryMs - performance.now()));
  }

  // The 25 rows as a .txt shot has them (the description in the 256-colour mode).
  async function copyText() {
    const copied = await toClipboard(zel.text || graphicsText + '\n');
    note(copied ? "The screen's text is in the clipboard." : 'This browser did not let the page copy the text.');
  }

  // True once `text` is in the clipboard.
  async function toClipboard(text) {
    let copied = false;
    try {
      await navigator.clipboard.writeText(text);
      copied = true;
    } catch (e) {
      // No clipboard API here (an older engine, or not allowed): a selection.
      const area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.cssText = 'position: fixed; top: 0; left: 0; opacity: 0';
      // The selection takes the focus: it goes back where it was.
      const focused = document.activeElement;
      document.body.appendChild(area);
      area.select();
      try {
        copied = document.execCommand('copy');
      } catch (e2) {
        /* not copied */
      }
      area.remove();
      if (focused && focused !== document.body && focused.isConnected) focused.focus({ preventScroll: true });
    }
    zel.copies++;
    return copied;
  }

  // ---- Sound: Web Audio, allowed from the first click, tap or key ----

  const sound = {
    context: null,
    wanted: true,
    next: 0, // when the next chunk starts, in the context's time

    live() {
      return this.wanted && this.context !== null && this.context.state === 'running' && !document.hidden;
    },
    // Browsers let a page play sound only after a gesture: the first makes
    // the context, later ones resume it.
    gesture() {
      if (!this.wanted) return;
      if (!this.context) {
        try {
          this.context = new AudioContext({ sampleRate: 48000 });
        } catch (e) {
          this.context = new AudioContext();
        }
      }
      if (this.context.state !== 'running') this.context.resume();
    },
    // Chunks back to back, a little ahead; after a gap (or when too far
    // ahead of the card) the queue starts again 50 ms from now.
    play(samples) {
      const c = this.context;
      if (!c) return;
      const buffer = c.createBuffer(1, samples.length, 48000);
      buffer.copyToChannel(samples, 0);
      const source = c.createBufferSource();
      source.buffer = buffer;
      source.connect(c.destination);
      const now = c.currentTime;
      if (this.next < now + 0.005 || this.next > now + 0.3) this.next = now + 0.05;
      source.start(this.next);
      this.next += samples.length / 48000;
      zel.soundChunks++;
    },
    toggle() {
      this.wanted = !this.wanted;
      if (this.wanted) this.gesture();
      else if (this.context) this.context.suspend();
      showSound();
    },
  };

  function showSound() {
    setText(soundButton, sound.wanted ? 'Sound: on' : 'Sound: off');
    soundButton.setAttribute('aria-pressed', String(sound.wanted));
  }

  document.addEventListener('pointerdown', () => sound.gesture(), true);
  document.addEventListener('keydown', () => sound.gesture(), true);
  document.addEventListener('visibilitychange', () => {
    if (sound.context) {
      if (document.hidden) sound.context.suspend();
      else if (sound.wanted) sound.context.resume();
    }
    if (run) run.wakeUp(); // the program stops or goes on
  });

  // ---- Runs: one module each ----

  let run = null;
  // As the launcher's: a bad address is a bad command line, a failure of the
  // page or the browser an internal error.
  const kExitBadUsage = 2;
  const kExitInternal = 70;

  function say(text) {
    status.textContent = text;
  }

  // A passing note in the status line; what it said before comes back.
  let noteTimer = 0;
  let beforeNote = null;
  function note(text) {
    if (beforeNote === null) beforeNote = status.textContent;
    say(text);
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => {
      if (status.textContent === text) say(beforeNote);
      beforeNote = null;
    }, 4000);
  }

  // The launcher's messages in the page's words: its options are the
  // address's keys, and the page has no --help to point to.
  function pageWords(line) {
    if (/^Try '.* --help' for more information\.$/.test(line)) return program + ': the address takes keys=SCRIPT, speed=N, shot=WHEN or WHEN:FILE, and at=MS';
    return line.replace(/\boption --(keys|speed|shot)\b/g, "the address's $1").replace(/--(keys|speed|shot)\b/g, '$1');
  }

  function message(text) {
    const line = pageWords(text);
    zel.messages.push(line);
    const p = document.createElement('p');
    p.textContent = line;
    document.getElementById('messages').appendChild(p);
  }

  // In the one-file page, the module is packed in it (web/unpack.js);
  // beside the page, the module fetches it.
  const wasmBinary = async () => (document.getElementById('wasm-gzip') ? window.zelUnpack('wasm-gzip') : undefined);

  let source = null; // a trace opened: {name, bytes, at}; null: the address's run

  // `opts`: a run of the player's (startAfresh's); else the address's or the
  // opened trace's run from power-on.
  async function start(opts) {
    const trace = opts ? null : source;
    const r = {
      module: null,
      restart: false,
      ended: false,
      returned: false,
      strokes: [],
      typed: [], // the keys the emulated keyboard took, as key script words ("@MS WORD")
      packed: [], // the same as the items of a packed word ("DELAYCODE")
      trace: [], // the run's events as --trace lines
      moment: 0, // µs: where the run stood when it last slept
      onMoment: null,
      seek: opts || null, // a run the player made: {keys, at}
      pauseAsked: false,
      held: null, // µs: the moment the run holds at
      ask: null, // for the held run: a moment to run on to, or kGoOn
      next: undefined, // the run to start once this one has returned
      smoothPending: null, // Smooth: the refresh to show at the next animation frame
      smoothShown: -1, // and the last one shown
      keyCount: 0, // the keys and events told so far
      eventCount: 0,
      wake: null,
      wakeUp() {
        if (this.wake) this.wake();
      },
    };
    run = r;
    document.getElementById('messages').textContent = '';
    zel.files = {};
    zel.exitCode = null;
    zel.messages = [];
    startLink(r);
    if (!opts) timeline = { keys: [], marks: [], furthest: 0, end: null };
    showPlayer();
    say(opts ? 'Going to ' + seconds(opts.at) + '...' : 'Starting ' + program + '...');

    // A run that cannot start, or stops on an error of the page or the
    // browser, says so on the page and can be run again.
    const fail = (code, why, status) => {
      message(program + ': ' + why);
      r.ended = true;
      r.returned = true;
      zel.exitCode = code;
      say(status);
    };

    // What the program's side calls (platform/host/web/browser.js).
    const page = {
      sleep(ms, wakeUp) {
        let timer = 0;
        const done = () => {
          if (r.wake !== done) return;
          r.wake = null;
          clearTimeout(timer);
          wakeUp();
        };
        r.wake = done;
        if (ms >= 0) timer = setTimeout(done, ms);
      },
      restartAsked: () => r.restart,
      takeStroke: () => (r.strokes.length ? r.strokes.shift() : -1),
      present(pixels, width, height) {
        frame = { pixels, width, height, fresh: true };
        askDraw();
      },
      text(text) {
        newText(text);
        showTextFiles(text !== '');
      },
      audioLive: () => sound.live(),
      audioPlay: (samples) => sound.play(samples),
      runEnded(code) {
        r.ended = true;
        if (timeline.end === null || r.moment < timeline.end) timeline.end = r.moment;
        showPlayer();
        r.strokes.length = 0;
        zel.exitCode = code;
        say(program + ' ended with exit code ' + code + '. Run again?');
      },
      handFile(name, bytes) {
        zel.files[name] = Promise.resolve(bytes);
        savedFile(r, name, bytes);
      },
      handPng(name, rgba, width, height) {
        zel.files[name] = encodePng(rgba, width, height);
      },
      moment: (us) => linkMoment(r, us),
      // A key typed while the program looked for one comes at that look of its moment.
      keyTyped(us, word, look) {
        r.typed.push('@' + exactMs(us) + (look ? ' look:' + look : '') + ' ' + word);
        r.packed.push(packedItem(us - r.lastKeyUs, word, look));
        r.lastKeyUs = us;
        // A run of the player's tells the timeline's keys again first.
        if (r === run && r.keyCount++ >= timeline.keys.length) timeline.keys.push({ us, word, look });
      },
      traceLine: (line) => r.trace.push(line),
      replayProgress: (now, to) => replayProgress(r, now, to),
      pauseAsked: () => r.pauseAsked,
      playerAsk() {
        const ask = r.ask;
        r.ask = null;
        return ask === null ? -1 : ask;
      },
      paused: (at) => held(r, at),
      event: (t, kind, value) => runEvent(r, t, kind, value),
      smoothWanted: () => smoothBox.checked,
      smoothFrame(refresh) {
        r.smoothPending = refresh;
        smoothTick();
      },
      smoothShown: () => r.smoothShown,
      note,
    };

    let args;
    try {
      args = opts ? seekArgs(opts) : argsFromUrl(trace);
    } catch (e) {
      fail(kExitBadUsage, e.message, program + ' did not start: its address cannot be read.');
      return;
    }
    let module;
    try {
      if (typeof zelProgram !== 'function') throw new Error(program + '.js did not load');
      module = await zelProgram({
        page,
        wasmBinary: await wasmBinary(),
        print: (line) => console.log(line),
        printErr: message,
      });
    } catch (e) {
      fail(kExitInternal, 'this browser could not start the program: ' + e.message, program + ' did not start.');
      return;
    }
    r.module = module;
    layoutOf = (w, h, pw, ph) => {
      const at = module._web_layout(w, h, pw, ph) >> 2;
      const v = module.HEAP32.subarray(at, at + 6);
      return { x: v[0], y: v[1], w: v[2], h: v[3], across: v[4], down: v[5] };
    };
    say('');
    if (!opts) focusPicture();
    if (trace) module.FS.writeFile('/' + trace.name, trace.bytes);
    const replayError = opts ? seekTo(module, opts) : replayTo(module, trace);
    if (replayError) {
      fail(kExitBadUsage, replayError, program + ' did not start: its address cannot be replayed.');
      return;
    }

    // main(argc, argv): the launcher parses the options as on the command line.
    let code;
    try {
      const argv = module._malloc(4 * args.length);
      args.forEach((arg, i) => {
        module.HEAP32[(argv >> 2) + i] = cString(module, arg);
      });
      code = await module.ccall('main', 'number', ['number', 'number'], [args.length, argv], { async: true });
    } catch (e) {
      fail(kExitInternal, 'internal error: ' + e.message, program + ' stopped on an error. Run again?');
      return;
    }
    r.returned = true;
    if (!r.ended) {
      // Ended before the program started (a bad option, key word or file name).
      r.ended = true;
      zel.exitCode = code;
      say(program + ' did not start (exit code ' + code + ').');
    }
    if (r.restart) start(r.next);
  }

  function cString(module, text) {
    const size = module.lengthBytesUTF8(text) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(text, at, size);
    return at;
  }

  // A run in progress stops at its next wait (an ended one leaves its last
  // screen); main then returns and the next run starts.
  function runAgain() {
    startAfresh(undefined);
  }

  // The run ends (at its next wait) and `opts` starts: a run of the player's
  // (startRun's opts) or, undefined, one from power-on as the address asks.
  function startAfresh(opts) {
    if (!run) return;
    if (!run.module) {
      if (run.returned) start(opts);
      return;
    }
    if (run.returned) {
      start(opts);
      return;
    }
    run.next = opts;
    if (run.restart) return;
    run.restart = true;
    run.wakeUp();
  }

  // ---- Keys: through the program's own key table ----

  // Sends a key to the program as a keydown with `code` and `key` would; true
  // when it was the program's.
  function sendKey(code, key, mods) {
    const r = run;
    if (!r || !r.module || r.ended) return false;
    const m = r.module;
    const c = cString(m, code);
    const k = cString(m, key);
    const action = m._web_key_down(c, k, mods);
    m._free(c);
    m._free(k);
    switch (action & 0xff) {
      case 1:
        r.strokes.push(action >>> 8);
        break;
      case 2:
        r.strokes.push(1 << 16);
        break;
      case 3:
        toggleFullscreen();
        break;
      case 4:
        screenshot();
        break;
      case 5:
        record();
        break;
      default:
        return false;
    }
    r.wakeUp();
    return true;
  }

  // Keys the programs give no meaning of their own stay the browser's, so
  // that the picture is no keyboard trap: Tab and Shift+Tab move the focus
  // on, F5 reloads, Ctrl and Cmd shortcuts are the browser's (Ctrl+Pause is
  // Ctrl-Break; Ctrl with Alt is AltGr, which types, or Ctrl-Break with B).
  function browserKeeps(e) {
    if (e.metaKey || e.code === 'Tab' || e.key === 'Tab' || e.code === 'F5' || e.key === 'F5') return true;
    return e.ctrlKey && !e.altKey && e.code !== 'Pause' && e.key !== 'Pause' && e.key !== 'Cancel';
  }

  canvas.addEventListener('keydown', (e) => {
    if (browserKeeps(e)) return;
    if (playerKey(e)) {
      e.preventDefault();
      return;
    }
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    if (sendKey(e.code, e.key, mods)) e.preventDefault();
  });

  function focusPicture() {
    canvas.focus({ preventScroll: true });
  }
  stage.addEventListener('pointerdown', focusPicture);
  canvas.addEventListener('focus', () => (hint.hidden = true));
  canvas.addEventListener('blur', () => (hint.hidden = false));

  // The key row of touch screens.
  const touch = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  document.getElementById('keyrow').hidden = !touch;
  for (const button of document.querySelectorAll('#keyrow button')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault(); // keeps the picture's focus, no double-tap zoom
      sendKey(button.dataset.code, button.dataset.code, 0);
    });
  }

  // ---- Controls ----

  // Fullscreen where the browser allows it; a page framed without
  // allow="fullscreen" says why it has none.
  function toggleFullscreen() {
    if (!document.fullscreenEnabled) return;
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch((e) => note('The browser refused fullscreen: ' + e.message));
  }

  if (!document.fullscreenEnabled) {
    fullscreenButton.hidden = true;
    document.getElementById('fullscreen-keys').hidden = true;
    const off = document.getElementById('fullscreen-off');
    off.hidden = false;
    off.textContent =
      window.self !== window.top
        ? 'No fullscreen: the page this one is framed in does not allow it (allow="fullscreen").'
        : 'No fullscreen: this browser does not allow it here.';
  }

  // The picture at its own size as a PNG download, named as the window's
  // F12 shots, numbered on from the last one this browser saved.
  function screenshot() {
    if (!frame) return;
    const name = shotName('.png');
    native.toBlob((blob) => download(blob, name), 'image/png');
  }

  // "infoview-0001.png": the next number for this program's saved screens.
  function shotName(ending) {
    const key = 'zel-screenshots-' + program;
    let n = 1;
    try {
      n = Number(localStorage.getItem(key) || 0) + 1;
      localStorage.setItem(key, String(n));
    } catch (e) {
      /* no storage (a private window): always 0001 */
    }
    return program + '-' + String(n).padStart(4, '0') + ending;
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // ---- A link to a moment ----

  // "Copy link": this page's address with the keys the emulated keyboard took
  // so far, each at its moment ("@46000.25 right": the host's key word, the
  // moment written by the key script's rules), and the moment the run stands
  // at (at=MS). Opened, the page replays the run to that moment at full speed,
  // without sound, and goes on live from there: the same screen, pixel for
  // pixel, as the one shown when the link was copied.
  const replayBar = document.getElementById('replay');
  const linkLine = document.getElementById('linkline');
  const linkText = document.getElementById('linktext');

  function startLink(r) {
    r.typed = zel.typed = [];
    r.packed = [];
    r.lastKeyUs = 0;
    r.trace = [];
    r.moment = 0; // µs, as the host last told it
    r.onMoment = null;
    r.downloads = {}; // the names of the screen's files asked for
    zel.replayed = null;
    zel.saved = [];
    replayBar.hidden = true;
  }

  function linkMoment(r, us) {
    r.moment = us;
    if (r === run && us > timeline.furthest) {
      timeline.furthest = us;
      showPlayerSoon();
    }
    const then = r.onMoment;
    r.onMoment = null;
    if (then) then();
  }

  // Microseconds as the key script writes milliseconds: "46000.25".
  function exactMs(us) {
    const frac = us % 1000;
    return String(Math.floor(us / 1000)) + (frac ? '.' + String(frac).padStart(3, '0').replace(/0+$/, '') : '');
  }

  // The address's at=MS, handed to the module before main; a message for one
  // that is no moment.
  function replayTo(module, trace) {
    const at = trace ? (trace.at ? ['at', trace.at] : null) : queryPairs(location.search).filter(([key]) => key === 'at').pop();
    if (!trace && wantsHold()) module._web_hold();
    if (!at) return '';
    const c = cString(module, at[1]);
    const moment = module._web_replay_to(c);
    module._free(c);
    if (moment !== 1)
      return "bad moment 'at=" + at[1].slice(0, 40) + "' in the address: " + (moment === 2 ? 'at most 4294967295 ms' : 'expected at=MS, MS milliseconds with at most three decimals');
    replayBar.value = 0;
    replayBar.hidden = false;
    say((trace ? 'Replaying ' + trace.name + ' to its last moment, ' : "Replaying to the link's moment, ") + at[1] + ' ms...');
    return '';
  }

  function replayProgress(r, now, to) {
    if (now < to) {
      replayBar.value = to > 0 ? now / to : 1;
      return;
    }
    replayBar.hidden = true;
    zel.replayed = { moment: to, ms: performance.now(), picture: frame ? encodePng(frame.pixels.slice(), frame.width, frame.height) : null };
    if (r.seek || wantsHold()) return; // held there: held() says so
    say('');
    note("At the link's moment (" + exactMs(to) + ' ms): live from here.');
  }

  // The key script's packed word for the keys so far (key_script.h): each
  // key its delay after the one before in µs, in base 36, and its code; a run
  // of one key at one delay folded into ",N". Only letters, digits and "._,-",
  // so that an address holds it as it is and a shell takes it unquoted.
  const kPackedCodes = {
    up: 'U', down: 'D', left: 'L', right: 'R', enter: 'E', esc: 'X', space: 'S', tab: 'T', backspace: 'B',
    home: 'H', end: 'N', pgup: 'P', pgdn: 'Q', ins: 'I', del: 'K', 'ctrl-break': 'C',
  };
  // A key's item: its delay, its code, and the look at which it came (=N).
  function packedItem(delayUs, word, look) {
    return (delayUs > 0 ? delayUs.toString(36) : '') + packedCode(word) + (look ? '=' + look : '');
  }

  function packedCode(word) {
    if (word in kPackedCodes) return kPackedCodes[word];
    if (/^f([1-9]|1[0-2])$/.test(word)) return word.toUpperCase();
    if (/^[0-9A-Za-z]$/.test(word)) return '_' + word;
    if (/^0x[0-9A-Fa-f]{4}$/.test(word)) return '-' + word.slice(2).toUpperCase();
    if (word.length === 1) return '-' + word.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0');
    throw new Error('no packed code for the key ' + word);
  }

  function packedWord(items) {
    let word = '';
    for (let i = 0; i < items.length; ) {
      let n = 1;
      while (i + n < items.length && items[i + n] === items[i] && n < 10000) n++;
      word += '.' + items[i] + (n > 1 ? ',' + n : '');
      i += n;
    }
    return word;
  }

  // The longest address a link may be: what common web servers take in a
  // request line (nginx's and Apache's 8 KB; the browsers take far more).
  const kLinkLimit = 8000;

  function linkAddress(r) {
    const query =
      (r.packed.length ? 'keys=' + packedWord(r.packed) + '&' : '') + 'at=' + exactMs(r.moment) + (r.held !== null ? '&paused' : '');
    return location.href.replace(/[?#].*$/, '') + '?' + query;
  }

  async function copyLink() {
    const r = run;
    if (!r || !r.module) return;
    // The moment is the one the program comes to when woken now (a program
    // waiting for a key sleeps with its clock behind the wall clock's), with
    // the keys typed before the click taken by then.
    if (!r.returned)
      await new Promise((done) => {
        r.onMoment = done;
        r.wakeUp();
      });
    const address = linkAddress(r);
    const picture = frame ? encodePng(frame.pixels.slice(), frame.width, frame.height) : null;
    const tooLong = address.length > kLinkLimit;
    zel.link = { address: tooLong ? null : address, length: address.length, moment: r.moment, picture };
    linkLine.hidden = tooLong;
    longRun.hidden = !tooLong;
    if (tooLong) {
      longRunText.textContent =
        `This run's ${r.typed.length.toLocaleString('en')} keys make a link of ${address.length.toLocaleString('en')} characters, ` +
        `more than a link can carry (${kLinkLimit.toLocaleString('en')}). Save it as a trace and share the file: ` +
        `"Open a trace" on this page replays it, and so does ${program} --keys=@FILE.`;
      note('Too long for a link: save the trace instead (below).');
      return;
    }
    linkText.value = address;
    const copied = await toClipboard(address);
    note(copied ? 'The link to this moment is in the clipboard.' : 'The link is below: this browser did not let the page copy it.');
  }

  // ---- The run as a trace: saved, and opened again ----

  // "Save trace": the run's events so far as --trace writes them, and the
  // moment it stands at as a last line ("moment", which a reader passes
  // over), so that opening it replays the run to that moment.
  const longRun = document.getElementById('longrun');
  const longRunText = document.getElementById('longrun-text');
  const traceInput = document.getElementById('trace-file');
  const kMaxKeyFileBytes = 64 << 20; // as the command line's key files

  async function saveTrace() {
    const r = run;
    if (!r || !r.module) return;
    const moment = await momentOf(r);
    const lines = r.trace.concat([`{"t": ${exactMs(moment)}, "ev": "moment"}`]);
    const name = shotName('.jsonl');
    zel.savedTrace = { name, moment, text: lines.join('\n') + '\n' };
    download(new Blob([zel.savedTrace.text], { type: 'application/x-ndjson' }), name);
    note(`Saved ${name}: "Open a trace" replays it, as ${program} --keys=@${name} does.`);
  }

  // A trace (or a key script) from a file: the run again from power-on with
  // its keys, replayed at full speed to its last moment, live from there.
  async function openTrace(file) {
    const name = file.name.replace(/[\/\\]/g, '_') || 'trace.jsonl';
    if (file.size > kMaxKeyFileBytes) {
      message(`${program}: the key file ${name} is too long: at most ${kMaxKeyFileBytes >> 20} MiB`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // The last line's moment, as written (a trace's "t": exact milliseconds).
    const tail = new TextDecoder().decode(bytes.subarray(Math.max(0, bytes.length - 4096)));
    const last = tail.trimEnd().split('\n').pop();
    const t = /^\s*\{"t":\s*([0-9]+(?:\.[0-9]{1,3})?)[,}]/.exec(last);
    source = { name, bytes, at: t ? t[1] : null };
    zel.opened = { name, at: source.at };
    runAgain();
  }

  linkText.addEventListener('focus', () => linkText.select());

  // ---- The player: pause, steps, the Moment slider ----

  const pauseButton = document.getElementById('pause');
  const slider = document.getElementById('moment');
  const momentShown = document.getElementById('moment-shown');
  const marksBox = document.getElementById('marks');
  const kGoOn = -2; // playerAsk's "go on"
  // The run as far as the page knows it, across the player's fresh runs: the
  // keys the emulated keyboard took, the events to mark, the furthest moment
  // reached and, once the program has ended, its end.
  let timeline = { keys: [], marks: [], furthest: 0, end: null };

  // The card's refresh grid (platform/clock.h): refresh k starts at
  // floor(k 14368000 / 1007) µs.
  const refreshStart = (k) => Math.floor((Math.max(0, k) * 14368000) / 1007);
  const refreshAt = (t) => Math.floor(((t + 1) * 1007 - 1) / 14368000);

  // Microseconds as seconds with milliseconds: "30.000 s".
  const seconds = (us) => (Math.floor(us / 1000) / 1000).toFixed(3) + ' s';

  const wantsHold = () => queryPairs(location.search).some(([key]) => key === 'paused');

  // A fresh run of the player's: the timeline's keys up to its moment, as a
  // link's key script, at the address's speed.
  function seekArgs(opts) {
    const args = [program];
    for (const [key, value] of queryPairs(location.search)) if (key === 'speed') args.push('--speed=' + value);
    if (opts.keys.length)
      args.push('--keys=' + opts.keys.map((k) => '@' + exactMs(k.us) + (k.look ? ' look:' + k.look : '') + ' ' + k.word).join(' '));
    return args;
  }

  function seekTo(module, opts) {
    const c = cString(module, exactMs(opts.at));
    module._web_replay_to(c);
    module._free(c);
    module._web_hold();
    replayBar.value = 0;
    replayBar.hidden = false;
    return '';
  }

  function pause() {
    const r = run;
    if (!r || !r.module || r.ended || r.held !== null) return;
    r.pauseAsked = true;
    r.wakeUp();
  }

  function goOn() {
    const r = run;
    if (!r || r.held === null || r.ask !== null) return;
    // From here the run is this one: the keys and events after the moment go.
    timeline.keys.length = r.keyCount;
    timeline.marks.length = r.eventCount;
    timeline.furthest = r.held;
    timeline.end = null;
    r.ask = kGoOn;
    r.wakeUp();
  }

  // The run holds at `at` (µs), or goes on (at < 0).
  function held(r, at) {
    if (r !== run) return;
    r.pauseAsked = false;
    r.held = at >= 0 ? at : null;
    if (r.held !== null) {
      if (at > timeline.furthest) timeline.furthest = at;
      if (sound.context) sound.context.suspend();
      if (zel.player && zel.player.pending) {
        zel.player.lastSeek = { ...zel.player.pending, ms: performance.now() - zel.player.pending.since };
        zel.player.pending = null;
      }
      say('Paused at ' + seconds(at));
    } else {
      if (sound.context && sound.wanted && !document.hidden) sound.context.resume();
      say('');
    }
    zel.player = { ...(zel.player || { seeks: 0, lastSeek: null, pending: null }), held: r.held };
    showPlayer();
    // A seek asked while the run was live, once it holds.
    if (r.held !== null && r.then) {
      const then = r.then;
      r.then = null;
      setTimeout(() => goTo(then), 0);
    }
  }

  // Goes to moment `t` (µs, landed on the refresh start at or before it),
  // held there.
  function goTo(t) {
    const r = run;
    if (!r || !r.module) return;
    if (timeline.end !== null) t = Math.min(t, timeline.end);
    t = refreshStart(refreshAt(Math.max(0, Math.round(t))));
    if (r.held === null && !r.ended) {
      // A live run holds first, where it stands.
      r.then = t;
      pause();
      return;
    }
    if (r.held !== null && t === r.held) return;
    zel.player = { ...(zel.player || { held: r.held, lastSeek: null }), seeks: ((zel.player && zel.player.seeks) || 0) + 1 };
    const from = r.held !== null ? r.held : r.moment;
    const keyBetween = timeline.keys.some((k) => k.us > from && k.us <= t);
    const onward = r.held !== null && r.seek && t > r.held && !keyBetween && r.ask === null;
    zel.player.pending = { from, to: t, since: performance.now(), fresh: !onward };
    if (onward) {
      r.ask = t;
      say('Going to ' + seconds(t) + '...');
      r.wakeUp();
      return;
    }
    startAfresh({ keys: timeline.keys.filter((k) => k.us <= t), at: t });
  }

  // A step from the moment held (or the one the run stands at).
  function step(to) {
    const r = run;
    if (!r || !r.module) return;
    goTo(to(r.held !== null ? r.held : r.moment));
  }

  // The keys of the player while the run holds (and Pause while it goes on);
  // true when the key was the player's.
  function playerKey(e) {
    const r = run;
    if (!r || !r.module) return false;
    const isPause = (e.code === 'Pause' || e.key === 'Pause') && !e.ctrlKey;
    if (r.held === null) {
      if (!isPause || r.returned) return false;
      pause();
      return true;
    }
    const second = 1e6;
    const moves = {
      '.': (at) => refreshStart(refreshAt(at) + 1),
      ',': (at) => refreshStart(refreshAt(at) - 1),
      ArrowRight: (at) => at + second,
      ArrowLeft: (at) => at - second,
      PageUp: (at) => at + 10 * second,
      ArrowUp: (at) => at + 10 * second,
      PageDown: (at) => at - 10 * second,
      ArrowDown: (at) => at - 10 * second,
      Home: () => 0,
    };
    const move = moves[e.key] || moves[e.code];
    if (move) step(move);
    else if (isPause || e.code === 'Space' || e.key === ' ') goOn();
    return true; // the program takes no keys while paused
  }

  function runEvent(r, t, kind, value) {
    if (r !== run || r.eventCount++ < timeline.marks.length) return;
    timeline.marks.push({ t, kind, value });
    zel.marks = timeline.marks;
    showPlayerSoon();
  }

  // The slider's end: the program's end once it has ended, else the
  // furthest moment reached and half a minute beyond it.
  const sliderEndUs = () => (timeline.end !== null ? timeline.end : timeline.furthest + 30e6);

  // A text set again only when it changes: a button's text replaced between
  // the press and the release loses the click in WebKit, and the player's
  // controls are shown anew several times a second.
  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  let playerTimer = 0;
  function showPlayerSoon() {
    if (!playerTimer) playerTimer = setTimeout(showPlayer, 250);
  }

  let marksShown = null;
  function showPlayer() {
    clearTimeout(playerTimer);
    playerTimer = 0;
    const r = run;
    const isHeld = !!r && r.held !== null;
    setText(pauseButton, isHeld ? 'Resume' : 'Pause');
    pauseButton.disabled = !!r && r.ended && !isHeld;
    const endMs = Math.ceil(sliderEndUs() / 1000);
    if (Number(slider.max) !== endMs) slider.max = String(endMs);
    const at = r ? (isHeld ? r.held : r.moment) : 0;
    if (!sliderHeld) {
      slider.value = String(Math.floor(at / 1000));
      slider.setAttribute('aria-valuetext', seconds(at));
    }
    setText(momentShown, isHeld ? 'Paused at ' + seconds(at) : '');
    const key = timeline.marks.length + ':' + endMs;
    if (marksShown === key) return;
    marksShown = key;
    marksBox.replaceChildren(
      ...timeline.marks.map((m) => {
        const mark = document.createElement('span');
        mark.className = m.kind;
        mark.style.left = Math.min(100, (m.t / 1000 / endMs) * 100) + '%';
        return mark;
      }),
    );
  }

  // The slider: a move shows its moment, a change (let go, or a key) goes there.
  let sliderHeld = false;
  slider.addEventListener('pointerdown', () => (sliderHeld = true));
  slider.addEventListener('input', () => {
    slider.setAttribute('aria-valuetext', seconds(Number(slider.value) * 1000));
    momentShown.textContent = 'To ' + seconds(Number(slider.value) * 1000);
  });
  slider.addEventListener('change', () => {
    sliderHeld = false;
    goTo(Number(slider.value) * 1000);
  });
  window.addEventListener('pointerup', () => (sliderHeld = false));

  // Smooth: the screen's animation frames pace the run. At each frame the
  // refresh the run handed over since the last one is shown (its picture is
  // drawn in the same frame) and the run goes on to the next.
  const smoothBox = document.getElementById('smooth');
  let smoothAsked = false;
  function smoothTick() {
    if (smoothAsked) return;
    smoothAsked = true;
    requestAnimationFrame(() => {
      smoothAsked = false;
      const r = run;
      if (!smoothBox.checked || !r) return;
      const count = zel.smooth;
      if (r.smoothPending === null) {
        if (r.held === null && !r.ended) count.idleFrames++;
      } else {
        const k = r.smoothPending;
        r.smoothPending = null;
        if (count.last !== null && k <= count.last) count.repeated++;
        else if (count.last !== null) count.skipped += k - count.last - 1;
        count.last = k;
        count.refreshes++;
        r.smoothShown = k;
        r.wakeUp();
      }
      smoothTick();
    });
  }
  smoothBox.addEventListener('change', () => {
    zel.smooth = { refreshes: 0, repeated: 0, skipped: 0, idleFrames: 0, last: null };
    if (smoothBox.checked) smoothTick();
    if (run) run.wakeUp();
  });

  // ---- The screen as files: .txt, .bin, .xb ----

  // Written by the program's own shot code at the next whole millisecond of
  // emulated time, as the command line's --shot writes them there (the SAUCE
  // record of .bin and .xb names the moment), numbered on with the
  // screenshots. In the 256-colour mode there is no text page: the buttons
  // are off and the page says why.
  const saveButtons = [...document.querySelectorAll('.save button')];
  const textFilesOff = document.getElementById('text-files-off');

  function saveScreen(ending) {
    const r = run;
    if (!r || !r.module || r.returned) return;
    const name = shotName(ending);
    r.downloads[name] = true;
    const c = cString(r.module, name);
    r.module._web_ask_shot(c);
    r.module._free(c);
    r.wakeUp();
  }

  function savedFile(r, name, bytes) {
    if (!r.downloads[name]) return;
    delete r.downloads[name];
    zel.saved.push({ name, moment: r.moment });
    download(new Blob([bytes], { type: 'application/octet-stream' }), name);
  }

  function showTextFiles(available) {
    if (textFilesOff.hidden === available) return;
    textFilesOff.hidden = available;
    for (const button of saveButtons) {
      button.disabled = !available;
      if (available) button.removeAttribute('aria-describedby');
      else button.setAttribute('aria-describedby', 'text-files-off');
    }
  }

  for (const button of saveButtons) button.addEventListener('click', () => saveScreen(button.dataset.ending));

  // ---- Clips: "Record" and Shift+F12 (web/clip.js) ----

  // The clip's code is loaded at the first use: clip.js beside the page (the
  // one-file page's too, from its folder: it does not carry it).
  const recordButton = document.getElementById('record');
  let clips = null;

  function record() {
    if (!clips)
      clips = new Promise((done, fail) => {
        const script = document.createElement('script');
        script.src = 'clip.js';
        script.onload = () => (window.zelClip ? done(window.zelClip(clipHost)) : fail(new Error('clip.js did not load')));
        script.onerror = () => fail(new Error('clip.js, the code of Record, is not beside this page'));
        document.head.appendChild(script);
      });
    clips.then(
      (clip) => clip.toggle(),
      (e) => {
        clips = null;
        note('No clips here: ' + e.message + '.');
      },
    );
  }

  // The moment the run comes to when woken now (a program waiting for a key
  // sleeps with its clock behind the wall clock's), the keys typed before
  // taken by then.
  const momentOf = (r) =>
    new Promise((done) => {
      if (r.returned || r !== run) return done(r.moment);
      r.onMoment = () => done(r.moment);
      r.wakeUp();
    });

  const clipHost = {
    program,
    element: document.getElementById('clip'),
    button: recordButton,
    // The run now, the same object for as long as it goes on.
    run() {
      const r = run;
      if (!r || !r.module) return null;
      if (!r.forClip) r.forClip = { typed: () => r.typed.slice(), moment: () => momentOf(r), ended: () => r.ended };
      return r.forClip;
    },
    programScript: async () =>
      document.getElementById('program-script')
        ? new TextDecoder().decode(await window.zelUnpack('program-script'))
        : (await fetch(program + '.js')).text(),
    wasm: async () => (await wasmBinary()) || new Uint8Array(await (await fetch(program + '.wasm')).arrayBuffer()),
    fileName: shotName,
    download,
  };

  document.getElementById('again').addEventListener('click', runAgain);
  pauseButton.addEventListener('click', () => (run && run.held !== null ? goOn() : pause()));
  document.getElementById('step-back').addEventListener('click', () => step((at) => refreshStart(refreshAt(at) - 1)));
  document.getElementById('step-forward').addEventListener('click', () => step((at) => refreshStart(refreshAt(at) + 1)));
  fullscreenButton.addEventListener('click', toggleFullscreen);
  document.getElementById('copy').addEventListener('click', copyText);
  document.getElementById('link').addEventListener('click', copyLink);
  for (const id of ['save-trace', 'longrun-save']) document.getElementById(id).addEventListener('click', saveTrace);
  document.getElementById('open-trace').addEventListener('click', () => traceInput.click());
  traceInput.addEventListener('change', () => {
    if (traceInput.files.length) openTrace(traceInput.files[0]);
    traceInput.value = '';
  });
  document.getElementById('screenshot').addEventListener('click', screenshot);
  recordButton.addEventListener('click', record);
  soundButton.addEventListener('click', () => sound.toggle());
  // Buttons do not keep the focus: it goes back where it was before the
  // button took it (the element it came from, or the picture), so that keys
  // go on to the picture. WebKit gives a clicked button no focus at all.
  let focusBefore = null;
  const isControl = (el) => el && el.closest && el.closest('.controls, #longrun');
  for (const button of document.querySelectorAll('.controls button, #longrun button')) {
    button.addEventListener('focus', (e) => {
      if (!isControl(e.relatedTarget)) focusBefore = e.relatedTarget;
    });
    button.addEventListener('click', () => {
      const active = document.activeElement;
      const to = !isControl(active) && active !== document.body ? active : focusBefore;
      if (to && to.isConnected && to !== document.body && to !== active) to.focus({ preventScroll: true });
      else if (!to || !to.isConnected || to === document.body) focusPicture();
    });
  }

  showSound();
  start();
})();
