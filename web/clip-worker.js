// The clip worker: the page's run replayed by a second instance of the
// program at full speed (platform/host/web/clip_host.h), each refresh's
// picture and the speaker encoded as they come.
//
// In:  one message from web/clip.js: {wasm, program, keys, fromUs, toUs,
//      format, video}; the program's script (zelProgram) stands before this
//      one in the worker's source. toUs null: until the program ends.
// Out: messages {progress} (0 to 1), then {file, type, startUs, durationUs,
//      refreshes, lastUs} (the first frame's emulated time, the clip's
//      length, the refreshes the replay gave and the last one's time in the
//      clip) or {error}.
// Formats: WebM (VP9 and Opus) or MP4 (H.264 and AAC, or Opus where the
// browser encodes no AAC) through the browser's WebCodecs, muxed by
// mediabunny, at 1440x1080 as --record's videos: the window's picture
// (whole-pixel blocks softened only at their edges), 4:2:0 in BT.709.
// A GIF through gifenc at 640x480 by --record's GIF rules: whole pixels,
// no dithering, so every colour is one the screen had; a picture shown for
// less than 2 hundredths gives way to the next, and each delay ends at its
// next picture's time rounded to the hundredth, so the rounding is carried
// and the GIF lasts as long as the clip. (gifenc writes whole frames: the
// pixels a frame leaves as they were are its transparent entry.)
// Time is emulated time: every refresh is a frame at its exact moment, from
// the clip's first frame on.
import {
  BufferTarget,
  EncodedAudioPacketSource,
  EncodedPacket,
  EncodedVideoPacketSource,
  Mp4OutputFormat,
  Output,
  WebMOutputFormat,
} from 'mediabunny';
import { GIFEncoder } from 'gifenc';

const kSampleRate = 48000;
// Frames waiting in the encoder before the replay waits for it.
const kMaxQueue = 6;

self.onmessage = (e) =>
  make(e.data).then(
    (result) => postMessage(result, [result.file.buffer]),
    (error) => postMessage({ error: String((error && error.message) || error) }),
  );

async function make({ wasm, program, keys, fromUs, toUs, untilUs, format, video }) {
  const messages = [];
  let module = null;
  let sink = null;
  let origin = null; // the first frame's emulated time
  let endUs = null;
  let wake = null;
  // untilUs: where the replay ends, for the progress.
  let told = -1;
  let refreshes = 0; // the refreshes the replay gave, and the last one's time
  let lastAt = null;
  const progress = (now) => {
    const part = Math.floor((untilUs > 0 ? Math.min(1, now / untilUs) : 1) * 100) / 100;
    if (part === told) return;
    told = part;
    postMessage({ progress: part });
  };
  const page = {
    // The host sleeps only while the encoder is behind (clip_host.cpp).
    sleep(ms, wakeUp) {
      wake = wakeUp;
      sink.drained().then(() => {
        const w = wake;
        wake = null;
        if (w) w();
      });
    },
    clipFrame(rgba, width, height, at) {
      if (origin === null) origin = at;
      refreshes++;
      lastAt = at;
      progress(at);
      return sink.frame(rgba, width, height, at - origin);
    },
    clipSound: (samples) => sink.sound(samples),
    clipProgress: progress,
    clipEnd(at) {
      endUs = at;
    },
  };

  module = await zelProgram({ page, wasmBinary: wasm, print: () => {}, printErr: (line) => messages.push(line) });
  sink = format === 'gif' ? gifSink() : await videoSink(format, video);
  module._web_clip(fromUs, toUs === null ? -1 : toUs);
  const args = [program, '--keys=' + keys];
  const argv = module._malloc(4 * args.length);
  args.forEach((arg, i) => {
    const size = module.lengthBytesUTF8(arg) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(arg, at, size);
    module.HEAP32[(argv >> 2) + i] = at;
  });
  const code = await module.ccall('main', 'number', ['number', 'number'], [args.length, argv], { async: true });
  // Status 3: the clip's end stopped the replay.
  if (endUs === null || origin === null)
    throw new Error(messages.join(' ') || `the replay ended with status ${code} and made no clip`);
  // Every frame lies within the clip: a file that would hold more than the
  // clip's time is not made.
  if (lastAt > endUs) throw new Error(`the replay gave a frame at ${(lastAt - origin) / 1e6} s, past the clip's end at ${(endUs - origin) / 1e6} s`);
  const file = await sink.finish(endUs - origin);
  return { file, type: sink.type, startUs: origin, durationUs: endUs - origin, refreshes, lastUs: lastAt - origin };
}

// ---- WebM and MP4 ----

