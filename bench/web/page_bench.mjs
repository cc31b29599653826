// Figures of the browser build in headless chromium (software WebGL2):
// time from navigation to the first title frame, download sizes (gzip) of
// everything the page loads, and frames per second during stage 30 at
// 540 x 960. A benchmark: it measures wall time and asserts nothing.
//   node bench/web/page_bench.mjs [BUILD_DIR] [SECONDS]
import {readFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {openPage, start, status, waitFor, waitForState} from '../../web/tests/browser_support.mjs';

const build = process.argv[2] || 'build-web';
const seconds = Number(process.argv[3] || 20);
process.env.STILLSTEP_WEB_BUILD = build;

const env = await start();
const loaded = [];
const {context, page} = await openPage(env, {
  query: '?arg=--stage&arg=30&arg=--autoplay=hold',
  before: (p) => p.on('response', (r) => loaded.push(new URL(r.url()).pathname)),
});
await waitFor(page, () => window.stillstep.loaded || window.stillstep.failed);
const firstFrameMs = await page.evaluate(() => window.stillstep.firstFrameMs);

let total = 0;
const sizes = [...new Set(loaded)].map((path) => {
  const file = join(build, path === '/' ? 'index.html' : path.slice(1));
  const bytes = readFileSync(file);
  const gz = gzipSync(bytes, {level: 9}).length;
  total += gz;
  return `${path === '/' ? '/index.html' : path}: ${bytes.length} bytes, ${gz} gzip`;
});

const main = await waitForState(page, 'IS_GAME_MAIN');
const f0 = await page.evaluate(() => window.stillstep.frame);
const t0 = Date.now();
await new Promise((ok) => setTimeout(ok, seconds * 1000));
const f1 = await page.evaluate(() => window.stillstep.frame);
const t1 = Date.now();
const end = await status(page);
await context.close();
await env.stop();

console.log(sizes.join('\n'));
console.log(`download: ${total} bytes gzip (${(total / 1048576).toFixed(2)} MiB) over ${sizes.length} files`);
console.log(`first title frame: ${firstFrameMs.toFixed(0)} ms after navigation`);
console.log(`stage ${main.live.stage} at 540x960: ${((f1 - f0) * 1000 / (t1 - t0)).toFixed(1)} frames/s over ` +
            `${((t1 - t0) / 1000).toFixed(1)} s (state at the end: ${end.live.state})`);
