// Stillstep's browser build in real headless chromium (node --test).
// Every wait is on the page's own markers (frames run, game state, saves
// copied to IndexedDB), never on the clock.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {canvasPoint, openPage, screenshotPixels, setHidden, start, status, tapButton, touch, waitFor, waitForState, waitFrames}
  from './browser_support.mjs';

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const isSky = ([r, g, b]) => b > 200 && b > r + 80 && g > 150;
const isStartGreen = ([r, g, b]) => g > 150 && g > r + 80 && g > b + 50;

async function expectNoGlError(page) {
  const error = await page.evaluate(() => (window.Module && Module.ctx ? Module.ctx.getError() : -1));
  assert.equal(error, 0, 'the WebGL context reports an error');
}

describe('title screen', () => {
  test('loads without errors and shows the sky and the START button', async () => {
    const {context, page, problems} = await openPage(env);
    await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
    assert.equal(await page.evaluate(() => window.stillstep.failed), null);
    const s = await status(page);
    assert.equal(s.live.state, 'IS_TITLE');
    assert.equal(s.live.stage, 1, 'a fresh profile starts at stage 1');
    assert.equal(s.live.savedStage, 0, 'a fresh profile has nothing saved');
    await expectNoGlError(page);

    const shot = await screenshotPixels(page);
    const box = await page.locator('#canvas').boundingBox();
    const px = (fx, fy) => shot.at(box.x + fx * box.width, box.y + fy * box.height);
    for (const [fx, fy] of [[0.03, 0.12], [0.97, 0.12], [0.5, 0.11]]) {
      assert.ok(isSky(px(fx, fy)), `sky at (${fx}, ${fy}): ${px(fx, fy)}`);
    }
    for (const [fx, fy] of [[0.25, 0.70], [0.75, 0.70], [0.5, 0.745]]) {
      assert.ok(isStartGreen(px(fx, fy)), `START button at (${fx}, ${fy}): ${px(fx, fy)}`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a wide window letterboxes the portrait canvas at the device pixel ratio', async () => {
    const context = await env.browser.newContext({viewport: {width: 1200, height: 600}, deviceScaleFactor: 2});
    const page = await context.newPage();
    await page.goto(env.url);
    await waitFor(page, () => window.stillstep.frame >= 5 || window.stillstep.failed);
    await waitFrames(page, 2);
    const box = await page.locator('#canvas').boundingBox();
    assert.equal(Math.round(box.height), 600);
    assert.equal(Math.round(box.width), Math.floor(600 * 9 / 16));
    assert.equal(Math.round(box.x), Math.floor((1200 - box.width) / 2));
    const pixels = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(pixels, [Math.round(box.width) * 2, 1200]);
    const scroll = await page.evaluate(() => [document.documentElement.scrollHeight <= innerHeight,
      getComputedStyle(document.body).userSelect, getComputedStyle(document.getElementById('canvas')).touchAction]);
    assert.deepEqual(scroll, [true, 'none', 'none']);
    await context.close();
  });
});

describe('play', () => {
  test('START by a tap, then a touch hold moves the runner and slows the world', async () => {
    const {context, page, problems} = await openPage(env);
    await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
    const tap = await touch(page, context, await canvasPoint(page, 0.5, 0.70));
    await waitFrames(page, 3);
    await tap.release();
    await waitFor(page, () => window.stillstep.status().live.state !== 'IS_TITLE');

    const ready = await waitForState(page, 'IS_GAME_MAIN');
    const still = await status(page);
    await waitFrames(page, 10);
    assert.equal((await status(page)).live.runnerX, still.live.runnerX, 'the runner waits while nothing is held');
    assert.equal(still.live.timeRate, 1);
    assert.ok(ready.live.gauge > 0);

    const hold = await touch(page, context, await canvasPoint(page, 0.5, 0.45));
    await waitFor(page, (x0) => {
      const live = window.stillstep.status().live;
      return live.runnerX > x0 + 1 && live.timeRate < 1;
    }, still.live.runnerX);
    const held = await status(page);
    assert.ok(held.live.gauge < still.live.gauge, 'holding drains the gauge');
    await hold.release();
    await waitFor(page, () => window.stillstep.status().live.timeRate === 1);

    // The tab going out of sight lets go of a hold that is still down.
    const again = await touch(page, context, await canvasPoint(page, 0.5, 0.45));
    await waitFor(page, () => window.stillstep.status().live.timeRate < 1);
    await setHidden(page, true);
    await waitFor(page, () => window.stillstep.status().live.timeRate === 1);
    await waitFrames(page, 5);
    assert.equal((await status(page)).live.timeRate, 1, 'a hidden page holds nothing');
    await setHidden(page, false);
    await again.release();
    await expectNoGlError(page);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('links', () => {
  const links = [
    {button: 'Button_MoreGames', option: 'more-games-url', url: 'http://links.test/more-games'},
    {button: 'Button_PrivacyPolicy', option: 'privacy-policy-url', url: 'http://links.test/privacy?from=title'},
  ];
  for (const link of links) {
    test(`${link.button} opens its page in a new tab and the game plays on`, async () => {
      const query = `?arg=--${link.option}=${encodeURIComponent(link.url)}`;
      const {context, page, problems} = await openPage(env, {
        query,
        before: async (p, c) => {
          await c.route('http://links.test/**', (r) => r.fulfill({contentType: 'text/html', body: '<p>link</p>'}));
          // Which event's handler each window.open runs in: Safari opens a tab only within the tap's own.
          await p.addInitScript(() => {
            const open = window.open;
            window.opens = [];
            window.open = function(...args) {
              window.opens.push({args, during: window.event ? window.event.type : null});
              return open.apply(this, args);
            };
          });
        },
      });
      await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
      const opened = context.waitForEvent('page');
      await tapButton(page, context, link.button);
      const tab = await opened;
      await tab.waitForLoadState();
      assert.equal(tab.url(), link.url);
      assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab cannot reach the game');
      assert.equal(page.url(), env.url + query, 'the game stays in its own tab');
      assert.equal(context.pages().length, 2);
      await waitFrames(page, 5);
      assert.equal((await status(page)).live.state, 'IS_TITLE');
      // Opened once (the click that follows only records it), within the release's own handler.
      const opens = await page.evaluate(() => window.opens);
      assert.equal(opens.length, 1, JSON.stringify(opens));
      assert.deepEqual(opens[0].args, [link.url, '_blank', 'noopener']);
      assert.ok(['pointerup', 'touchend', 'mouseup'].includes(opens[0].during),
                `opened within the release's handler, not ${opens[0].during}`);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('a finger slid off a link button before it lifts opens nothing', async () => {
    const {context, page, problems} = await openPage(env, {
      before: (p) => p.addInitScript(() => {
        const open = window.open;
        window.opens = 0;
        window.open = function(...args) {
          window.opens++;
          return open.apply(this, args);
        };
      }),
    });
    await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
    const [fx, fy] = (await status(page)).live.buttons.Button_MoreGames;
    const finger = await touch(page, context, await canvasPoint(page, fx, fy));
    await waitFrames(page, 3);
    await finger.move(await canvasPoint(page, 0.5, 0.3));
    await waitFrames(page, 3);
    await finger.release();
    await waitFrames(page, 5);
    assert.equal(await page.evaluate(() => window.opens), 0);
    assert.equal(context.pages().length, 1);
    assert.equal((await status(page)).live.state, 'IS_TITLE');
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('saves', () => {
  test('a clear is stored, survives a reload, and a fresh profile starts at stage 1', async () => {
    // The built-in player with fixed 1/60 s frames plays as headless: its
    // first run clears stage 1, however fast the machine draws.
    const {context, page, problems} =
        await openPage(env, {query: '?arg=--autoplay=hold&arg=--seed&arg=1&arg=--fixed-step', width: 270, height: 480});
    await waitForState(page, 'IS_GAME_CLEAR');
    await waitFor(page, () => window.stillstep.status().live.savedStage === 2);
    // The clear's write was handed to IndexedDB at the end of its frame.
    await waitFor(page, () => Module.savesSynced > 0 && !Module.savesBusy());
    await page.reload();
    await waitFor(page, () => window.stillstep.frame >= 10 || window.stillstep.failed);
    const again = await status(page);
    assert.equal(again.live.savedStage, 2);
    assert.equal(again.live.stage, 2);
    assert.deepEqual(problems, []);
    await context.close();

    const fresh = await openPage(env);
    await waitFor(fresh.page, () => window.stillstep.frame >= 10 || window.stillstep.failed);
    const first = await status(fresh.page);
    assert.equal(first.live.stage, 1);
    assert.equal(first.live.savedStage, 0);
    await fresh.context.close();
  });

  test('a browser that refuses storage plays on and says so once', async () => {
    const {context, page, problems} = await openPage(env, {
      before: (p) => p.addInitScript(() => { Object.defineProperty(window, 'indexedDB', {value: undefined}); }),
    });
    await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
    assert.equal(await page.evaluate(() => window.stillstep.failed), null);
    const notices = await page.evaluate(() => window.stillstep.notices);
    assert.equal(notices.length, 1);
    assert.match(notices[0], /progress will not be saved/);
    assert.match(await page.locator('#notice').textContent(), /progress will not be saved/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('failures', () => {
  const cases = [
    {name: 'no WebGL2', message: /needs WebGL 2/,
     before: (p) => p.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; })},
    {name: 'a missing data file', message: /could not load stillstep\.data \(HTTP 404\)/,
     before: (p) => p.route('**/stillstep.data', (r) => r.fulfill({status: 404, body: 'gone'}))},
    {name: 'a missing program', message: /could not load stillstep\.wasm \(HTTP 404\)/,
     before: (p) => p.route('**/stillstep.wasm', (r) => r.fulfill({status: 404, body: 'gone'}))},
  ];
  for (const c of cases) {
    test(`${c.name} shows a clear message instead of a blank page`, async () => {
      const {context, page} = await openPage(env, {before: c.before});
      await waitFor(page, () => window.stillstep && window.stillstep.failed);
      assert.match(await page.evaluate(() => window.stillstep.failed), c.message);
      assert.equal(await page.locator('#message').isVisible(), true);
      assert.match(await page.locator('#message').innerText(), c.message);
      assert.equal(await page.locator('#loading').isVisible(), false);
      await context.close();
    });
  }
});