// The window's picture as the video encoders take it, made as --record's
// videos make it (platform/host/outputs/record/yuv_converter.h): each of the
// screen's few colours converted once to BT.709 in limited range, packed as
// 0x00YYUUVV; the picture so packed through the window's sharp scaler
// (platform/host/picture/sharp_scaler.h: enlarged by whole factors with
// nearest pixels, then sampled linearly at each output pixel's centre, in
// the same integers); Y as it is, U and V the means of 2x2 blocks.
function windowPicture(width, height) {
  const colours = new Map();
  const yuvOf = (rgba) => {
    let yuv = colours.get(rgba);
    if (yuv !== undefined) return yuv;
    const r = (rgba & 0xff) / 255, g = ((rgba >>> 8) & 0xff) / 255, b = ((rgba >>> 16) & 0xff) / 255;
    const luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const byte = (v) => Math.min(255, Math.max(0, Math.round(v)));
    yuv = (byte(16 + 219 * luma) << 16) | (byte(128 + (224 * (b - luma)) / 1.8556) << 8) | byte(128 + (224 * (r - luma)) / 1.5748);
    if (colours.size >= 65536) colours.clear();
    colours.set(rgba, yuv);
    return yuv;
  };
  // Output = p * (256 - w) + q * w per byte, w in 0..255.
  const mix = (p, q, w) => {
    const v = 256 - w;
    return ((((p & 0xff00ff) * v + (q & 0xff00ff) * w) >>> 8) & 0xff00ff) | ((((p & 0xff00) * v + (q & 0xff00) * w) >>> 8) & 0xff00);
  };
  // Linear sampling of the line enlarged `factor` times at each output
  // pixel's centre: source pixels a and b, b's weight w.
  const taps = (src, factor, dst) =>
    Array.from({ length: dst }, (_, i) => {
      const big = src * factor;
      const u = Math.min(Math.max(((i + 0.5) * big) / dst - 0.5, 0), big - 1);
      const k = Math.floor(u);
      const k1 = Math.min(k + 1, big - 1);
      let a = Math.floor(k / factor), b = Math.floor(k1 / factor);
      // Math.round of a non-negative x.5 goes up, as std::lround does.
      let w = a === b ? 0 : Math.round((u - k) * 256);
      if (w === 0) b = a;
      if (w === 256) (a = b), (w = 0);
      return { a, b, w };
    });
  const frame = new Uint8Array((width * height * 3) / 2);
  const scaled = new Uint32Array(width * height);
  let srcW = 0, srcH = 0, cols = null, rows = null, source = null, wide = null;
  return (rgba, w, h) => {
    if (w !== srcW || h !== srcH) {
      srcW = w;
      srcH = h;
      cols = taps(w, Math.ceil(width / w), width);
      rows = taps(h, Math.ceil(height / h), height);
      source = new Uint32Array(w * h);
      wide = new Uint32Array(h * width);
    }
    const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, w * h);
    for (let i = 0; i < pixels.length; i++) source[i] = yuvOf(pixels[i]);
    for (let y = 0; y < h; y++) {
      const row = y * w, out = y * width;
      for (let x = 0; x < width; x++) {
        const t = cols[x];
        wide[out + x] = t.w ? mix(source[row + t.a], source[row + t.b], t.w) : source[row + t.a];
      }
    }
    for (let y = 0; y < height; y++) {
      const t = rows[y], out = y * width, a = t.a * width, b = t.b * width;
      if (!t.w) scaled.set(wide.subarray(a, a + width), out);
      else for (let x = 0; x < width; x++) scaled[out + x] = mix(wide[a + x], wide[b + x], t.w);
    }
    const uAt = width * height, vAt = uAt + (width * height) / 4;
    for (let i = 0; i < width * height; i++) frame[i] = scaled[i] >>> 16;
    for (let y = 0; y < height / 2; y++)
      for (let x = 0; x < width / 2; x++) {
        const i = 2 * y * width + 2 * x;
        const p = scaled[i], q = scaled[i + 1], r = scaled[i + width], s = scaled[i + width + 1];
        const at = y * (width / 2) + x;
        frame[uAt + at] = (((p >>> 8) & 0xff) + ((q >>> 8) & 0xff) + ((r >>> 8) & 0xff) + ((s >>> 8) & 0xff) + 2) >>> 2;
        frame[vAt + at] = ((p & 0xff) + (q & 0xff) + (r & 0xff) + (s & 0xff) + 2) >>> 2;
      }
    return new VideoFrame(frame, {
      format: 'I420',
      codedWidth: width,
      codedHeight: height,
      timestamp: 0,
      colorSpace: { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false },
    });
  };
}

