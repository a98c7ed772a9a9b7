// "Record" in the page: a clip of the run between two of its moments, made by
// replaying the run's keys in a worker (web/clip-worker.js) and downloaded.
//
// In:  the page's run as web/page.js hands it over (zelClip(host) below): the
//      keys the emulated keyboard took, each at its moment, the moment the
//      run stands at, the program's script and module.
// Out: the clip as a download named as the screenshots are (infoview-0001.webm),
//      made in the first format this browser encodes (WebM, MP4, GIF), the
//      others offered beside it for the same clip; progress on the page.
//      window.zel.clip tells tests what was made.
// The replay runs a second instance of the program with those keys at their
// moments (--keys=@MS WORD ...), so that every frame is the one the page
// showed, at its refresh, and faster than real time where the encoder keeps
// up. The code is loaded when "Record" is first used; the worker's code is in
// it as text and starts from a Blob, so that it runs from file:// too.
(function () {
  'use strict';

  const kVideo = { width: 1440, height: 1080 };
  const kFormats = [
    { id: 'webm', label: 'WebM', ending: '.webm' },
    { id: 'mp4', label: 'MP4', ending: '.mp4' },
    { id: 'gif', label: 'GIF', ending: '.gif' },
  ];

  // Microseconds as seconds for people: "12.3 s".
  const seconds = (us) => (us / 1e6).toFixed(1) + ' s';

  // What this browser can make: for each format its encoder settings, or
  // why it cannot.
  async function formatsHere() {
    const found = {};
    if (typeof Worker !== 'function') {
      for (const f of kFormats) found[f.id] = { why: 'this browser runs no workers' };
      return found;
    }
    found.gif = {};
    const ua = navigator.userAgent;
    let why = null;
    if (typeof VideoEncoder !== 'function' || typeof AudioEncoder !== 'function' || typeof VideoFrame !== 'function')
      why = 'this browser has no video encoders for pages (WebCodecs)';
    // WebKitGTK and WPE end the page's process when asked about a video
    // encoder, so they are not asked.
    else if (/AppleWebKit/.test(ua) && !/Chrome|Chromium|Firefox|Macintosh|iPhone|iPad/.test(ua))
      why = "this browser's video encoders end the page when asked for (WebKitGTK)";
    const video = async (codec) => {
      const config = { codec, width: kVideo.width, height: kVideo.height, framerate: 70.086 };
      try {
        if (!(await VideoEncoder.isConfigSupported({ ...config, bitrate: 8e6 })).supported) return null;
        const q = await VideoEncoder.isConfigSupported({ ...config, bitrateMode: 'quantizer' }).catch(() => null);
        return { codec, quantizer: q && q.supported && q.config.bitrateMode === 'quantizer' };
      } catch (e) {
        return null;
      }
    };
    const audio = async (codec) => {
      try {
        return (await AudioEncoder.isConfigSupported({ codec, sampleRate: 48000, numberOfChannels: 1, bitrate: 96000 })).supported;
      } catch (e) {
        return false;
      }
    };
    if (why) {
      found.webm = found.mp4 = { why };
      return found;
    }
    const [vp9, avc, opus, aac] = await Promise.all([video('vp09.00.50.08'), video('avc1.64002a'), audio('opus'), audio('mp4a.40.2')]);
    // VP9 at quantizer 24 and H.264 at 20: text and pixel art well above 40 dB.
    if (!vp9) found.webm = { why: 'this browser encodes no VP9' };
    else if (!opus) found.webm = { why: 'this browser encodes no Opus' };
    else found.webm = { video: { ...kVideo, codec: vp9.codec, quantizer: vp9.quantizer && 24, audioCodec: 'opus' } };
    if (!avc) found.mp4 = { why: 'this browser encodes no H.264' };
    else if (!aac && !opus) found.mp4 = { why: 'this browser encodes neither AAC nor Opus' };
    else
      found.mp4 = {
        video: { ...kVideo, codec: avc.codec, quantizer: avc.quantizer && 20, audioCodec: aac ? 'mp4a.40.2' : 'opus' },
        // Opus in MP4 plays in browsers and most players, not in every one.
        note: aac ? '' : 'sound as Opus: this browser encodes no AAC',
      };
    return found;
  }

  window.zelClip = (host) => {
    const zel = window.zel;
    const box = host.element;
    const button = host.button;
    box.textContent = '';
    const line = box.appendChild(document.createElement('p'));
    const bar = line.appendChild(document.createElement('progress'));
    bar.max = 1;
    bar.hidden = true;
    bar.setAttribute('aria-label', 'Making the clip');
    const text = line.appendChild(document.createElement('span'));
    text.setAttribute('role', 'status');
    const choices = box.appendChild(document.createElement('p'));
    choices.hidden = true;
    const formatButtons = {};
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.textContent = 'Cancel';
    box.hidden = false;

    const available = formatsHere();
    let recording = null; // {run, from}
    let clip = null; // the last clip recorded: {from, to, keys, until}
    let worker = null;

    function show(what) {
      text.textContent = what;
    }

    function showRecording() {
      button.textContent = recording ? 'Stop recording' : 'Record';
      button.setAttribute('aria-pressed', String(Boolean(recording)));
    }

    available.then((found) => {
      choices.append('Save the clip as: ');
      for (const f of kFormats) {
        const b = choices.appendChild(document.createElement('button'));
        b.type = 'button';
        b.textContent = f.label;
        b.dataset.format = f.id;
        b.disabled = Boolean(found[f.id].why);
        b.addEventListener('click', () => make(f));
        formatButtons[f.id] = b;
        choices.append(' ');
      }
      choices.appendChild(cancel);
      cancel.hidden = true;
      // What this browser cannot make, and why.
      const off = choices.appendChild(document.createElement('span'));
      off.className = 'clip-off';
      off.textContent = kFormats
        .filter((f) => found[f.id].why || found[f.id].note)
        .map((f) => (found[f.id].why ? ` No ${f.label} here: ${found[f.id].why}.` : ` ${f.label}: ${found[f.id].note}.`))
        .join('');
      zel.clipFormats = Object.fromEntries(kFormats.map((f) => [f.id, found[f.id].why || null]));
    });

    cancel.addEventListener('click', () => {
      if (!worker) return;
      worker.terminate();
      finished('The clip was not made: cancelled.');
    });

    async function start() {
      const run = host.run();
      if (!run || run.ended()) {
        show(run ? 'Nothing to record: the program has ended. Run it again to record.' : 'Nothing to record yet: the program is starting.');
        return;
      }
      recording = { run, from: null };
      showRecording();
      recording.from = await run.moment();
      show(`Recording from ${seconds(recording.from)} on. Record again (or Shift+F12) stops it.`);
      // A program that ends stops the recording with it.
      const watch = setInterval(() => {
        if (!recording || recording.run !== run) clearInterval(watch);
        else if (run.ended() || host.run() !== run) stop();
      }, 250);
    }

    async function stop() {
      const r = recording;
      recording = null;
      showRecording();
      if (r.from === null) r.from = await r.run.moment();
      // To the moment the run stands at now, or where it stopped (replaced
      // by "Run again"); a program that ended there ends the replay by
      // itself, its last screen held, so its end is passed by a microsecond.
      const now = await r.run.moment();
      clip = { from: r.from, to: r.run.ended() ? now + 1 : now, until: now, keys: r.run.typed() };
      zel.clip = { from: clip.from, to: clip.to, until: clip.until, keys: clip.keys, files: {}, made: [] };
      const found = await available;
      const first = kFormats.find((f) => !found[f.id].why);
      if (!first) {
        show('No clip: ' + found.webm.why + '.');
        return;
      }
      choices.hidden = false;
      make(first);
    }

    // The clip in format `f`, made in a worker and downloaded.
    async function make(f) {
      if (!clip || worker) return;
      const found = (await available)[f.id];
      const name = host.fileName(f.ending);
      const made = clip;
      for (const b of Object.values(formatButtons)) b.disabled = true;
      cancel.hidden = false;
      bar.hidden = false;
      bar.value = 0;
      show(`Making ${name}: replaying the run...`);
      let done;
      const file = new Promise((resolve, reject) => (done = { resolve, reject }));
      zel.clip.files[name] = file;
      file.catch(() => {}); // a cancelled clip is no error of the page
      try {
        const [script, wasm] = await Promise.all([host.programScript(), host.wasm()]);
        const source = script + '\n' + kWorkerSource;
        const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        worker = new Worker(url);
        URL.revokeObjectURL(url);
        const started = performance.now();
        worker.onmessage = ({ data }) => {
          if ('progress' in data) {
            bar.value = data.progress;
            return;
          }
          if (data.error) {
            done.reject(new Error(data.error));
            finished(`The clip was not made: ${data.error}`);
            return;
          }
          const ms = performance.now() - started;
          done.resolve(data.file);
          zel.clip.made.push({
            name,
            format: f.id,
            startUs: data.startUs,
            durationUs: data.durationUs,
            refreshes: data.refreshes,
            lastUs: data.lastUs,
            bytes: data.file.length,
            wallMs: ms,
          });
          host.download(new Blob([data.file], { type: data.type }), name);
          finished(
            `${name}: ${seconds(data.durationUs)} of the run, ${Math.round(data.file.length / 1024)} KB, made in ` +
              `${seconds(ms * 1000)}. Save it again as another format, or record another clip.`,
          );
        };
        worker.onerror = (e) => {
          e.preventDefault();
          done.reject(new Error(e.message));
          finished(`The clip was not made: ${e.message}`);
        };
        const keys = made.keys.join(' ');
        worker.postMessage(
          { wasm, program: host.program, keys, fromUs: made.from, toUs: made.to, untilUs: made.until, format: f.id, video: found.video },
          [wasm.buffer],
        );
      } catch (e) {
        done.reject(e);
        finished(`The clip was not made: ${e.message}`);
      }
    }

    function finished(what) {
      if (worker) worker.terminate();
      worker = null;
      bar.hidden = true;
      cancel.hidden = true;
      show(what);
      available.then((found) => {
        for (const f of kFormats) if (formatButtons[f.id]) formatButtons[f.id].disabled = Boolean(found[f.id].why);
      });
    }

    return {
      toggle() {
        if (recording) stop();
        else start();
      },
    };
  };

  // The worker's code (web/clip-worker.js with mediabunny and gifenc), put
  // here by web/assemble.mjs.
  const kWorkerSource = '@WORKER_SOURCE@';
})();
