// Shared pieces of the browser tests: the served build, Debian's chromium
// through playwright-core, the page's markers, touches and screenshot pixels.
import {inflateSync} from 'node:zlib';
import {chromium} from 'playwright-core';
import {serve} from '../serve.mjs';

export const BUILD = process.env.STILLSTEP_WEB_BUILD || new URL('../../build-web', import.meta.url).pathname;
const CHROMIUM = process.env.STILLSTEP_CHROMIUM || '/usr/bin/chromium';
// Conditions are the game's own markers; this only bounds a hung page.
export const PATIENCE = 600000;

export async function start() {
  const server = await serve(BUILD, 0, '127.0.0.1');
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--autoplay-policy=no-user-gesture-required'],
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

// A point of the canvas, given in fractions of its size, in page pixels.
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