async function videoSink(format, video) {
  const { width, height, codec, audioCodec, quantizer } = video;
  const output = new Output({
    format: format === 'mp4' ? new Mp4OutputFormat({ fastStart: 'in-memory' }) : new WebMOutputFormat(),
    target: new BufferTarget(),
  });
  const videoSource = new EncodedVideoPacketSource(codec.startsWith('avc') ? 'avc' : 'vp9');
  const audioSource = new EncodedAudioPacketSource(audioCodec.startsWith('mp4a') ? 'aac' : 'opus');
  output.addVideoTrack(videoSource);
  output.addAudioTrack(audioSource);
  await output.start();

  let failure = null;
  let muxing = Promise.resolve();
  let muxQueue = 0;
  // `times`: the packet's {timestamp, duration} in µs, where not the chunk's.
  const mux = (source, chunk, meta, times) => {
    let packet = EncodedPacket.fromEncodedChunk(chunk);
    if (times) packet = packet.clone({ timestamp: times.timestamp / 1e6, duration: times.duration / 1e6 });
    muxQueue++;
    muxing = muxing
      .then(() => source.add(packet, meta))
      .catch((e) => (failure = failure || e))
      .finally(() => muxQueue--);
  };
  const fail = (e) => (failure = failure || e);
  // The frames given to the video encoder and not yet back, in order. A
  // packet is muxed with its frame's moment and length as the clip gave
  // them; one at a moment the clip has no frame at is the encoder's fault,
  // and the clip fails with it rather than coming out with that time.
  const given = [];
  const videoOut = (chunk, meta) => {
    while (given.length && given[0].timestamp < chunk.timestamp) given.shift(); // frames it left out
    if (!given.length || given[0].timestamp !== chunk.timestamp)
      return fail(new Error(`the browser's video encoder gave a frame at ${chunk.timestamp / 1e6} s, where the clip has none`));
    mux(videoSource, chunk, meta, given.shift());
  };
  const videoEncoder = new VideoEncoder({ output: videoOut, error: fail });
  const config = { codec, width, height, framerate: 70.086, latencyMode: 'quality' };
  if (quantizer) config.bitrateMode = 'quantizer';
  else config.bitrate = 8e6;
  if (codec.startsWith('avc')) config.avc = { format: 'avc' };
  videoEncoder.configure(config);
  const audioEncoder = new AudioEncoder({
    output: (chunk, meta) => chunk.timestamp + (chunk.duration || 0) <= soundEndUs && mux(audioSource, chunk, meta),
    error: fail,
  });
  audioEncoder.configure({ codec: audioCodec, sampleRate: kSampleRate, numberOfChannels: 1, bitrate: 96000 });
  // The encoders code whole frames of sound (Opus 20 ms, AAC 1024 samples)
  // and pad the last, after their start-up delay: a packet that would end
  // after the picture is left out, so that the file is as long as the clip
  // (its last few milliseconds of sound go).
  let soundEndUs = Infinity;

  const draw = windowPicture(width, height);
  let picture = null; // the VideoFrame of the picture shown now
  let pending = null; // {at}: shown from then until the next frame's time
  let frames = 0;
  let samples = 0;
  // Key frames every few seconds, so that a player can seek.
  const kKeyEvery = 250;

  const encodePending = (untilUs) => {
    const times = { timestamp: pending.at, duration: Math.max(1, untilUs - pending.at) };
    given.push(times);
    const frame = new VideoFrame(picture, times);
    const options = { keyFrame: frames % kKeyEvery === 0 };
    if (quantizer) options[codec.startsWith('avc') ? 'avc' : 'vp9'] = { quantizer };
    videoEncoder.encode(frame, options);
    frame.close();
    frames++;
  };

  return {
    type: format === 'mp4' ? 'video/mp4' : 'video/webm',
    frame(rgba, w, h, at) {
      if (failure) throw failure;
      if (pending) encodePending(at);
      if (rgba) {
        if (picture) picture.close();
        picture = draw(rgba, w, h);
      }
      pending = { at };
      return videoEncoder.encodeQueueSize > kMaxQueue || muxQueue > 4 * kMaxQueue;
    },
    sound(chunk) {
      const data = new AudioData({
        format: 'f32',
        sampleRate: kSampleRate,
        numberOfFrames: chunk.length,
        numberOfChannels: 1,
        timestamp: Math.round((samples * 1e6) / kSampleRate),
        data: chunk,
      });
      samples += chunk.length;
      audioEncoder.encode(data);
      data.close();
    },
    async drained() {
      while (videoEncoder.encodeQueueSize > kMaxQueue / 2 && !failure)
        await new Promise((done) => videoEncoder.addEventListener('dequeue', done, { once: true }));
      await muxing;
    },
    async finish(durationUs) {
      if (pending) encodePending(durationUs);
      if (picture) picture.close();
      soundEndUs = durationUs;
      await Promise.all([videoEncoder.flush(), audioEncoder.flush()]);
      await muxing;
      if (failure) throw failure;
      await output.finalize();
      return new Uint8Array(output.target.buffer);
    },
  };
}

