// The page's clips read back with Debian's ffmpeg, and the pictures they
// are held against: the headless host's shots scaled as the clip scales them.
import { spawnSync } from 'node:child_process';

function run(command, args) {
  const done = spawnSync(command, args, { maxBuffer: 1 << 30 });
  if (done.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${done.stderr}`);
  return done.stdout;
}

// The video frames' start times in seconds, in presentation order, and the
// end of the last one (its start plus its duration): the stream's length.
// (From the packets: one a frame in these files.)
export function videoTimes(file) {
  const out = run('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'packet=pts_time,duration_time', '-of', 'csv=p=0', file]);
  const frames = out
    .toString()
    .trim()
    .split('\n')
    .map((line) => line.split(',').map(Number));
  const starts = frames.map(([pts]) => pts).sort((a, b) => a - b);
  const last = frames.reduce((a, b) => (b[0] > a[0] ? b : a));
  return { starts, end: last[0] + (Number.isFinite(last[1]) ? last[1] : 0) };
}

// The container's length in seconds (every stream's, the sound's too).
export function fileDuration(file) {
  return Number(run('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file]).toString().trim());
}

// Frame n (in presentation order) as {width, height, rgb}.
export function decodeFrame(file, n, width, height) {
  const rgb = run('ffmpeg', ['-v', 'error', '-i', file, '-vf', `select=eq(n\\,${n})`, '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
  if (rgb.length !== width * height * 3) throw new Error(`frame ${n} of ${file}: ${rgb.length} bytes, not ${width}x${height}`);
  return { width, height, rgb };
}

// The index of the frame that shows at `t` seconds: the last to start at or
// before it (a millisecond's leeway for the WebM's rounding).
export function frameAt(starts, t) {
  let n = 0;
  while (n + 1 < starts.length && starts[n + 1] <= t + 0.001) n++;
  return n;
}

// The window's picture at w x h (4:3): the picture enlarged by whole factors
// with nearest pixels (platform/host/picture/picture_geometry.h), then
// sampled linearly at each output pixel's centre.
export function windowPicture(picture, w, h) {
  const across = Math.max(1, Math.ceil(w / picture.width));
  const down = Math.max(1, Math.ceil(h / picture.height));
  const pw = picture.width * across, ph = picture.height * down;
  const taps = (out, size) =>
    Array.from({ length: out }, (_, i) => {
      const u = Math.min(Math.max(((i + 0.5) * size) / out - 0.5, 0), size - 1);
      const a = Math.floor(u);
      return [a, Math.min(a + 1, size - 1), u - a];
    });
  const cols = taps(w, pw), rows = taps(h, ph);
  const rgb = Buffer.alloc(w * h * 3);
  const at = (x, y, c) => picture.rgb[(Math.floor(y / down) * picture.width + Math.floor(x / across)) * 3 + c];
  for (let y = 0; y < h; y++) {
    const [y0, y1, fy] = rows[y];
    for (let x = 0; x < w; x++) {
      const [x0, x1, fx] = cols[x];
      for (let c = 0; c < 3; c++) {
        const top = at(x0, y0, c) * (1 - fx) + at(x1, y0, c) * fx;
        const bottom = at(x0, y1, c) * (1 - fx) + at(x1, y1, c) * fx;
        rgb[(y * w + x) * 3 + c] = Math.round(top * (1 - fy) + bottom * fy);
      }
    }
  }
  return { width: w, height: h, rgb };
}

// The GIF's picture at w x h: output pixel i takes source pixel
// floor(i * src / dst), as --record's GIF scales it.
export function nearestPicture(picture, w, h) {
  const rgb = Buffer.alloc(w * h * 3);
  for (let y = 0; y < h; y++) {
    const sy = Math.floor((y * picture.height) / h);
    for (let x = 0; x < w; x++) {
      const sx = Math.floor((x * picture.width) / w);
      picture.rgb.copy(rgb, (y * w + x) * 3, (sy * picture.width + sx) * 3, (sy * picture.width + sx) * 3 + 3);
    }
  }
  return { width: w, height: h, rgb };
}

export function psnr(a, b) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('pictures of different sizes');
  let sum = 0;
  for (let i = 0; i < a.rgb.length; i++) sum += (a.rgb[i] - b.rgb[i]) ** 2;
  const mse = sum / a.rgb.length;
  return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
}

// The sound as 48 kHz mono floats.
export function decodeSound(file) {
  const raw = run('ffmpeg', ['-v', 'error', '-i', file, '-vn', '-ac', '1', '-ar', '48000', '-f', 'f32le', '-']);
  return new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4);
}

// The times in seconds of the 1 ms windows whose level is above `floor`.
export function loudTimes(samples, floor = 0.01) {
  const times = [];
  for (let at = 0; at + 48 <= samples.length; at += 48) {
    let sum = 0;
    for (let i = at; i < at + 48; i++) sum += samples[i] * samples[i];
    if (Math.sqrt(sum / 48) > floor) times.push(at / 48000);
  }
  return times;
}
