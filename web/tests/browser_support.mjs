// Shared pieces of the browser tests: the served build, Debian's chromium
// through playwright-core, the page's markers, touches and screenshot pixels.
import {inflateSync} from 'node:zlib';
import {chromium} from 'playwright-core';
import {serve} from '../serve.mjs';

export const BUILD = process.env.STILLSTEP_WEB_BUILD || new URL('../../build-web', import.meta.url).pathname;
const CHROMIUM = process.env.STILLSTEP_CHROMIUM || '/usr/bin/chromium';
// Conditions are the game's own markers; this only bounds a hung page.
export const PATIENCE = 600000;

// The served build and a browser. Sound may start without a gesture unless
// `autoplayPolicy` says otherwise ('user-gesture-required', as on phones).
export async function start({autoplayPolicy = 'no-user-gesture-required'} = {}) {
  const server = await serve(BUILD, 0, '127.0.0.1');
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           `--autoplay-policy=${autoplayPolicy}`],
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    browser,
    async stop() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

// A phone-sized page in a fresh profile, with its console and errors kept.
export async function openPage(env, {query = '', width = 540, height = 960, before} = {}) {
  const context = await env.browser.newContext({viewport: {width, height}, hasTouch: true, isMobile: false});
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  if (before) await before(page, context);
  await page.goto(env.url + query);
  return {context, page, problems};
}

export function waitFor(page, fn, arg) {
  return page.waitForFunction(fn, arg, {timeout: PATIENCE, polling: 50});
}

// Waits until `expression` (page JavaScript) is true and returns its value
// (JSON), asking through the DevTools protocol: page.evaluate and waitFor
// count as a user gesture, which would let the page start its sound.
export async function waitQuietly(page, context, expression) {
  const cdp = await context.newCDPSession(page);
  const until = Date.now() + PATIENCE;
  try {
    for (;;) {
      const {result, exceptionDetails} = await cdp.send('Runtime.evaluate', {expression, returnByValue: true});
      if (!exceptionDetails && result.value) return result.value;
      if (Date.now() > until) throw new Error(`waited too long for ${expression}`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  } finally {
    await cdp.detach();
  }
}

// Waits until the game has run `frames` more frames than it had.
export async function waitFrames(page, frames) {
  const now = await page.evaluate(() => window.stillstep.frame);
  await waitFor(page, (until) => window.stillstep.frame >= until || window.stillstep.failed, now + frames);
}

export async function status(page) {
  return page.evaluate(() => window.stillstep.status());
}

export async function waitForState(page, state) {
  await waitFor(page, (name) => {
    const s = window.stillstep.status();
    return (s && s.live && s.live.state === name) || window.stillstep.failed;
  }, state);
  return status(page);
}

// Taps a button the game shows (by its object's name) with one finger, once
// it has stayed in place for 3 frames (a panel may still be sliding in).
export async function tapButton(page, context, name) {
  const where = async () => {
    await waitFor(page, (n) => {
      const s = window.stillstep.status();
      return s && s.live && s.live.buttons && s.live.buttons[n];
    }, name);
    return JSON.stringify((await status(page)).live.buttons[name]);
  };
  let at = await where();
  for (;;) {
    await waitFrames(page, 3);
    const now = await where();
    if (now === at) break;
    at = now;
  }
  const [fx, fy] = JSON.parse(at);
  const finger = await touch(page, context, await canvasPoint(page, fx, fy));
  await waitFrames(page, 2);
  await finger.release();
}

// What the page sends to its speakers: every node connected to an audio
// context's output also feeds a worklet on the audio thread that keeps the
// largest sample it sees (so no sound is missed while the page is busy);
// window.audioTap.peak() is the largest since the last reset() (figures
// still under way from before a reset are dropped). Install before the page
// loads (an init script).
export function tapAudioOutput(page) {
  return page.addInitScript(() => {
    const tap = window.audioTap = {peakSeen: 0, generation: 0, ports: []};
    const worklet = `registerProcessor('peak-tap', class extends AudioWorkletProcessor {
      constructor() {
        super();
        this.peak = 0; this.blocks = 0; this.generation = 0;
        this.port.onmessage = (e) => { this.generation = e.data; this.peak = 0; };
      }
      process(inputs) {
        for (const channel of inputs[0] || []) for (const v of channel) this.peak = Math.max(this.peak, Math.abs(v));
        if (++this.blocks % 8 === 0) { this.port.postMessage([this.generation, this.peak]); this.peak = 0; }
        return true;
      }
    });`;
    const url = URL.createObjectURL(new Blob([worklet], {type: 'application/javascript'}));
    const connect = AudioNode.prototype.connect;
    const Tap = window.AudioWorkletNode;  // kept: a test may take it from the page
    AudioNode.prototype.connect = function(target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const source = this, context = this.context;
        context.audioWorklet.addModule(url).then(() => {
          const node = new Tap(context, 'peak-tap');
          node.port.onmessage = (e) => {
            if (e.data[0] === tap.generation) tap.peakSeen = Math.max(tap.peakSeen, e.data[1]);
          };
          tap.ports.push(node.port);
          connect.call(source, node);
          connect.call(node, context.destination);  // it outputs silence; connected so it is run
        });
      }
      return connect.call(this, target, ...rest);
    };
    tap.peak = () => tap.peakSeen;
    tap.reset = () => {
      tap.generation++;
      tap.peakSeen = 0;
      for (const port of tap.ports) port.postMessage(tap.generation);
    };
  });
}

// A point of the canvas, given in fractions of its size, in page pixels.
// What a browser tells a page when its tab is hidden or shown again.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

export async function canvasPoint(page, fx, fy) {
  const box = await page.locator('#canvas').boundingBox();
  return {x: box.x + fx * box.width, y: box.y + fy * box.height};
}

// One finger on the screen, held across frames (playwright's tap alone can
// fall within one frame).
export async function touch(page, context, point) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: point.x, y: point.y}]});
  return {
    async move(to) {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: to.x, y: to.y}]});
    },
    async release() {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      await cdp.detach();
    },
  };
}

// The page as RGB pixels: {width, height, at(x, y) -> [r, g, b]}.
export async function screenshotPixels(page) {
  return decodePng(await page.screenshot({type: 'png'}));
}

// Decodes the 8-bit RGB or RGBA, non-interlaced PNGs that chromium writes.
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return {
    width,
    height,
    at(x, y) {
      const i = Math.round(y) * stride + Math.round(x) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}