// ---- GIF ----

function gifSink() {
  const width = 640, height = 480;
  const kMinDelayCs = 2, kMaxDelayCs = 0xffff;
  const gif = GIFEncoder();
  const shown = new Uint32Array(width * height); // what the GIF shows after the frames written
  let pending = null; // the scaled picture not yet written
  let pendingStartCs = 0;
  let first = true;
  let global = null; // Map colour -> index of the first frame's table
  let globalHasTransparent = false;
  const index = new Uint8Array(width * height);

  const cs = (us) => Math.floor((us + 5000) / 10000);

  // Output pixel i takes source pixel floor(i * src / dst): in text mode at
  // 640 across, the ninth dot of every cell goes.
  const scale = (rgba, w, h) => {
    const src = new Uint32Array(rgba.buffer, rgba.byteOffset, w * h);
    const out = new Uint32Array(width * height);
    const cols = Array.from({ length: width }, (_, x) => Math.floor((x * w) / width));
    for (let y = 0; y < height; y++) {
      const row = Math.floor((y * h) / height) * w;
      for (let x = 0; x < width; x++) out[y * width + x] = src[row + cols[x]];
    }
    return out;
  };

  const palette = (colours, transparent) => {
    const p = [...colours.keys()].map((c) => [c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff]);
    if (transparent) p.push([0, 0, 0]);
    return p;
  };

  const writeFrame = (delayCs) => {
    let stored = new Map();
    const add = (c) => {
      if (!stored.has(c)) stored.set(c, stored.size);
    };
    let transparent = false;
    // The box of pixels that change (all of it for the first frame).
    let x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (first) {
      for (const c of pending) add(c);
    } else {
      x0 = width, y0 = height, x1 = 0, y1 = 0;
      for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
          const i = y * width + x;
          if (pending[i] === shown[i]) continue;
          add(pending[i]);
          x0 = Math.min(x0, x), x1 = Math.max(x1, x + 1), y0 = Math.min(y0, y), y1 = Math.max(y1, y + 1);
        }
      transparent = stored.size < 256;
      // No room to leave pixels as they are: every pixel is stored (a screen
      // holds at most 256 colours, so they fit).
      if (!transparent) for (const c of pending) add(c);
    }
    let useGlobal = !first && (!transparent || globalHasTransparent);
    for (const c of stored.keys()) if (useGlobal && !global.has(c)) useGlobal = false;
    const table = first || !useGlobal ? stored : global;
    if (first) {
      global = stored;
      globalHasTransparent = stored.size < 256;
    }
    const transparentIndex = transparent ? table.size : -1;
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) {
        const i = y * width + x;
        const c = pending[i];
        const inBox = x >= x0 && x < x1 && y >= y0 && y < y1;
        // Outside the box every pixel stays; inside, one that stays goes in
        // as its own colour where the table has it (runs of colour cost LZW
        // less than breaks into the transparent entry).
        const own = table.get(c);
        index[i] = transparent && (!inBox || (own === undefined && c === shown[i])) ? transparentIndex : own;
      }
    const options = { delay: delayCs * 10, transparent, transparentIndex: Math.max(0, transparentIndex), dispose: 1 };
    if (first) options.palette = palette(global, globalHasTransparent);
    else if (!useGlobal) options.palette = palette(stored, transparent);
    gif.writeFrame(index, width, height, options);
    shown.set(pending);
    first = false;
  };

  // A delay beyond the 16 bits of the field goes on in frames that change nothing.
  const writePending = (delayCs) => {
    for (;;) {
      const part = Math.min(delayCs, kMaxDelayCs);
      writeFrame(part);
      delayCs -= part;
      if (delayCs <= 0) return;
    }
  };

  return {
    type: 'image/gif',
    frame(rgba, w, h, at) {
      if (!rgba) return false; // the same picture
      const now = cs(at);
      if (pending && now - pendingStartCs >= kMinDelayCs) {
        writePending(now - pendingStartCs);
        pendingStartCs = now;
      } else if (!pending) {
        pendingStartCs = now;
      }
      // Otherwise the pending picture would show too briefly: this one
      // takes its place and its start.
      pending = scale(rgba, w, h);
      return false;
    },
    sound() {},
    drained: () => Promise.resolve(),
    async finish(durationUs) {
      if (!pending) pending = new Uint32Array(width * height).fill(0xff000000);
      // The last picture shows until the end, and at least 2 hundredths.
      writePending(Math.max(kMinDelayCs, cs(durationUs) - pendingStartCs));
      gif.finish();
      return gif.bytes();
    },
  };
}
